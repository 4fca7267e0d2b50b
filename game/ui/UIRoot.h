// The root of the game's UI in the main scene: an event system, the canvas "Canvas"
// (720x1280 reference, scaled with the screen, taking pointer hits) and its stretched
// child "Main" under which the screen manager builds its layers. The shell and the tests
// make it through here before the screen manager.
#pragma once

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace TarvoBasic::UI {

class UIRoot {
 public:
  static constexpr float kReferenceWidth = 720.0f;
  static constexpr float kReferenceHeight = 1280.0f;

  // The scene's "Canvas", made with "Main" (and an event system when the scene has none)
  // when missing. With `uiCamera` a new canvas is drawn through that camera, else over
  // the screen.
  static engine::GameObject* FindOrCreate(engine::Camera* uiCamera = nullptr);
};

}  // namespace TarvoBasic::UI
