/*
 * Runs one skiff: a lead that flies forward and chases others, and a swarm of escorts easing
 * towards slots around it. FixedUpdate moves the lead, steps the formation, then clamps the lead
 * to the arena. Contact callbacks set up in Awake drive eating and firing; a shot marks its target
 * before the bullet leaves. skiffChildrenList, childTransforms_ and the rows of escortPoses_ run
 * in parallel, so an escort joins and leaves all three together. The escort count becomes the
 * score, which sets the fire interval, the food reach and how far the swarm trails the lead.
 */
#include "game/match/SkiffBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/math/Trig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "game/config/UserConfig.h"
#include "game/core/Boxed.h"
#include "game/core/EventDispatch.h"
#include "game/core/TweenManager.h"
#include "game/match/Event_OnContact.h"
#include "game/match/FactoryMgr.h"
#include "game/match/FormationKernel.h"
#include "game/match/MatchLayers.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffChild.h"
#include "game/match/SkinBase.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"

namespace math = engine::math;
using GameStatus = SBGameStatus::GameStatus;

namespace {

// A chase starts and lasts strictly between these two distances; at exactly 4 or 10 it ends.
constexpr float kChaseNear = 4.0f;
constexpr float kChaseFar = 10.0f;
constexpr float kChaseHalfAngle = 20.0f;
constexpr float kChaseApproach = 0.1f;  // share of the gap to chase speed closed per step
constexpr int kRangeGrowEvery = 10;
constexpr int kCloseRangeMinEscorts = 9;  // more than this many: the close-range rule applies
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kNameFontSize = 2.8f;

// The first child is taken to be the skiff's body: it carries the lead's collider and the skin.
// Null when there are no children.
engine::Transform* FirstChild(const engine::Component& c) {
  engine::Transform& t = c.GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
}

}  // namespace

// Without mainCfg the arena has radius 0, and the clamp in FixedUpdate then holds the lead at the
// origin.
float SkiffBase::radius() const { return Hooks().mainCfg ? Hooks().mainCfg->currentRadius : 0.0f; }

void SkiffBase::SetScoreValue(int value) {
  score = value;
  // Sent on every call, even when the value is the same as before.
  EventDispatchSync::EventDispatch::Dispatch<Boxed>(EventConst::UpdateUIRank, Boxed(0));
}

// ---------------------------------------------------------------- set-up

void SkiffBase::Awake() {
  // Builds a projection that keeps x and z and drops y, used to flatten the forward vector in
  // FixedUpdate.
  YZeroMatrix4x4 = glm::mat4(0.0f);
  YZeroMatrix4x4[0][0] = 1.0f;
  YZeroMatrix4x4[2][2] = 1.0f;
  if (Hooks().SkiffCfg) triangleOffset = Hooks().SkiffCfg->TariangleOffSet;

  // The rings below add 1 + 2 + ... + 47 = 1128 slots, which is also the largest swarm
  // AddSkiffChild allows.
  trianglePointList.clear();
  trianglePointList.reserve(kSlotCount);
  skiffChildrenList.reserve(kSlotCount);
  childTransforms_.reserve(kSlotCount);
  escortPoses_.Reserve(kSlotCount);
  // Single-precision steps, as authored: rings of 0, 1, ... 47 slots.
  for (float rad = 0.1f; rad < 12.0f; rad += 0.25f) SetCircleRadius(rad);

  if (engine::Transform* body = FirstChild(*this)) {
    SkiffCollider = body->GetGameObject().GetComponent<engine::SphereCollider>();
  }
  if (SkiffCollider && shooterCollider)
    engine::PhysicsWorld::IgnoreCollision(*SkiffCollider, *shooterCollider);
  // Another skiff's food trigger puts that skiff in range; our own would only be heard and
  // dropped every step.
  if (FoodCollider && shooterCollider) engine::PhysicsWorld::IgnoreCollision(*FoodCollider, *shooterCollider);

  // The callbacks hold a reference they can test instead of a bare `this`, so a contact reported
  // after the skiff is gone does nothing.
  engine::Ref<SkiffBase> self(this);
  if (engine::SphereCollider* food = FoodCollider.Get()) {
    Event_OnContact::Add(food->GetGameObject())->OnContactStayAction = [self](engine::Collider& c) {
      if (SkiffBase* s = self.Get()) s->OnEatFood(c);
    };
  }
  if (engine::BoxCollider* range = shooterCollider.Get()) {
    Event_OnContact* relay = Event_OnContact::Add(range->GetGameObject());
    relay->OnContactStayAction = [self](engine::Collider& c) {
      if (SkiffBase* s = self.Get()) s->OnShooterStay(c);
    };
    relay->OnContactExitAction = [self](engine::Collider& c) {
      if (SkiffBase* s = self.Get()) s->OnShooterExit(c);
    };
    // GrowShooterCollider adds to this first scale, not to the current one, so repeated growth
    // does not pile up.
    shootterColliderScale = range->GetTransform().LocalScale();
  }
  if (engine::TextMesh* label = texNickName.Get()) label->fontSize = kNameFontSize;
  if (Hooks().SkiffCfg) childSpeed = Hooks().SkiffCfg->skiffChildSpeed;
  // With no escorts yet, this sets the fire interval to shootCD and the swarm's offset to -1.
  SetScore();
}

void SkiffBase::SetCircleRadius(float rad) {
  // The slot count grows with the radius: 0.1 gives floor(0.4) = 0 slots, 0.35 gives floor(1.4) =
  // 1, and 11.85 gives 47.
  const int n = static_cast<int>(std::floor(rad * 4.0f));
  if (n <= 0) return;
  for (int i = 1; i <= n; ++i) {
    // Counting from 1 to n spaces the slots evenly without doubling the first one: n = 4 gives 90,
    // 180, 270 and 360 degrees.
    const float a = 2.0f * math::kPi / static_cast<float>(n) * static_cast<float>(i);
    // The jitter keeps the rings from looking regular. Drawing into named values also fixes the
    // order of the random calls, which C++ leaves open between function arguments.
    const float u1 = engine::Random::Range(-0.5f, 0.5f);
    const float u2 = engine::Random::Range(-0.8f, 0.8f);
    const float u3 = engine::Random::Range(-0.2f, 0.2f);
    trianglePointList.emplace_back(math::Cos(a) * rad + u1, u3, math::Sin(a) * rad + u2);
  }
}

void SkiffBase::OnDestroy() {
  // Escorts outlive nothing of ours: they only point back at us, and keep their last pose.
  for (SkiffChild* child : skiffChildrenList) {
    if (child) child->SetHost(nullptr);
  }
  // Goes from the back so that no row has to shift, and before the lists are cleared, as it still
  // needs the transforms.
  for (size_t i = childTransforms_.size(); i-- > 0;) escortPoses_.Erase(i, *childTransforms_[i]);
  skiffChildrenList.clear();
  childTransforms_.clear();
}

void SkiffBase::EscortFeed::Reserve(size_t n) {
  for (std::vector<float>* v : {&px, &py, &pz, &qx, &qy, &qz, &qw}) v->reserve(n);
  links.reserve(n);
  for (std::vector<uint32_t>* v : {&cellOf_, &posOf_, &freeCells_}) v->reserve(n);
}

// Appends an escort's pose as a new row and gives its transform a cell number, which stays the
// same while rows shift. cellOf_ maps row to cell and posOf_ maps cell to row; the two must stay
// inverse to each other. The pose is copied before SetPoseFeed, so the row is already right when
// the transform is linked to it.
void SkiffBase::EscortFeed::Push(engine::Transform& t) {
  const glm::vec3& p = t.LocalPosition();
  const glm::quat& q = t.LocalRotation();
  px.push_back(p.x), py.push_back(p.y), pz.push_back(p.z);
  qx.push_back(q.x), qy.push_back(q.y), qz.push_back(q.z), qw.push_back(q.w);
  links.emplace_back();
  uint32_t cell;
  // Cells of removed escorts are used again, so posOf_ grows no larger than the biggest swarm so
  // far.
  if (!freeCells_.empty()) {
    cell = freeCells_.back();
    freeCells_.pop_back();
  } else {
    cell = static_cast<uint32_t>(posOf_.size());
    posOf_.push_back(0);
  }
  // cellOf_ has not grown yet, so its size is the index of the new row.
  posOf_[cell] = static_cast<uint32_t>(cellOf_.size());
  cellOf_.push_back(cell);
  t.SetPoseFeed(this, cell);
}

// Removes row i, closes the gap and frees its cell. With cells 0, 1, 2 in rows 0, 1, 2, erasing
// row 0 leaves cellOf_ {1, 2}, posOf_[1] = 0 and posOf_[2] = 1; the next Push takes cell 0 for row
// 2. A row out of range is ignored.
void SkiffBase::EscortFeed::Erase(size_t i, engine::Transform& t) {
  if (i >= cellOf_.size()) return;
  // Unlinked while the row still exists, so a read of the pose during this call finds the right
  // values.
  t.SetPoseFeed(nullptr, 0);
  const auto at = static_cast<std::ptrdiff_t>(i);
  for (std::vector<float>* v : {&px, &py, &pz, &qx, &qy, &qz, &qw}) v->erase(v->begin() + at);
  links.erase(links.begin() + at);
  freeCells_.push_back(cellOf_[i]);
  cellOf_.erase(cellOf_.begin() + at);
  // Every row behind the gap moved down by one, so its cell must point to the new place.
  for (size_t j = i; j < cellOf_.size(); ++j) posOf_[cellOf_[j]] = static_cast<uint32_t>(j);
}

void SkiffBase::EscortFeed::ReadPose(uint32_t cell, glm::vec3& p, glm::quat& q) const {
  const size_t i = posOf_[cell];
  p = glm::vec3(px[i], py[i], pz[i]);
  // glm::quat's constructor takes w first.
  q = glm::quat(qw[i], qx[i], qy[i], qz[i]);
}

void SkiffBase::EscortFeed::ReadPosition(uint32_t cell, glm::vec3& p) const {
  const size_t i = posOf_[cell];
  p = glm::vec3(px[i], py[i], pz[i]);
}

void SkiffBase::EscortFeed::PoseWritten(uint32_t cell, const glm::vec3& p, const glm::quat& q) {
  const size_t i = posOf_[cell];
  px[i] = p.x, py[i] = p.y, pz[i] = p.z;
  qx[i] = q.x, qy[i] = q.y, qz[i] = q.z, qw[i] = q.w;
}

void SkiffBase::EscortFeed::PhysicsLinked(uint32_t cell, engine::PhysicsWorld* w, engine::PhysicsLink link) {
  const size_t i = posOf_[cell];
  links[i] = link;
  // A null world still records the link but leaves `world` as it was.
  if (!w) return;
  world = w;
  // Brings the newly linked body to the escort's row at once instead of waiting for the next
  // formation step.
  w->MoveLinked(link, glm::vec3(px[i], py[i], pz[i]));
}

// ---------------------------------------------------------------- motion

void SkiffBase::FixedUpdate() {
  const GameStatus gs = Hooks().Status;
  if (gs == GameStatus::Over) return;
  engine::Transform& tr = GetTransform();
  const float dt = engine::Time::FixedDeltaTime();

  // While the match is ending the lead stops flying, but the formation below still steps.
  if (status == SkiffStatus::Alive && gs != GameStatus::OverLoading) {
    UpdateSpeed();
    const glm::vec3 flat = glm::vec3(YZeroMatrix4x4 * glm::vec4(tr.Forward(), 0.0f));
    // Normalizing after flattening keeps the ground speed the same at any pitch; a forward that
    // points straight up gives zero and no movement.
    tr.SetPosition(tr.Position() + math::NormalizedOrZero(flat) * dt * speed);
  }

  // Worked out after the move, from the new pose. forwardDistance is zero or negative, so the
  // swarm's centre sits at or behind the lead.
  orgin = tr.Forward() * forwardDistance;
  UpdateFormation(dt, gs == GameStatus::Play, engine::Time::GameTime());

  const glm::vec3 p = tr.Position();
  const float r = radius();
  const float dist = glm::length(p);
  // Pulls the lead back onto the edge along the line to the origin: at (3, 0, 4) with radius 4,
  // the distance is 5 and the result (2.4, 0, 3.2).
  if (dist > r) tr.SetPosition(dist > 0.0f ? p * (r / dist) : glm::vec3(0.0f));
}

// Eases every escort towards its slot, taken through the lead's rotation and scale and shifted by
// the trailing offset and the swaying waves. All of it is in world space, which the rows can hold
// because escorts have no parent.
void SkiffBase::UpdateFormation(float dt, bool play, float t) {
  if (skiffChildrenList.empty()) return;
  engine::Transform& tr = GetTransform();
  const glm::quat rot = tr.Rotation();
  const glm::vec3 right = rot * glm::vec3(1, 0, 0);
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);

  formation::Frame f;
  f.basis = glm::mat3_cast(rot);
  const glm::vec3 s = tr.LossyScale();
  // Scaling the columns puts the lead's scale into the basis, so slots spread with it as they do
  // in TransformPoint.
  f.basis[0] *= s.x;
  f.basis[1] *= s.y;
  f.basis[2] *= s.z;
  f.origin = tr.Position() + orgin;
  f.upY = kUp * densityFatorY;
  // Outside Play the forward and backward wave is switched off.
  f.fwdZ = play ? forward * densityFatorZ : glm::vec3(0.0f);
  // The share of the gap closed per step, at most 1 so that a long step cannot overshoot: dt 0.02
  // and childSpeed 5 give 0.1.
  f.follow = math::Clamp01(dt * childSpeed);
  const glm::vec3 side = right * (math::Cos(t) * densityFatorX);

  // Row i uses slot i, so the loop may not run past the shorter of the two.
  const size_t n = std::min(escortPoses_.px.size(), trianglePointList.size());
  // Copies the slots into separate x, y and z arrays for the kernel. The size alone tells whether
  // the copy is current, so code that edits a slot in place must also empty these arrays.
  if (slotX_.size() != trianglePointList.size()) {
    slotX_.clear(), slotY_.clear(), slotZ_.clear();
    for (const glm::vec3& slot : trianglePointList)
      slotX_.push_back(slot.x), slotY_.push_back(slot.y), slotZ_.push_back(slot.z);
  }
  EscortFeed& e = escortPoses_;
  const formation::Poses poses{e.px.data(), e.py.data(), e.pz.data(), e.qx.data(),
                               e.qy.data(), e.qz.data(), e.qw.data()};
  const formation::Slots slots{slotX_.data(), slotY_.data(), slotZ_.data()};
  // The escorts' colliders follow a few dozen at a time, while their poses are at hand.
  size_t moved = 0;
  // Passes on the rows from `moved` up to `end`, so each row goes to the physics once per step.
  const auto move = [&](size_t end) {
    if (e.world)
      e.world->MoveLinked(e.links.data() + moved, poses.px + moved, poses.py + moved, poses.pz + moved,
                          end - moved);
    moved = end;
  };
  constexpr size_t kMoveEvery = 64;

  SwarmWaves own;  // outside a match: the same values, worked out for this swarm alone
  // One value more than there are escorts, because wave[n] is read after the loops.
  SwarmWaves& waves = (Match() ? Match()->waves : own).For(t, play, n + 1);
  // The pointer is taken once and kept across the Fill calls below, so they must not move the
  // table.
  const float* wave = waves.Values();
  size_t i = 0;
  // With n = 10, rows 0 to 7 go through StepFour in two rounds and rows 8 and 9 through StepOne.
  for (; i + 4 <= n; i += 4) {
    waves.Fill(std::min(i + 12, n + 1));
    formation::StepFour(f, slots, wave + i, side, poses, i);
    if (i + 4 - moved >= kMoveEvery) move(i + 4);
  }
  waves.Fill(n + 1);
  for (; i < n; ++i) formation::StepOne(f, slots, wave[i], side, poses, i);
  move(n);
  e.Stepped();
  // The scratch values keep what the last escort used, as a new escort starts from them.
  orginChild = f.origin - tr.Position() + side + f.upY * wave[n] - f.fwdZ * wave[n];
  // n is 0 when there are no slots, and then there is no last row to read.
  if (n) {
    childAim = glm::vec3(poses.px[n - 1], poses.py[n - 1], poses.pz[n - 1]);
    childQua = glm::quat(poses.qw[n - 1], poses.qx[n - 1], poses.qy[n - 1], poses.qz[n - 1]);
  }
}

// Sets the speed for this step. Without a target it returns to the skin's base speed and looks for
// another skiff ahead; with one it eases towards chase speed until the target leaves the distance
// band or is switched off.
void SkiffBase::UpdateSpeed() {
  engine::Transform& tr = GetTransform();
  const glm::vec3 here = tr.Position();
  if (!ChaseAir) {
    speed = cfg.moveStructs.speed;
    if (FactoryMgr* factory = Factory()) {
      const glm::vec3 forward = tr.Forward();
      // Takes the first skiff in pool order that fits, not the nearest.
      for (const engine::Ref<SkiffBase>& ref : factory->skiffPoolList) {
        SkiffBase* other = ref.Get();
        if (!other || other == this || !other->GetGameObject().ActiveInHierarchy()) continue;
        disanceVec = other->GetTransform().Position() - here;
        const float d = glm::length(disanceVec);
        if (d <= kChaseNear || d >= kChaseFar) continue;
        disanceAngle = math::SignedAngle(forward, disanceVec, kUp);
        // The angle is asked only when a chase starts; a target that later leaves the 40 degree
        // cone is still chased while its distance fits.
        if (disanceAngle >= -kChaseHalfAngle && disanceAngle <= kChaseHalfAngle) {
          ChaseAir = other;
          break;
        }
      }
    }
  }
  // A target found just above is handled in the same step, so the speed starts to rise at once.
  if (SkiffBase* chased = ChaseAir.Get()) {
    if (!chased->GetGameObject().ActiveInHierarchy()) {
      ChaseAir.Reset();
      // The speed stays as it is for this step; the next one finds no target and goes back to the
      // base speed.
      return;
    }
    const float d = glm::distance(chased->GetTransform().Position(), here);
    if (d >= kChaseFar || d <= kChaseNear) {
      ChaseAir.Reset();
    } else {
      // With base speed 5 and chase speed 8, the speed goes 5.3, then 5.57, nearing 8 without
      // passing it.
      speed += kChaseApproach * (cfg.moveStructs.chaseSpeed - speed);
    }
  } else {
    ChaseAir.Reset();
  }
}

void SkiffBase::LateUpdate() {
  // The name label turns to the camera itself (TextMesh::faceCamera).
}

// ---------------------------------------------------------------- looks

void SkiffBase::SetSkin(int skinIndex) {
  // Without configuration or with an empty skin table the present skin stays.
  if (!Hooks().SkiffCfg) return;
  auto& skins = Hooks().SkiffCfg->SkiffConfigStructs;
  if (skins.empty()) return;
  // An unknown index falls back to the first skin.
  if (skinIndex < 0 || skinIndex >= static_cast<int>(skins.size())) skinIndex = 0;
  cfg = skins[static_cast<size_t>(skinIndex)];
  // The old skin and shadow go back to their pools before the members are overwritten, or nothing
  // here could return them later.
  GiveBack(skinBase);
  GiveBack(shadowBase);
  SkinIndex = skinIndex;
  FactoryMgr* factory = Factory();
  if (!factory) return;
  shadowBase = factory->CreatShadow(cfg.shadowPath, &GetTransform());
  skinBase = factory->SkinResFactory.SpawnObject(cfg.skinPath, true);
  if (skinBase) {
    engine::Transform& st = skinBase->GetTransform();
    engine::Transform* body = FirstChild(*this);
    st.SetParent(body ? body : &GetTransform(), false);
    // A pooled skin can still carry the pose of its last use, so its local pose is reset under the
    // new parent.
    st.SetLocalPosition(glm::vec3(0.0f));
    st.SetLocalScale(glm::vec3(1.0f));
    st.SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

void SkiffBase::SetSkinMaterials(int skinIndex, int colorIndex) {
  // The skin goes first: the colour is looked up by SkinIndex and put on the new skinBase.
  SetSkin(skinIndex);
  SetSkinColor(colorIndex);
}

void SkiffBase::SetSkinColor(int colorIndex) {
  MaterialIndex = colorIndex;
  // Points into the configuration, which must therefore outlive the skiff's use of it.
  if (Hooks().SkiffCfg) material = &Hooks().SkiffCfg->GetMaterial(SkinIndex, colorIndex);
  if (skinBase) skinBase->SetMaterial(material);
  // A colour index outside the table leaves uIColor as it was.
  if (Hooks().mainCfg && colorIndex >= 0 && colorIndex < static_cast<int>(Hooks().mainCfg->uiColors.size())) {
    uIColor = Hooks().mainCfg->uiColors[static_cast<size_t>(colorIndex)];
  }
}

// Gives back the skin alone; shadowBase is left as it is.
void SkiffBase::CloseAllComponet() { GiveBack(skinBase); }

// ---------------------------------------------------------------- growth

void SkiffBase::SetScore() {
  SetScoreValue(childAirPlaneCount());
  // Score 0 divides to infinity, so the interval stays shootCD.
  const float perScore =
      score > 0 ? shootCD / (static_cast<float>(score) * 0.1f) : std::numeric_limits<float>::infinity();
  // Up to 10 escorts the interval stays shootCD, then it shrinks: with shootCD 1, a score of 20
  // gives 1 / 2 = 0.5.
  shootDymCD = std::min(shootCD, perScore);
  if (engine::SphereCollider* food = FoodCollider.Get(); food && Hooks().SkiffCfg) {
    food->radius =
        Hooks().SkiffCfg->FoodColliderOrginRadius + Hooks().SkiffCfg->FoodColliderGrowSpeed * score;
  }
  // The swarm trails by 1 at score 0, by 0.5 at score 50 and not at all from score 100.
  forwardDistance = std::min(0.0f, 0.01f * static_cast<float>(score) - 1.0f);
}

// AddSkiffChild can refuse, so fewer escorts than asked for may join.
void SkiffBase::SpwnAirChilds(int OrginCreatChildNum) {
  for (int i = 0; i < OrginCreatChildNum; ++i) AddSkiffChild();
}

glm::vec3 SkiffBase::SlotWorldPosition(int index) const {
  // An index without a slot answers with the lead's own position.
  if (index < 0 || index >= static_cast<int>(trianglePointList.size())) return GetTransform().Position();
  return GetTransform().TransformPoint(trianglePointList[static_cast<size_t>(index)]);
}

void SkiffBase::AddSkiffChild() {
  if (childAirPlaneCount() >= static_cast<int>(trianglePointList.size())) return;
  // A lead already marked by a bullet takes no more escorts, unless the debug setting revives it.
  if (shootedStatus == ShootedStatus::Deading) {
    if (!Hooks().UserCfg || !Hooks().UserCfg->isPlayerReLiveDebug) return;
    shootedStatus = ShootedStatus::Alive;
  }
  FactoryMgr* factory = Factory();
  if (!factory || !Hooks().SkiffCfg) return;
  SkiffChild* child = factory->SkiffChildFactory.SpawnObject(Hooks().SkiffCfg->ChildPath, true);
  if (!child) return;
  // Read before the push, so it is the new escort's own row and slot.
  const int index = childAirPlaneCount();
  skiffChildrenList.push_back(child);
  childTransforms_.push_back(&child->GetTransform());
  child->GetGameObject().SetLayer(CraftLayer);
  engine::Transform& ct = child->GetTransform();
  // The feed stores local poses while the formation works in world space; without a parent the two
  // are the same.
  if (ct.Parent()) ct.SetParent(nullptr, true);
  // orginChild is the offset the last formation step ended with, so the newcomer appears in line
  // with the moving swarm.
  ct.SetPositionAndRotation(orginChild + SlotWorldPosition(index), GetTransform().Rotation());
  escortPoses_.Push(ct);
  child->Init(this, material, MaterialIndex, SkinIndex);
  // Known before any range meets it, so no contact has to search for the craft.
  if (engine::SphereCollider* body = child->GetGameObject().GetComponent<engine::SphereCollider>())
    CraftOf(*body);
  SetScore();
  if (engine::Transform* body = FirstChild(*this)) {
    // Ends a pulse still running on the body, so quick pickups do not stack several.
    engine::Tweens::Kill(TweenManager::IdOf(*body));
    TweenManager::PlayBreatheAnim(*body, 1.2f, 1.1f, 0.05f, false);
  }
  OnSkiffChildCountChange();
}

void SkiffBase::SetMatchLayers(int index) {
  // Kept in CraftLayer so that escorts added later get the same layer.
  CraftLayer = MatchLayers::Craft(index);
  if (engine::Transform* body = FirstChild(*this)) body->GetGameObject().SetLayer(CraftLayer);
  if (engine::SphereCollider* food = FoodCollider.Get())
    food->GetGameObject().SetLayer(MatchLayers::FoodSensor);
  if (engine::BoxCollider* range = shooterCollider.Get())
    range->GetGameObject().SetLayer(MatchLayers::Range(index));
  for (SkiffChild* child : skiffChildrenList) child->GetGameObject().SetLayer(CraftLayer);
}

void SkiffBase::RemoveSkiffChild(SkiffChild* child, bool recount) {
  // An escort not in the list is ignored, so a second removal does no harm.
  auto it = std::find(skiffChildrenList.begin(), skiffChildrenList.end(), child);
  if (it == skiffChildrenList.end()) return;
  const auto index = it - skiffChildrenList.begin();
  // Needs the transform, so it comes before childTransforms_ loses the entry. Escorts behind it
  // each move down one slot, since the slot is the list index.
  escortPoses_.Erase(static_cast<size_t>(index), *childTransforms_[static_cast<size_t>(index)]);
  childTransforms_.erase(childTransforms_.begin() + index);
  skiffChildrenList.erase(it);
  // A caller that passes false has to call SetScore itself, or score and fire interval keep the
  // old count.
  if (!recount) return;
  OnSkiffChildCountChange();
  SetScore();
}

void SkiffBase::OnSkiffChildCountChange() {
  const int n = childAirPlaneCount();
  // Runs at exact multiples of ten, on the way up and down; at 19 the range keeps whatever it had.
  if (n > 0 && n % kRangeGrowEvery == 0) GrowShooterCollider();
}

void SkiffBase::GrowShooterCollider() {
  engine::BoxCollider* range = shooterCollider.Get();
  if (!range || !Hooks().SkiffCfg) return;
  // Whole tens, by integer division: 30 escorts give 3 steps of added length along z.
  const float steps = static_cast<float>(childAirPlaneCount() / kRangeGrowEvery);
  range->GetTransform().SetLocalScale(
      shootterColliderScale + glm::vec3(0, 0, 1) * Hooks().SkiffCfg->ShooterColliderZGrowSpeed * steps);
}

const SkillProperty* SkiffBase::GetFireSkill() const {
  if (!IsPlayer || !Hooks().shopSkillCfg) return nullptr;
  return Hooks().shopSkillCfg->GetCurrentSkill(ShopSkillType::SkillAttackRate);
}

// Does nothing here. OnShooterStay passes whether the other skiff's lead is still unmarked, and
// OnShooterExit passes false.
void SkiffBase::OnShooterEnterOrExit(bool /*isStay*/) {}
void SkiffBase::OnCirclePercentageReturn() {}

// ---------------------------------------------------------------- combat

void SkiffBase::OnEatFood(engine::Collider& collider) {
  engine::GameObject& go = collider.GetGameObject();
  // rfind with position 0 tests the start of the name alone, so this accepts names beginning with
  // "Food".
  if (go.Name().rfind("Food", 0) != 0) return;
  MatchContext* match = Match();
  FoodBase* food = match ? match->crafts.FoodOn(collider) : go.GetComponent<FoodBase>();
  // The contact repeats every step, so food that is no longer on the ground must be skipped.
  if (food && food->foodStatus == FoodBase::FoodStatus::OnGround) food->OnEated(this);
}

// Offers the last unmarked escort, so a swarm is shot away from its outer slots inwards. The lead
// is offered only when it has no escorts; if every escort is marked, Target stays empty.
TargetTransform SkiffBase::OnGetTransform() {
  TargetTransform t;
  for (auto it = skiffChildrenList.rbegin(); it != skiffChildrenList.rend(); ++it) {
    if ((*it)->shootedStatus == ShootedStatus::Alive) {
      t.skiffType = SkiffType::SkiffChild;
      t.Target = &(*it)->GetGameObject();
      return t;
    }
  }
  if (skiffChildrenList.empty() && shootedStatus == ShootedStatus::Alive) {
    t.skiffType = SkiffType::SkiffHost;
    t.Target = &GetGameObject();
  }
  return t;
}

void SkiffBase::OnShooterStay(engine::Collider& collider) {
  // 1. The craft touched and its skiff. Whatever belongs to another skiff counts, its food
  // and firing-range triggers included: they are children of its lead.
  const CraftIndex::Craft touched = CraftOf(collider);
  // The collider belongs to no craft, so there is nothing to aim at.
  if (!touched.craft) return;
  SkiffBase* host = touched.skiff;
  // 2. Another skiff is in range.
  if (host && host != this) OnShooterEnterOrExit(host->shootedStatus != ShootedStatus::Deading);
  // 3. Nothing to fire at once the match ends, in our own swarm, or when every craft of that
  // skiff has a bullet on its way. The last is asked only where it decides (4 and 5).
  if (Hooks().Ending() || !host || host == this) return;
  // 4. Two big swarms that overlap do not fire at each other.
  if (SwarmsOverlap(*host)) {
    if (HasTarget(touched)) OnCirclePercentageReturn();
    return;
  }
  // 5. Fire when the interval has passed.
  const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
  if (now - shootTimer < shootDymCD || !HasTarget(touched)) return;
  // The timer restarts below even if Shoot finds no escort to fire from.
  Shoot(*touched.craft);
  shootTimer = now;
}

// Compares the distance between the leads with the two swarm radii together: radii 4 and 3 with a
// CirclePercentage of 0.5 overlap up to 3.5. Only the other swarm's size is tested, and first,
// which spares the distance work for small ones.
bool SkiffBase::SwarmsOverlap(const SkiffBase& other) const {
  const float circle = Hooks().SkiffCfg ? Hooks().SkiffCfg->CirclePercentage : 1.0f;
  return other.childAirPlaneCount() > kCloseRangeMinEscorts &&
         glm::distance(other.GetTransform().Position(), GetTransform().Position()) <=
             (other.GetChildRadius() + GetChildRadius()) * circle;
}

bool SkiffBase::HasTarget(const CraftIndex::Craft& touched) {
  // A lead, and an escort answering through it, only says whether there is one.
  if (touched.craft == static_cast<ICanBeShooted*>(touched.skiff)) return touched.skiff->HasTarget();
  // Needs a craft that is not null; OnShooterStay checks that first.
  return static_cast<bool>(touched.craft->OnGetTransform().Target);
}

CraftIndex::Craft SkiffBase::CraftOf(engine::Collider& collider) {
  if (MatchContext* match = Match()) return match->crafts.CraftOf(collider);
  // Outside a match a temporary index does the search, so nothing is remembered between calls.
  return CraftIndex().CraftOf(collider);
}

// Must agree with OnGetTransform on when a target exists, but avoids building one.
bool SkiffBase::HasTarget() {
  const size_t n = skiffChildrenList.size();
  if (n == 0) return shootedStatus == ShootedStatus::Alive;
  // Any unmarked escort will do: the one found last time mostly still is.
  if (targetHint_ < n && skiffChildrenList[targetHint_]->shootedStatus == ShootedStatus::Alive) return true;
  for (size_t i = n; i-- > 0;) {
    if (skiffChildrenList[i]->shootedStatus == ShootedStatus::Alive) {
      targetHint_ = i;
      return true;
    }
  }
  return false;
}

void SkiffBase::OnShooterExit(engine::Collider& /*collider*/) { OnShooterEnterOrExit(false); }

float SkiffBase::GetChildRadius() const {
  if (skiffChildrenList.empty()) return 0.0f;
  const size_t n = skiffChildrenList.size();
  const int last = static_cast<int>(n) - 1;
  // Beyond the last slot SlotWorldPosition returns the lead's position, so the radius is 0 here.
  if (n > trianglePointList.size()) return glm::distance(GetTransform().Position(), SlotWorldPosition(last));
  // Asked twice by every contact of a range with a big swarm. It depends on the lead's world
  // matrix (whose last column is the lead's position) and the last escort's slot alone, so
  // it is computed again only when one of them differs from last time, bit for bit.
  const glm::mat4& world = GetTransform().LocalToWorldMatrix();
  const glm::vec3& slot = trianglePointList[n - 1];
  auto& c = childRadius_;
  // Comparing bytes treats 0 and -0 as different, which costs a recalculation but cannot return an
  // old radius.
  if (std::memcmp(&c.world, &world, sizeof world) != 0 || std::memcmp(&c.slot, &slot, sizeof slot) != 0) {
    c.world = world;
    c.slot = slot;
    c.radius = glm::distance(GetTransform().Position(), SlotWorldPosition(last));
  }
  return c.radius;
}

void SkiffBase::Shoot(ICanBeShooted& shooted) {
  const int n = childAirPlaneCount();
  // Bullets leave from escorts, so a lead without any does not fire.
  if (n == 0) return;
  // Escorts take turns: with three the index goes 0, 1, 2, 0. If the swarm shrank below the index,
  // it starts again at 0.
  shootIndex = shootIndex + 1 >= n ? 0 : shootIndex + 1;
  TargetTransform targetTran = shooted.OnGetTransform();
  if (!targetTran.Target) return;
  ShotBullet(targetTran, skiffChildrenList[static_cast<size_t>(shootIndex)]->GetTransform().Position());
  if (IsPlayer) Hooks().Audio(AudioConst::PlayerFire);
}

void SkiffBase::ShotBullet(const TargetTransform& targetTran, const glm::vec3& position) {
  engine::GameObject* target = targetTran.Target.Get();
  if (!target) return;
  // Marked before the bullet is made, so OnGetTransform passes over this craft at the next shot.
  if (IShootedStatus* mark = target->GetComponent<IShootedStatus>())
    mark->SetShootedStatus(ShootedStatus::Deading);
  FactoryMgr* factory = Factory();
  if (!factory) return;
  BulletBase* bullet = factory->BulletBaseFactory.SpawnObject(cfg.bulletPath, true);
  if (!bullet) return;
  bullet->SkiffFireHost = this;
  bullet->GetTransform().SetPosition(position);
  bullet->SetColor(MaterialIndex);
  // Comes last, once the bullet has its owner, position and colour.
  bullet->SetTarget(targetTran);
}

void SkiffBase::OnBeDestroy(SkiffBase* killer, const std::string& killerName) {
  // The lead cannot be destroyed while it still has escorts.
  if (!skiffChildrenList.empty()) return;
  ChaseAir.Reset();
  ++DeadNum;
  engine::Transform& tr = GetTransform();
  FactoryMgr* factory = Factory();
  if (factory)
    factory->SpawnPar(tr.Position() + 0.5f * tr.Forward(), glm::vec3(1.0f), FactoryMgr::BoomEffPath);
  // Without configuration the distance is 0 and the food circle is centred on the lead.
  glm::vec2 dist = Hooks().SkiffCfg ? Hooks().SkiffCfg->AirDeadFoodDistance : glm::vec2(0.0f);
  const glm::vec3 center =
      tr.Position() + math::NormalizedOrZero(tr.Forward()) * engine::Random::Range(dist.x, dist.y);
  if (factory) factory->SpawnCircleFood(center, MaterialIndex);
  // killer may be null; the death still counts and drops food, but nobody is credited.
  if (killer) ++killer->KillNum;
  EventDispatchSync::EventDispatch::Dispatch<Boxed>(EventConst::UpdateKillLeft, Boxed(0));
  if (killer && killer->IsPlayer) {
    EventDispatchSync::EventDispatch::Dispatch<KillInfo>(
        EventConst::UpdateKillInfo,
        KillInfo(killerName, UserName, killer->uIColor.LightColor, uIColor.LightColor));
    EventDispatchSync::EventDispatch::Dispatch<Boxed>(EventConst::UpdatePlayerKillUI, Boxed(0));
  }
}

void SkiffBase::SetChampion(bool isChampionIcon) {
  if (isChampionIcon == isChampion) return;
  isChampion = isChampionIcon;
  // Losing the title does not touch the crown; it moves when the next champion takes it as a
  // child.
  if (!isChampion) return;
  MatchContext* match = Match();
  if (engine::GameObject* crown = match ? match->CrownObj.Get() : nullptr) {
    crown->GetTransform().SetParent(&GetTransform(), false);
    crown->GetTransform().SetLocalPosition({0.0f, 0.4f, 0.0f});
  }
}
