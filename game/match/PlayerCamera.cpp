/*
 * Routes each look-up through Object, so a missing object gives null from CameraOf and TransformOf
 * as well.
 */
#include "match/PlayerCamera.h"

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"

engine::GameObject* SceneCameras::Object(std::string_view key) {
  // A set Find replaces the scene search entirely: its miss is final.
  if (Find) return Find(key);
  if (!engine::Scene::HasCurrent()) return nullptr;
  return engine::Scene::Current().Find(key);
}

engine::Camera* SceneCameras::CameraOf(std::string_view key) {
  engine::GameObject* go = Object(key);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

engine::Transform* SceneCameras::TransformOf(std::string_view key) {
  engine::GameObject* go = Object(key);
  return go ? &go->GetTransform() : nullptr;
}
