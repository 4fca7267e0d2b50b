#include "match/SkiffBase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "config/UserConfig.h"
#include "core/Boxed.h"
#include "core/EventDispatch.h"
#include "core/TweenManager.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/math/Trig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "match/Event_OnContact.h"
#include "match/FactoryMgr.h"
#include "match/FormationKernel.h"
#include "match/MatchHooks.h"
#include "match/MatchLayers.h"
#include "match/ShadowBase.h"
#include "match/SkiffChild.h"
#include "match/SkinBase.h"
#include "shell/AudioConst.h"
#include "shell/EventConst.h"

namespace math = engine::math;
using GameStatus = SBGameStatus::GameStatus;

namespace {

constexpr float kChaseNear = 4.0f;
constexpr float kChaseFar = 10.0f;
constexpr float kChaseHalfAngle = 20.0f;
constexpr float kChaseApproach = 0.1f;  // share of the gap to chase speed closed per step
constexpr int kRangeGrowEvery = 10;
constexpr int kCloseRangeMinEscorts = 9;  // more than this many: the close-range rule applies
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kNameFontSize = 2.8f;

engine::Transform* FirstChild(const engine::Component& c) {
  engine::Transform& t = c.GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
}

}  // namespace

float SkiffBase::radius() const { return MatchHooks::mainCfg ? MatchHooks::mainCfg->currentRadius : 0.0f; }

void SkiffBase::SetScoreValue(int value) {
  score = value;
  EventDispatchSync::EventDispatch::Dispatch<Boxed>(EventConst::UpdateUIRank, Boxed(0));
}

// ---------------------------------------------------------------- set-up

void SkiffBase::Awake() {
  YZeroMatrix4x4 = glm::mat4(0.0f);
  YZeroMatrix4x4[0][0] = 1.0f;
  YZeroMatrix4x4[2][2] = 1.0f;
  if (MatchHooks::SkiffCfg) triangleOffset = MatchHooks::SkiffCfg->TariangleOffSet;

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
    shootterColliderScale = range->GetTransform().LocalScale();
  }
  if (engine::TextMesh* label = texNickName.Get()) label->fontSize = kNameFontSize;
  if (MatchHooks::SkiffCfg) childSpeed = MatchHooks::SkiffCfg->skiffChildSpeed;
  SetScore();
}

void SkiffBase::SetCircleRadius(float rad) {
  const int n = static_cast<int>(std::floor(rad * 4.0f));
  if (n <= 0) return;
  for (int i = 1; i <= n; ++i) {
    const float a = 2.0f * math::kPi / static_cast<float>(n) * static_cast<float>(i);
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
  for (size_t i = childTransforms_.size(); i-- > 0;) escortPoses_.Erase(i, *childTransforms_[i]);
  skiffChildrenList.clear();
  childTransforms_.clear();
}

void SkiffBase::EscortFeed::Reserve(size_t n) {
  for (std::vector<float>* v : {&px, &py, &pz, &qx, &qy, &qz, &qw}) v->reserve(n);
  links.reserve(n);
  for (std::vector<uint32_t>* v : {&cellOf_, &posOf_, &freeCells_}) v->reserve(n);
}

void SkiffBase::EscortFeed::Push(engine::Transform& t) {
  const glm::vec3& p = t.LocalPosition();
  const glm::quat& q = t.LocalRotation();
  px.push_back(p.x), py.push_back(p.y), pz.push_back(p.z);
  qx.push_back(q.x), qy.push_back(q.y), qz.push_back(q.z), qw.push_back(q.w);
  links.emplace_back();
  uint32_t cell;
  if (!freeCells_.empty()) {
    cell = freeCells_.back();
    freeCells_.pop_back();
  } else {
    cell = static_cast<uint32_t>(posOf_.size());
    posOf_.push_back(0);
  }
  posOf_[cell] = static_cast<uint32_t>(cellOf_.size());
  cellOf_.push_back(cell);
  t.SetPoseFeed(this, cell);
}

void SkiffBase::EscortFeed::Erase(size_t i, engine::Transform& t) {
  if (i >= cellOf_.size()) return;
  t.SetPoseFeed(nullptr, 0);
  const auto at = static_cast<std::ptrdiff_t>(i);
  for (std::vector<float>* v : {&px, &py, &pz, &qx, &qy, &qz, &qw}) v->erase(v->begin() + at);
  links.erase(links.begin() + at);
  freeCells_.push_back(cellOf_[i]);
  cellOf_.erase(cellOf_.begin() + at);
  for (size_t j = i; j < cellOf_.size(); ++j) posOf_[cellOf_[j]] = static_cast<uint32_t>(j);
}

void SkiffBase::EscortFeed::ReadPose(uint32_t cell, glm::vec3& p, glm::quat& q) const {
  const size_t i = posOf_[cell];
  p = glm::vec3(px[i], py[i], pz[i]);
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
  if (!w) return;
  world = w;
  w->MoveLinked(link, glm::vec3(px[i], py[i], pz[i]));
}

// ---------------------------------------------------------------- motion

void SkiffBase::FixedUpdate() {
  const GameStatus gs = MatchHooks::Status;
  if (gs == GameStatus::Over) return;
  engine::Transform& tr = GetTransform();
  const float dt = engine::Time::FixedDeltaTime();

  if (status == SkiffStatus::Alive && gs != GameStatus::OverLoading) {
    UpdateSpeed();
    const glm::vec3 flat = glm::vec3(YZeroMatrix4x4 * glm::vec4(tr.Forward(), 0.0f));
    tr.SetPosition(tr.Position() + math::NormalizedOrZero(flat) * dt * speed);
  }

  orgin = tr.Forward() * forwardDistance;
  UpdateFormation(dt, gs == GameStatus::Play, engine::Time::GameTime());

  const glm::vec3 p = tr.Position();
  const float r = radius();
  const float dist = glm::length(p);
  if (dist > r) tr.SetPosition(dist > 0.0f ? p * (r / dist) : glm::vec3(0.0f));
}

namespace {

// The wave's values for escorts 0, 1, ... of a swarm (each escort steps it once while in
// play): every swarm of a step reads the same clock, so this chain of dependent products is
// worked out once per step and clock, not once per swarm. The first swarm fills it a few
// escorts ahead of its formation step, whose arithmetic then hides the chain's latency.
struct WaveValues {
  uint32_t time = 0;  // the clock's bits: a wave from -0 is not the one from +0
  bool play = false;
  bool valid = false;
  formation::Wave next{0.0f};  // past the last value filled
  size_t filled = 0;
  std::vector<float> values;  // room for the longest swarm yet, `filled` of them worked out

  // The table for this clock, with room for `count` values.
  static WaveValues& For(float t, bool play, size_t count) {
    static WaveValues table;
    const uint32_t time = std::bit_cast<uint32_t>(t);
    if (!table.valid || table.time != time || table.play != play) {
      table.time = time;
      table.play = play;
      table.valid = true;
      table.next = formation::Wave(t);
      table.filled = 0;
    }
    if (table.values.size() < count) table.values.resize(count);
    return table;
  }
  // Works out the values up to `count`, within the room asked for.
  void Fill(size_t count) {
    float* v = values.data();
    while (filled < count) {
      v[filled++] = next.Value();
      if (play) next.Advance();
    }
  }
};

}  // namespace

void SkiffBase::UpdateFormation(float dt, bool play, float t) {
  if (skiffChildrenList.empty()) return;
  engine::Transform& tr = GetTransform();
  const glm::quat rot = tr.Rotation();
  const glm::vec3 right = rot * glm::vec3(1, 0, 0);
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);

  formation::Frame f;
  f.basis = glm::mat3_cast(rot);
  const glm::vec3 s = tr.LossyScale();
  f.basis[0] *= s.x;
  f.basis[1] *= s.y;
  f.basis[2] *= s.z;
  f.origin = tr.Position() + orgin;
  f.upY = kUp * densityFatorY;
  f.fwdZ = play ? forward * densityFatorZ : glm::vec3(0.0f);
  f.follow = math::Clamp01(dt * childSpeed);
  const glm::vec3 side = right * (math::Cos(t) * densityFatorX);

  const size_t n = std::min(escortPoses_.px.size(), trianglePointList.size());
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
  const auto move = [&](size_t end) {
    if (e.world) e.world->MoveLinked(e.links.data() + moved, poses.px + moved, poses.py + moved, poses.pz + moved, end - moved);
    moved = end;
  };
  constexpr size_t kMoveEvery = 64;

  WaveValues& waves = WaveValues::For(t, play, n + 1);
  const float* wave = waves.values.data();
  size_t i = 0;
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
  if (n) {
    childAim = glm::vec3(poses.px[n - 1], poses.py[n - 1], poses.pz[n - 1]);
    childQua = glm::quat(poses.qw[n - 1], poses.qx[n - 1], poses.qy[n - 1], poses.qz[n - 1]);
  }
}

void SkiffBase::UpdateSpeed() {
  engine::Transform& tr = GetTransform();
  const glm::vec3 here = tr.Position();
  if (!ChaseAir) {
    speed = cfg.moveStructs.speed;
    if (FactoryMgr* factory = FactoryMgr::Current()) {
      const glm::vec3 forward = tr.Forward();
      for (const engine::Ref<SkiffBase>& ref : factory->skiffPoolList) {
        SkiffBase* other = ref.Get();
        if (!other || other == this || !other->GetGameObject().ActiveInHierarchy()) continue;
        disanceVec = other->GetTransform().Position() - here;
        const float d = glm::length(disanceVec);
        if (d <= kChaseNear || d >= kChaseFar) continue;
        disanceAngle = math::SignedAngle(forward, disanceVec, kUp);
        if (disanceAngle >= -kChaseHalfAngle && disanceAngle <= kChaseHalfAngle) {
          ChaseAir = other;
          break;
        }
      }
    }
  }
  if (SkiffBase* chased = ChaseAir.Get()) {
    if (!chased->GetGameObject().ActiveInHierarchy()) {
      ChaseAir.Reset();
      return;
    }
    const float d = glm::distance(chased->GetTransform().Position(), here);
    if (d >= kChaseFar || d <= kChaseNear) {
      ChaseAir.Reset();
    } else {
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
  if (!MatchHooks::SkiffCfg) return;
  auto& skins = MatchHooks::SkiffCfg->SkiffConfigStructs;
  if (skins.empty()) return;
  if (skinIndex < 0 || skinIndex >= static_cast<int>(skins.size())) skinIndex = 0;
  cfg = skins[static_cast<size_t>(skinIndex)];
  GiveBack(skinBase);
  GiveBack(shadowBase);
  SkinIndex = skinIndex;
  FactoryMgr* factory = FactoryMgr::Current();
  if (!factory) return;
  shadowBase = factory->CreatShadow(cfg.shadowPath, &GetTransform());
  skinBase = factory->SkinResFactory.SpawnObject(cfg.skinPath, true);
  if (skinBase) {
    engine::Transform& st = skinBase->GetTransform();
    engine::Transform* body = FirstChild(*this);
    st.SetParent(body ? body : &GetTransform(), false);
    st.SetLocalPosition(glm::vec3(0.0f));
    st.SetLocalScale(glm::vec3(1.0f));
    st.SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

void SkiffBase::SetSkinMaterials(int skinIndex, int colorIndex) {
  SetSkin(skinIndex);
  SetSkinColor(colorIndex);
}

void SkiffBase::SetSkinColor(int colorIndex) {
  MaterialIndex = colorIndex;
  if (MatchHooks::SkiffCfg) material = &MatchHooks::SkiffCfg->GetMaterial(SkinIndex, colorIndex);
  if (skinBase) skinBase->SetMaterial(material);
  if (MatchHooks::mainCfg && colorIndex >= 0 &&
      colorIndex < static_cast<int>(MatchHooks::mainCfg->uiColors.size())) {
    uIColor = MatchHooks::mainCfg->uiColors[static_cast<size_t>(colorIndex)];
  }
}

void SkiffBase::CloseAllComponet() { GiveBack(skinBase); }

// ---------------------------------------------------------------- growth

void SkiffBase::SetScore() {
  SetScoreValue(childAirPlaneCount());
  // Score 0 divides to infinity, so the interval stays shootCD.
  const float perScore =
      score > 0 ? shootCD / (static_cast<float>(score) * 0.1f) : std::numeric_limits<float>::infinity();
  shootDymCD = std::min(shootCD, perScore);
  if (engine::SphereCollider* food = FoodCollider.Get(); food && MatchHooks::SkiffCfg) {
    food->radius =
        MatchHooks::SkiffCfg->FoodColliderOrginRadius + MatchHooks::SkiffCfg->FoodColliderGrowSpeed * score;
  }
  forwardDistance = std::min(0.0f, 0.01f * static_cast<float>(score) - 1.0f);
}

void SkiffBase::SpwnAirChilds(int OrginCreatChildNum) {
  for (int i = 0; i < OrginCreatChildNum; ++i) AddSkiffChild();
}

glm::vec3 SkiffBase::SlotWorldPosition(int index) const {
  if (index < 0 || index >= static_cast<int>(trianglePointList.size())) return GetTransform().Position();
  return GetTransform().TransformPoint(trianglePointList[static_cast<size_t>(index)]);
}

void SkiffBase::AddSkiffChild() {
  if (childAirPlaneCount() >= static_cast<int>(trianglePointList.size())) return;
  if (shootedStatus == ShootedStatus::Deading) {
    if (!MatchHooks::UserCfg || !MatchHooks::UserCfg->isPlayerReLiveDebug) return;
    shootedStatus = ShootedStatus::Alive;
  }
  FactoryMgr* factory = FactoryMgr::Current();
  if (!factory || !MatchHooks::SkiffCfg) return;
  SkiffChild* child = factory->SkiffChildFactory.SpawnObject(MatchHooks::SkiffCfg->ChildPath, true);
  if (!child) return;
  const int index = childAirPlaneCount();
  skiffChildrenList.push_back(child);
  childTransforms_.push_back(&child->GetTransform());
  child->GetGameObject().SetLayer(CraftLayer);
  engine::Transform& ct = child->GetTransform();
  if (ct.Parent()) ct.SetParent(nullptr, true);
  ct.SetPositionAndRotation(orginChild + SlotWorldPosition(index), GetTransform().Rotation());
  escortPoses_.Push(ct);
  child->Init(this, material, MaterialIndex, SkinIndex);
  // Known before any range meets it, so no contact has to search for the craft.
  if (engine::SphereCollider* body = child->GetGameObject().GetComponent<engine::SphereCollider>())
    FindShooted(*body);
  SetScore();
  if (engine::Transform* body = FirstChild(*this)) {
    engine::Tweens::Kill(TweenManager::IdOf(*body));
    TweenManager::PlayBreatheAnim(*body, 1.2f, 1.1f, 0.05f, false);
  }
  OnSkiffChildCountChange();
}

void SkiffBase::SetMatchLayers(int index) {
  CraftLayer = MatchLayers::Craft(index);
  if (engine::Transform* body = FirstChild(*this)) body->GetGameObject().SetLayer(CraftLayer);
  if (engine::SphereCollider* food = FoodCollider.Get())
    food->GetGameObject().SetLayer(MatchLayers::FoodSensor);
  if (engine::BoxCollider* range = shooterCollider.Get())
    range->GetGameObject().SetLayer(MatchLayers::Range(index));
  for (SkiffChild* child : skiffChildrenList) child->GetGameObject().SetLayer(CraftLayer);
}

void SkiffBase::RemoveSkiffChild(SkiffChild* child, bool recount) {
  auto it = std::find(skiffChildrenList.begin(), skiffChildrenList.end(), child);
  if (it == skiffChildrenList.end()) return;
  const auto index = it - skiffChildrenList.begin();
  escortPoses_.Erase(static_cast<size_t>(index), *childTransforms_[static_cast<size_t>(index)]);
  childTransforms_.erase(childTransforms_.begin() + index);
  skiffChildrenList.erase(it);
  if (!recount) return;
  OnSkiffChildCountChange();
  SetScore();
}

void SkiffBase::OnSkiffChildCountChange() {
  const int n = childAirPlaneCount();
  if (n > 0 && n % kRangeGrowEvery == 0) GrowShooterCollider();
}

void SkiffBase::GrowShooterCollider() {
  engine::BoxCollider* range = shooterCollider.Get();
  if (!range || !MatchHooks::SkiffCfg) return;
  const float steps = static_cast<float>(childAirPlaneCount() / kRangeGrowEvery);
  range->GetTransform().SetLocalScale(
      shootterColliderScale + glm::vec3(0, 0, 1) * MatchHooks::SkiffCfg->ShooterColliderZGrowSpeed * steps);
}

const SkillProperty* SkiffBase::GetFireSkill() const {
  if (!IsPlayer || !MatchHooks::shopSkillCfg) return nullptr;
  return MatchHooks::shopSkillCfg->GetCurrentSkill(ShopSkillType::SkillAttackRate);
}

void SkiffBase::OnShooterEnterOrExit(bool /*isStay*/) {}
void SkiffBase::OnCirclePercentageReturn() {}

// ---------------------------------------------------------------- combat

namespace {
// The food on a collider's object as GetComponent finds it, by the collider's registry slot:
// every coin in a food sensor is looked up each step it stays there. Still right while the
// collider and its object's components are the same and the food found is not being
// destroyed (a component cannot be freed without changing its object's components).
FoodBase* FoodOn(const engine::Collider& collider) {
  struct Entry {
    engine::ObjectHandle collider;
    uint64_t components = 0;
    FoodBase* food = nullptr;
  };
  static std::vector<Entry> table;
  const engine::ObjectHandle handle = collider.Handle();
  if (handle.index >= table.size()) table.resize(std::max<size_t>(handle.index + 1, table.size() * 2));
  Entry& e = table[handle.index];
  const engine::GameObject& go = collider.GetGameObject();
  const uint64_t components = go.ComponentsVersion();
  if (e.food && e.collider == handle && e.components == components && !e.food->IsDestroying()) return e.food;
  e = Entry{handle, components, go.GetComponent<FoodBase>()};
  return e.food;
}
}  // namespace

void SkiffBase::OnEatFood(engine::Collider& collider) {
  engine::GameObject& go = collider.GetGameObject();
  if (go.Name().rfind("Food", 0) != 0) return;
  FoodBase* food = FoodOn(collider);
  if (food && food->foodStatus == FoodBase::FoodStatus::OnGround) food->OnEated(this);
}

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
  // Whatever belongs to another skiff counts, its food and firing-range triggers included:
  // they are children of its lead, so the search finds the lead behind them.
  const Shooted found = FindShooted(collider);
  ICanBeShooted* shooted = found.craft;
  if (!shooted) return;
  SkiffBase* host = found.host;
  if (host && host != this) OnShooterEnterOrExit(host->shootedStatus != ShootedStatus::Deading);
  const GameStatus gs = MatchHooks::Status;
  if (gs == GameStatus::Over || gs == GameStatus::OverLoading) return;
  // Own swarm first: it sits in the range every step and needs no target look-up.
  if (!host || host == this) return;
  // The target look-up waits until a contact can act on it: a close swarm (which turns
  // away) or a shot that is due. A lead, and an escort answering through it, only says
  // whether there is one.
  auto hasTarget = [&] {
    return shooted == static_cast<ICanBeShooted*>(host) ? host->HasTarget()
                                                        : static_cast<bool>(shooted->OnGetTransform().Target);
  };
  const float circle = MatchHooks::SkiffCfg ? MatchHooks::SkiffCfg->CirclePercentage : 1.0f;
  if (host->childAirPlaneCount() > kCloseRangeMinEscorts &&
      glm::distance(host->GetTransform().Position(), GetTransform().Position()) <=
          (host->GetChildRadius() + GetChildRadius()) * circle) {
    if (hasTarget()) OnCirclePercentageReturn();
    return;
  }
  const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
  if (now - shootTimer < shootDymCD) return;
  if (!hasTarget()) return;
  Shoot(*shooted);
  shootTimer = now;
}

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

namespace {
// What SearchShooted found for a collider, by the collider's registry slot: one table for
// every skiff, so a craft looked up by one range is known to all the others.
struct ShootedLookup {
  engine::ObjectHandle collider;
  ICanBeShooted* shooted = nullptr;
  const engine::Component* owner = nullptr;           // the component found...
  engine::ObjectHandle ownerHandle;                   // ...and its handle (on the parent)
  const engine::Transform* colliderParent = nullptr;  // the search path when found...
  uint64_t colliderComponents = 0;                    // ...and what lay on it (version)
  bool onParent = false;
};
std::vector<ShootedLookup>& ShootedLookups() {
  static std::vector<ShootedLookup> table;
  return table;
}
}  // namespace

SkiffBase::Shooted SkiffBase::FindShooted(engine::Collider& collider) {
  // An escort's collider carries its lead from the first look-up on (see CraftChanged for
  // what clears it). The lead stands in for the escort: the escort's target is its lead's.
  if (const uintptr_t tag = engine::PhysicsWorld::ContactTag(collider)) {
    SkiffBase* host = reinterpret_cast<SkiffBase*>(tag);
    return {host, host};
  }
  ICanBeShooted* shooted = SearchShooted(collider);
  if (!shooted) return {};
  SkiffBase* host = shooted->OnGetAirHost();
  // Remembered only for a live escort's body (no trigger) on the collider's own object:
  // nothing ahead of it on that object can become a craft, and whatever else could change
  // the answer (its lead, its life, the object's components, the setting) clears the tag.
  if (auto* child = dynamic_cast<SkiffChild*>(shooted); child && host && child->IsLive() &&
      !collider.isTrigger && &child->GetGameObject() == &collider.GetGameObject()) {
    engine::PhysicsWorld::SetContactTag(collider, reinterpret_cast<uintptr_t>(host));
  }
  return {shooted, host};
}

void SkiffBase::CraftChanged(const engine::Component& craft) {
  for (const auto& c : craft.GetGameObject().Components()) {
    if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get()))
      engine::PhysicsWorld::SetContactTag(*collider, 0);
  }
}

ICanBeShooted* SkiffBase::SearchShooted(engine::Collider& collider) {
  const engine::ObjectHandle handle = collider.Handle();
  std::vector<ShootedLookup>& table = ShootedLookups();
  if (handle.index >= table.size()) table.resize(std::max<size_t>(handle.index + 1, table.size() * 2));
  ShootedLookup& e = table[handle.index];
  engine::Transform& ct = collider.GetTransform();
  const uint64_t components = collider.GetGameObject().ComponentsVersion();
  // Still right while the collider, its parent and its object's components are the same and
  // the component found is alive. A component on the collider's own object cannot be freed
  // without changing that object's components, so it is read directly.
  if (e.shooted && e.collider == handle && e.colliderParent == ct.Parent() && e.colliderComponents == components) {
    if (!e.onParent) {
      if (!e.owner->IsDestroying()) return e.shooted;
    } else if (const engine::Object* owner = engine::ObjectRegistry::Resolve(e.ownerHandle);
               owner && !owner->IsDestroying()) {
      return e.shooted;
    }
  }
  e = ShootedLookup{};
  int depth = 0;
  for (engine::Transform* t = &ct; t; t = t->Parent(), ++depth) {
    for (const auto& c : t->GetGameObject().Components()) {
      if (c->IsDestroying()) continue;
      if (auto* shooted = dynamic_cast<ICanBeShooted*>(c.get())) {
        if (depth <= 1) e = ShootedLookup{handle, shooted, c.get(), c->Handle(), ct.Parent(), components, depth == 1};
        return shooted;
      }
    }
  }
  return nullptr;
}

void SkiffBase::OnShooterExit(engine::Collider& /*collider*/) { OnShooterEnterOrExit(false); }

float SkiffBase::GetChildRadius() const {
  if (skiffChildrenList.empty()) return 0.0f;
  const size_t n = skiffChildrenList.size();
  const int last = static_cast<int>(n) - 1;
  if (n > trianglePointList.size()) return glm::distance(GetTransform().Position(), SlotWorldPosition(last));
  // Asked twice by every contact of a range with a big swarm. It depends on the lead's world
  // matrix (whose last column is the lead's position) and the last escort's slot alone, so
  // it is computed again only when one of them differs from last time, bit for bit.
  const glm::mat4& world = GetTransform().LocalToWorldMatrix();
  const glm::vec3& slot = trianglePointList[n - 1];
  auto& c = childRadius_;
  if (std::memcmp(&c.world, &world, sizeof world) != 0 || std::memcmp(&c.slot, &slot, sizeof slot) != 0) {
    c.world = world;
    c.slot = slot;
    c.radius = glm::distance(GetTransform().Position(), SlotWorldPosition(last));
  }
  return c.radius;
}

void SkiffBase::Shoot(ICanBeShooted& shooted) {
  const int n = childAirPlaneCount();
  if (n == 0) return;
  shootIndex = shootIndex + 1 >= n ? 0 : shootIndex + 1;
  TargetTransform targetTran = shooted.OnGetTransform();
  if (!targetTran.Target) return;
  ShotBullet(targetTran, skiffChildrenList[static_cast<size_t>(shootIndex)]->GetTransform().Position());
  if (IsPlayer) MatchHooks::Audio(AudioConst::PlayerFire);
}

void SkiffBase::ShotBullet(const TargetTransform& targetTran, const glm::vec3& position) {
  engine::GameObject* target = targetTran.Target.Get();
  if (!target) return;
  if (IShootedStatus* mark = target->GetComponent<IShootedStatus>())
    mark->SetShootedStatus(ShootedStatus::Deading);
  FactoryMgr* factory = FactoryMgr::Current();
  if (!factory) return;
  BulletBase* bullet = factory->BulletBaseFactory.SpawnObject(cfg.bulletPath, true);
  if (!bullet) return;
  bullet->SkiffFireHost = this;
  bullet->GetTransform().SetPosition(position);
  bullet->SetColor(MaterialIndex);
  bullet->SetTarget(targetTran);
}

void SkiffBase::OnBeDestroy(SkiffBase* killer, const std::string& killerName) {
  if (!skiffChildrenList.empty()) return;
  ChaseAir.Reset();
  ++DeadNum;
  engine::Transform& tr = GetTransform();
  FactoryMgr* factory = FactoryMgr::Current();
  if (factory)
    factory->SpawnPar(tr.Position() + 0.5f * tr.Forward(), glm::vec3(1.0f), FactoryMgr::BoomEffPath);
  glm::vec2 dist = MatchHooks::SkiffCfg ? MatchHooks::SkiffCfg->AirDeadFoodDistance : glm::vec2(0.0f);
  const glm::vec3 center =
      tr.Position() + math::NormalizedOrZero(tr.Forward()) * engine::Random::Range(dist.x, dist.y);
  if (factory) factory->SpawnCircleFood(center, MaterialIndex);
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
  if (!isChampion) return;
  if (engine::GameObject* crown = MatchHooks::CrownObj.Get()) {
    crown->GetTransform().SetParent(&GetTransform(), false);
    crown->GetTransform().SetLocalPosition({0.0f, 0.4f, 0.0f});
  }
}
