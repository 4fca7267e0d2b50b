// The scene's named camera objects ("MCam" main camera, "Cam" radar camera, "UICam" UI
// camera, "TMCam" the rig that follows the player) and the "Canvas" rectangle, looked up
// by key. The game shell points Find at its named-object registry; by default the
// current scene is searched by object name.
#pragma once

#include <functional>
#include <string_view>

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

  static inline std::function<engine::GameObject*(std::string_view key)> Find;

  static engine::GameObject* Object(std::string_view key);
  // The camera on the object of `key`, or null.
  static engine::Camera* CameraOf(std::string_view key);
  static engine::Transform* TransformOf(std::string_view key);
};
