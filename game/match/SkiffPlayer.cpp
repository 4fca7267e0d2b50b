/*
 * Adds to the shared skiff behaviour what the player's craft needs: steering, a camera that backs
 * off as the swarm grows, reactions to shop events, and the end of the match on death. Each
 * physics step runs the base motion and then the turn. The camera works in two halves: tweens
 * started by DotweenCamera change the height and lens, and LateUpdate turns the height into a rig
 * position every frame. LateUpdate leaves the view alone until OnWillPlayCameraPos has found the
 * main camera.
 */
#include "game/match/SkiffPlayer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/config/MainConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/TweenManager.h"
#include "game/match/PlayerCamera.h"
#include "game/match/PlayerTurn.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffChild.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"

using EventDispatchSync::EventDispatch;
using GameStatus = SBGameStatus::GameStatus;

namespace {
const glm::vec4 kCatchColor(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kNoCatchColor(1.0f);
}  // namespace

SkiffPlayer::SkiffPlayer() = default;
SkiffPlayer::~SkiffPlayer() = default;

// The flag keeps a second call from adding the handlers twice. A receiver added here needs its
// counterpart in UnregisterHandlers, or it stays bound after the skiff has closed.
void SkiffPlayer::RegisterHandlers() {
  if (registered_) return;
  registered_ = true;
  EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateShopSkill,
                                         engine::Bind(this, &SkiffPlayer::OnUpdateShopSkill));
  EventDispatch::RegisterReceiver<GameStatus>(EventConst::UpGameStatus,
                                              engine::Bind(this, &SkiffPlayer::OnGameStatus));
  EventDispatch::RegisterReceiver<int>(EventConst::UpdateSkinIndex,
                                       engine::Bind(this, &SkiffPlayer::OnUpdateSkinIndex));
  EventDispatch::RegisterReceiver<int>(EventConst::UpdateColorIndex,
                                       engine::Bind(this, &SkiffPlayer::OnUpdateColorIndex));
}

void SkiffPlayer::UnregisterHandlers() {
  if (!registered_) return;
  registered_ = false;
  EventDispatch::UnRegisterReceiver<Boxed>(EventConst::UpdateShopSkill,
                                           engine::Bind(this, &SkiffPlayer::OnUpdateShopSkill));
  EventDispatch::UnRegisterReceiver<GameStatus>(EventConst::UpGameStatus,
                                                engine::Bind(this, &SkiffPlayer::OnGameStatus));
  EventDispatch::UnRegisterReceiver<int>(EventConst::UpdateSkinIndex,
                                         engine::Bind(this, &SkiffPlayer::OnUpdateSkinIndex));
  EventDispatch::UnRegisterReceiver<int>(EventConst::UpdateColorIndex,
                                         engine::Bind(this, &SkiffPlayer::OnUpdateColorIndex));
}

void SkiffPlayer::Awake() {
  RegisterHandlers();
  const SkiffConfig* sc = Hooks().SkiffCfg;
  if (sc) {
    camYoffsetSpeed = sc->camYoffsetSpeed;
    camfieldOfViewSpeed = sc->camfieldOfViewSpeed;
  }
  SkiffBase::Awake();
  // Follows SkiffBase::Awake so that skin 0's entry replaces whatever cfg held, and precedes
  // PlayerTurn, which is built from cfg.moveStructs.
  if (sc && !sc->SkiffConfigStructs.empty()) cfg = sc->SkiffConfigStructs.front();
  cameraParent = SceneCameras::TransformOf(Hooks(), SceneCameras::CameraRig);
  m_RadarCamera = SceneCameras::CameraOf(Hooks(), SceneCameras::RadarCam);
  // A reference already set is kept; the search by name only fills an empty one.
  if (!CameraPos) CameraPos = GetTransform().Find("CameraPos");
  if (!catchColorSP) catchColorSP = GetTransform().Find("CatchSprite");
  int level = Hooks().UserCfg ? Hooks().UserCfg->Level() : 0;
  DiffIndex = level;
  // Turning always uses skin 0's values; forward speed follows the skin worn.
  playerTurn = std::make_unique<PlayerTurn>(this, cfg.moveStructs);
  Level = level;
  if (sc) {
    camYlimit = sc->camYLimit;
    camFileLlimit = sc->camfieldLimit;
  }
  // Applies the current attack range at set-up; the boxed value is ignored by the handler.
  OnUpdateShopSkill(Boxed(0));
}

// Whatever the turn changes reaches the base motion only in the next step, because the base has
// already run for this one.
void SkiffPlayer::FixedUpdate() {
  SkiffBase::FixedUpdate();
  if (Hooks().Status == GameStatus::Play && playerTurn) playerTurn->OnUpdateTurn();
}

void SkiffPlayer::LateUpdate() {
  SkiffBase::LateUpdate();
  engine::Camera* cam = m_Camera.Get();
  if (!cam) return;
  const glm::vec3 here = GetTransform().Position();
  if (engine::Transform* rig = cameraParent.Get())
    rig->SetPosition(here + glm::vec3(0.0f, cameraYoffset, 0.0f));
  if (engine::Camera* radar = m_RadarCamera.Get()) {
    radar->orthographicSize = cameraYoffset - kRadarSizeOffset;
    // The scene's radar camera rides on the main camera: with the same lens it sees what the
    // player sees, so a marker shows exactly for the bots off screen.
    radar->fieldOfView = cam->fieldOfView;
  }
  // The test precedes the addition, so the last evaluation may lie past MoveTime: with MoveTime 1,
  // t 0.99 and a frame of 0.02 s, the curve is read at 1.01. After that the local position stays
  // where it ended.
  if (Hooks().mainCfg && t < Hooks().mainCfg->MoveTime) {
    t += engine::Time::DeltaTime();
    cam->GetTransform().SetLocalPosition(startCameraPos +
                                         cameraPath * Hooks().mainCfg->CameraMove.Evaluate(t));
  }
  // Aims last, after both the rig and the camera's local position have moved; earlier, the aim
  // would be off by this frame's movement.
  cam->GetTransform().LookAt(here);
}

// Grows in a straight line from camYlimit.x and stops at camYlimit.y. With speed 0.1 and limits
// (20, 50), 100 escorts give 30, and 400 give 60, cut to 50. The inner max keeps the upper bound
// from falling below the lower one, which std::clamp does not allow; reversed limits therefore
// give camYlimit.x for any count.
float SkiffPlayer::CameraHeightFor(int escorts) const {
  return std::clamp(camYoffsetSpeed * static_cast<float>(escorts) + camYlimit.x, camYlimit.x,
                    std::max(camYlimit.x, camYlimit.y));
}

float SkiffPlayer::FieldOfViewFor(int escorts) const {
  return std::clamp(camfieldOfViewSpeed * static_cast<float>(escorts) + camFileLlimit.x, camFileLlimit.x,
                    std::max(camFileLlimit.x, camFileLlimit.y));
}

// Both tweens carry the skiff's instance ID, so the one Kill stops both. The getters supply the
// current values, so a replaced move goes on from where it had got to. Without a main camera only
// the height is tweened.
void SkiffPlayer::DotweenCamera() {
  const int n = childAirPlaneCount();
  const int64_t id = GetInstanceID();
  engine::Tweens::Kill(id);  // a newer swarm size replaces the move under way
  // Tweens tied to a target are dropped with it, so the setters may hold plain pointers.
  engine::Tweens::To<float>(
      this, [this] { return cameraYoffset; }, [this](float v) { cameraYoffset = v; }, CameraHeightFor(n),
      kCameraTweenTime)
      .SetId(id);
  if (engine::Camera* cam = m_Camera.Get()) {
    engine::Tweens::To<float>(
        cam, [cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, FieldOfViewFor(n),
        kCameraTweenTime)
        .SetId(id);
  }
}

// Starts the camera's flight into the match. The start position must be read before the path is
// derived from it, and t goes back to zero so LateUpdate plays the curve again. Without a
// configuration the aim equals the start and the path is zero. DotweenCamera needs m_Camera, so it
// comes after the lookup.
void SkiffPlayer::OnWillPlayCameraPos() {
  m_Camera = SceneCameras::CameraOf(Hooks(), SceneCameras::MainCam);
  engine::Camera* cam = m_Camera.Get();
  if (!cam) return;
  startCameraPos = cam->GetTransform().LocalPosition();
  t = 0.0f;
  glm::vec3 aim = Hooks().mainCfg ? Hooks().mainCfg->CameraMovePostion : startCameraPos;
  cameraPath = aim - startCameraPos;
  DotweenCamera();
}

void SkiffPlayer::OnHallCameraPos(engine::Camera& camera) {
  engine::Tweens::To<float>(
      &camera, [c = &camera] { return c->fieldOfView; }, [c = &camera](float v) { c->fieldOfView = v; },
      camFileLlimit.x, kHallFovTime);
  engine::Transform& ct = camera.GetTransform();
  const glm::vec3 here = GetTransform().Position();
  // The parent moves first, since moving it afterwards would carry the camera away from CameraPos.
  if (engine::Transform* parent = ct.Parent()) parent->SetPosition(here + glm::vec3(0.0f, camYlimit.x, 0.0f));
  if (engine::Transform* point = CameraPos.Get()) ct.SetPosition(point->Position());
  ct.LookAt(here);
}

void SkiffPlayer::OnSkiffChildCountChange() {
  SkiffBase::OnSkiffChildCountChange();
  const int n = childAirPlaneCount();
  // Retargets the camera only at multiples of ten: a count of 20 starts a move, 21 does not, and
  // neither does 0.
  if (n > 0 && n % 10 == 0) DotweenCamera();
}

void SkiffPlayer::OnShooterEnterOrExit(bool isStay) {
  catchColor = isStay ? kCatchColor : kNoCatchColor;
  engine::Transform* sprite = catchColorSP.Get();
  if (!sprite) return;
  // Every contact in range says so every step: the renderer is looked up again only when
  // the sprite's components change, and its colour written only when it differs.
  const engine::GameObject& go = sprite->GetGameObject();
  engine::Renderer* r = catchRenderer_.Get();
  if (!r || r->IsDestroying() || catchSprite_ != &go || catchComponents_ != go.ComponentsVersion()) {
    r = go.GetComponent<engine::Renderer>();
    catchRenderer_ = r;
    catchSprite_ = &go;
    catchComponents_ = go.ComponentsVersion();
  }
  // A renderer still on a shared material goes on even if the colour matches, so the colour is
  // written through OwnMaterial and not to the shared one.
  if (!r || (r->OwnsMaterial() && r->sharedMaterial->color == catchColor)) return;
  r->OwnMaterial().color = catchColor;
}

void SkiffPlayer::OnUpdateShopSkill(Boxed /*obj*/) {
  const SkillProperty* skill =
      Hooks().shopSkillCfg ? Hooks().shopSkillCfg->GetCurrentSkill(ShopSkillType::SkillAttackRange) : nullptr;
  if (!skill) return;
  // The skill's two values become width and depth, each less 0.8, with a fixed height of 2: values
  // 6 and 10 give (5.2, 2, 9.2). Without a skill the old range stays.
  glm::vec3 scale(skill->value - 0.8f, 2.0f, skill->value2 - 0.8f);
  if (engine::BoxCollider* range = shooterCollider.Get()) range->GetTransform().SetLocalScale(scale);
  shootterColliderScale = scale;
  if (GetTransform().ChildCount() > 0)
    TweenManager::PlayScaleBigSmall(*GetTransform().GetChild(0), 1.2f, 1.1f, 0.2f, 0.05f);
}

// The lead changes first, because the loop then hands its material and shadow path to the escorts.
void SkiffPlayer::OnUpdateSkinIndex(int s) {
  SetSkinMaterials(s, MaterialIndex);
  for (SkiffChild* child : skiffChildrenList) {
    if (child) child->SetSkinMaterials(s, material, cfg.shadowPath);
  }
}

void SkiffPlayer::OnUpdateColorIndex(int c) {
  SetSkinColor(c);
  for (SkiffChild* child : skiffChildrenList) {
    if (child) child->SetSkinColor(material);
  }
}

void SkiffPlayer::OnGameStatus(GameStatus status) {
  if (status == GameStatus::Play) speed = cfg.moveStructs.speed;
}

// Works for any skiff. The label takes its colour from uIColor, so that must be set beforehand;
// without a label the name is still stored.
void ShowNickName(SkiffBase& skiff, const std::string& name) {
  skiff.UserName = name;
  if (engine::TextMesh* label = skiff.texNickName.Get()) {
    label->text = name;
    label->color = skiff.uIColor.LightColor;
  }
}

void SkiffPlayer::SetNickName(const std::string& name) { ShowNickName(*this, name); }

// Copies the craft's present yaw into the turn, which would otherwise keep its old Angle after the
// craft was rotated from outside.
void SkiffPlayer::SetPlayerTurnAngle() {
  if (playerTurn) playerTurn->Angle = GetTransform().EulerAngles().y;
}

void SkiffPlayer::OnBeDestroy(SkiffBase* killer, const std::string& killerName) {
  // With escorts left the hit only cost an escort.
  if (childAirPlaneCount() > 0) return;
  SkiffBase::OnBeDestroy(killer, killerName);
  Hooks().Audio(AudioConst::PlayerDead);
  Hooks().HapticPulse();
  if (MatchContext* match = Match()) match->hooks.SwitchStatus(GameStatus::OverLoading);
  if (shadowBase) {
    shadowBase->Recycle();
    // Cleared so that nothing here reaches a shadow already given back.
    shadowBase = nullptr;
  }
  // The object is switched off, not destroyed, and only after the sound, the haptic pulse and the
  // status change have been sent.
  GetGameObject().SetActive(false);
}

// With playerTurn gone, FixedUpdate skips steering even while the status is Play.
void SkiffPlayer::CloseAllComponet() {
  SkiffBase::CloseAllComponet();
  UnregisterHandlers();
  if (playerTurn) {
    playerTurn->Close();
    playerTurn.reset();
  }
}

// Also covers a skiff destroyed without CloseAllComponet; after it, the unregistering returns at
// once and the reset finds nothing.
void SkiffPlayer::OnDestroy() {
  SkiffBase::OnDestroy();
  UnregisterHandlers();
  playerTurn.reset();
}
