// The scene's named camera objects ("MCam" main camera, "Cam" radar camera, "UICam" UI
// camera, "TMCam" the rig that follows the player) and the "Canvas" rectangle, looked up
// by key, through the match's FindObject hook (the game shell's named-object registry);
// without one the current scene is searched by object name.
#pragma once

#include <string_view>

#include "game/match/MatchHooks.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

class SceneCameras {
 public:
  static constexpr std::string_view MainCam = "MCam";
  static constexpr std::string_view RadarCam = "Cam";
  static constexpr std::string_view UICam = "UICam";
  static constexpr std::string_view CameraRig = "TMCam";
  static constexpr std::string_view Canvas = "Canvas";

  static engine::GameObject* Object(const MatchHooks& hooks, std::string_view key);
  // The camera on the object of `key`, or null.
  static engine::Camera* CameraOf(const MatchHooks& hooks, std::string_view key);
  static engine::Transform* TransformOf(const MatchHooks& hooks, std::string_view key);
};
