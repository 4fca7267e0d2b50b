/*
 * Carries one escort from joining a lead to its return to the pool. Init ties it to the lead and
 * dresses it with skin, shadow and trail; OnBeDestroy takes it out of the lead's list, may leave
 * food behind, gives the looks back and recycles it. Play reaches the lead by plain pointer, while
 * OnDestroy goes through the handle.
 */
#include "game/match/SkiffChild.h"

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/render/TrailRenderer.h"
#include "game/config/MainConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/match/CraftIndex.h"
#include "game/match/FactoryMgr.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkinBase.h"
#include "game/shell/AudioConst.h"

namespace {
constexpr float kTrailDelay = 0.5f;  // a reused escort draws no streak from its old place
constexpr float kTrailTime = 0.08f;
constexpr float kBoomScale = 0.6f;
}  // namespace

// Setting the same lead again keeps what contacts remember of this craft; a real change must drop
// it, or they would go on naming the old lead.
void SkiffChild::SetHost(SkiffBase* host) {
  if (host == skiffBase) return;
  skiffBase = host;
  CraftIndex::Forget(*this);
}

void SkiffChild::OnLiveStateChanged() {
  // Destroyed, disabled or put away: contacts look for the craft again.
  if (!IsLive()) CraftIndex::Forget(*this);
}

// Resets what a pooled escort may still carry from its last use. Here mat colours the body, while
// matIndex only picks the trail's colour. A null host gives an empty shadow path, so no shadow is
// made.
void SkiffChild::Init(SkiffBase* host, Material* mat, int matIndex, int skinIndex) {
  SetHost(host);
  hostHandle_ = host;
  if (const SkiffConfig* c = Hooks().SkiffCfg) foodRate = c->AirChildFoodRate;
  SetSkinMaterials(skinIndex, mat, host ? host->cfg.shadowPath : std::string());
  shootedStatus = ShootedStatus::Alive;
  SetTrail(matIndex);
}

// The worn skin goes back before the checks, so with no factory or an empty skin list the escort
// gets no new one.
void SkiffChild::SetSkin(int skinindex) {
  GiveBack(skinBase);
  FactoryMgr* factory = Factory();
  if (!factory || !Hooks().SkiffCfg) return;
  auto& skins = Hooks().SkiffCfg->SkiffConfigStructs;
  if (skins.empty()) return;
  // With 5 skins, an index of 5 or -1 falls back to skin 0.
  if (skinindex < 0 || skinindex >= static_cast<int>(skins.size())) skinindex = 0;
  skinBase = factory->SkinResFactory.SpawnObject(skins[static_cast<size_t>(skinindex)].skinChildPath, true);
  if (!skinBase) return;
  engine::Transform& st = skinBase->GetTransform();
  engine::Transform& me = GetTransform();
  st.SetParent(me.ChildCount() > 0 ? me.GetChild(0) : &me, false);
  st.SetLocalPosition(glm::vec3(0.0f));
  st.SetLocalScale(glm::vec3(1.0f));
  st.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void SkiffChild::SetSkinMaterials(int skinIndex, Material* mat, const std::string& shadowPath) {
  SetSkin(skinIndex);
  SetSkinColor(mat);
  GiveBack(shadowBase);
  if (FactoryMgr* factory = Factory(); factory && !shadowPath.empty()) {
    shadowBase = factory->CreatShadow(shadowPath, &GetTransform());
  }
}

void SkiffChild::SetSkinColor(Material* mat) {
  if (skinBase) skinBase->SetMaterial(mat);
}

int64_t SkiffChild::OnGetHostInstances() const { return skiffBase ? skiffBase->GetInstanceID() : 0; }

TargetTransform SkiffChild::OnGetTransform() {
  return skiffBase ? skiffBase->OnGetTransform() : TargetTransform{};
}

void SkiffChild::OnBeDestroy(SkiffBase* killer, const std::string& /*killerName*/) {
  ClearTrail();
  const MatchHooks& hooks = Hooks();
  if (killer && killer->IsPlayer) hooks.HapticPulse();
  engine::Transform& tr = GetTransform();
  FactoryMgr* factory = Factory();
  if (SkiffBase* host = skiffBase) {
    if (host->IsPlayer) hooks.Audio(AudioConst::AirDead);
    host->RemoveSkiffChild(this);
    // The draw comes before the factory test, so it is taken with or without a factory. With
    // foodRate 50, a draw of 50 drops food and 51 does not.
    if (foodRate >= engine::Random::Range(1, 101) && factory) {
      const glm::vec2 d = hooks.SkiffCfg ? hooks.SkiffCfg->AirDeadFoodDistance : glm::vec2(0.0f);
      // One draw per statement, distance first: the order the seeds were recorded with.
      const float ahead = engine::Random::Range(d.x, d.y);
      const float aside = engine::Random::Range(-1.0f, 1.0f);
      // The sideways part runs along the world X axis, not the craft's own right: facing (0, 0, 1)
      // with aside -0.5 and ahead 3, the aim is the position plus (-0.5, 0, 3).
      const glm::vec3 aim =
          tr.Position() + glm::vec3(1, 0, 0) * aside + engine::math::NormalizedOrZero(tr.Forward()) * ahead;
      if (FoodBase* food = factory->CreatFood(tr.Position(), aim)) {
        food->GetTransform().SetLocalScale(glm::vec3(1.0f));
        food->SetColor(host->MaterialIndex);
      }
    }
  }
  SetHost(nullptr);
  if (factory) factory->SpawnPar(tr.Position(), glm::vec3(kBoomScale), FactoryMgr::BoomEffPath);
  ReleaseLooks();
  // Comes last: once recycled, the escort may be handed out again.
  if (factory) factory->SkiffChildFactory.Recycle(ResPath, this);
}

void SkiffChild::ReleaseLooks() {
  GiveBack(shadowBase);
  GiveBack(skinBase);
}

void SkiffChild::OnDestroy() {
  // Destroyed outside the pool (tear-down): the lead must not keep a dangling escort. In a
  // tear-down the lead may be gone already, so it is reached through its handle.
  if (SkiffBase* host = hostHandle_.Get()) host->RemoveSkiffChild(this, false);
  hostHandle_.Reset();
  skiffBase = nullptr;  // no contact remembers it: it stopped being live when it was destroyed
}

void SkiffChild::SetTrail(int matIndex) {
  engine::TrailRenderer* t = trail.Get();
  if (!t) return;
  glm::vec4 light(1.0f);
  if (MainConfig* m = Hooks().mainCfg;
      m && matIndex >= 0 && matIndex < static_cast<int>(m->uiColors.size())) {
    light = m->uiColors[static_cast<size_t>(matIndex)].LightColor;
  }
  t->colorGradient.SetKeys({{glm::vec3(light), 0.0f}, {glm::vec3(1.0f), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  t->Clear();
  t->time = 0.0f;
  // The trail may be destroyed during the delay, so the call keeps a Ref and checks it.
  engine::Ref<engine::TrailRenderer> ref(t);
  Invoke(kTrailDelay, [ref] {
    if (engine::TrailRenderer* tr = ref.Get()) tr->time = kTrailTime;
  });
}

void SkiffChild::ClearTrail() {
  if (engine::TrailRenderer* t = trail.Get()) {
    t->Clear();
    t->time = 0.0f;
  }
}
