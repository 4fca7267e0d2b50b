/*
 * Resolves a key to an object, then to its camera or transform, passing a null straight on.
 */
#include "game/match/PlayerCamera.h"

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"

engine::GameObject* SceneCameras::Object(const MatchHooks& hooks, std::string_view key) {
  // A set hook decides alone: its null is returned without searching the scene.
  if (hooks.FindObject) return hooks.FindObject(key);
  if (!engine::Scene::HasCurrent()) return nullptr;
  return engine::Scene::Current().Find(key);
}

engine::Camera* SceneCameras::CameraOf(const MatchHooks& hooks, std::string_view key) {
  engine::GameObject* go = Object(hooks, key);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

engine::Transform* SceneCameras::TransformOf(const MatchHooks& hooks, std::string_view key) {
  engine::GameObject* go = Object(hooks, key);
  return go ? &go->GetTransform() : nullptr;
}
