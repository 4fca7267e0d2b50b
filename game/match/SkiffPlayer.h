// The player's skiff: steered by the joystick through a PlayerTurn (always with skin 0's
// turning values), restyled from the hall (skin, colour, attack-range skill), followed by
// the main camera, and its destruction ends the match. Camera poses: the hall pose, the
// start-of-match move and a rig that rises and widens as the swarm grows.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "game/core/Boxed.h"
#include "game/match/SkiffBase.h"
#include "game/shell/SBGameStatus.h"

namespace engine {
class Camera;
class GameObject;
class Renderer;
class Transform;
}  // namespace engine
class PlayerTurn;

// Names a skiff and shows the name on its label in the skiff's bright colour.
void ShowNickName(SkiffBase& skiff, const std::string& name);

class SkiffPlayer : public SkiffBase {
 public:
  static constexpr float kCameraTweenTime = 2.0f;
  static constexpr float kHallFovTime = 1.0f;
  static constexpr float kRadarSizeOffset = 20.0f;  // an orthographic radar sees the rig height less this

  SkiffPlayer();
  ~SkiffPlayer() override;

  engine::Ref<engine::Transform> CameraPos;     // the hall camera point (child "CameraPos")
  engine::Ref<engine::Transform> cameraParent;  // the rig "TMCam"
  engine::Ref<engine::Camera> m_Camera;         // set only while the camera follows the skiff
  engine::Ref<engine::Camera> m_RadarCamera;    // "Cam"
  std::unique_ptr<PlayerTurn> playerTurn;
  glm::vec3 cameraPath{0.0f};
  glm::vec3 startCameraPos{0.0f};
  float t = 0.0f;
  float cameraYoffset = 30.0f;
  float camYoffsetSpeed = 0.33f;
  float camfieldOfViewSpeed = 0.5f;
  engine::Ref<engine::Transform> catchColorSP;  // child "CatchSprite"; its colour is catchColor
  glm::vec4 catchColor{1.0f};
  glm::vec2 camYlimit{0.0f};
  glm::vec2 camFileLlimit{0.0f};

  // ---- event handlers ----
  void OnUpdateShopSkill(Boxed obj);
  void OnGameStatus(SBGameStatus::GameStatus status);
  void OnUpdateSkinIndex(int s);
  void OnUpdateColorIndex(int c);

  void SetNickName(const std::string& name);
  void SetPlayerTurnAngle();
  void DotweenCamera();
  void OnWillPlayCameraPos();
  void OnHallCameraPos(engine::Camera& camera);
  // The shell stops the follow when the match ends.
  void StopCameraFollow() { m_Camera.Reset(); }

  // ---- overrides ----
  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnSkiffChildCountChange() override;
  void OnShooterEnterOrExit(bool isStay) override;
  void OnBeDestroy(SkiffBase* killer, const std::string& killerName) override;
  void CloseAllComponet() override;

  // Camera rig height and field of view the swarm of `escorts` calls for.
  float CameraHeightFor(int escorts) const;
  float FieldOfViewFor(int escorts) const;

 private:
  void RegisterHandlers();
  void UnregisterHandlers();
  bool registered_ = false;
  // The catch sprite's renderer as last looked up, with the sprite's component list then.
  engine::Ref<engine::Renderer> catchRenderer_;
  const engine::GameObject* catchSprite_ = nullptr;
  uint64_t catchComponents_ = 0;
};
