#include "match/FactoryMgr.h"

#include "config/MainConfig.h"
#include "config/SkiffConfig.h"
#include "core/Timer.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/object/Scene.h"
#include "match/MatchHooks.h"
#include "match/MatchLayers.h"

namespace {
FactoryMgr* g_current = nullptr;
constexpr float kDeathFoodInterval = 0.02f;

// Items this far ahead of the one being stepped have their objects fetched, and half as far
// their transforms: hundreds of items spread over the heap, each a few dependent loads.
constexpr size_t kFetchAhead = 8;

// Advances each live item once; an item that leaves the list during its own step does
// not make the walk skip the one behind it.
template <class T>
void StepLive(std::vector<engine::Ref<T>>& list) {
  for (size_t i = 0; i < list.size();) {
    if (i + kFetchAhead < list.size()) {
      if (const T* far = list[i + kFetchAhead].Get()) {
        for (int line = 0; line < 3; ++line) __builtin_prefetch(reinterpret_cast<const char*>(far) + 64 * line);
      }
    }
    if (i + kFetchAhead / 2 < list.size()) {
      if (const T* near = list[i + kFetchAhead / 2].Get())
        __builtin_prefetch(reinterpret_cast<const char*>(&near->GetTransform()) + 48, 1);
    }
    engine::Ref<T> ref = list[i];
    if (T* item = ref.Get()) item->ResFixedUpdate();
    if (i < list.size() && list[i] == ref) ++i;
  }
}
}  // namespace

FactoryMgr::FactoryMgr() : self_(std::make_shared<FactoryMgr*>(this)) {
  if (SkiffConfig* c = MatchHooks::SkiffCfg) {
    airDeadFoodRadius = c->AirDeadFoodRadius;
    airDeadCircleNum = c->AirDeadFoodNum;
  }
  g_current = this;
  if (engine::Scene::HasCurrent()) MatchLayers::Setup(engine::Scene::Current().Physics());
}

FactoryMgr::~FactoryMgr() {
  if (g_current == this) g_current = nullptr;
}

FactoryMgr* FactoryMgr::Current() { return g_current; }

const std::string& FactoryMgr::PlayerPath() {
  static const std::string none;
  return MatchHooks::SkiffCfg ? MatchHooks::SkiffCfg->PlayerPath : none;
}

const std::string& FactoryMgr::AIPath() {
  static const std::string none;
  return MatchHooks::SkiffCfg ? MatchHooks::SkiffCfg->AIPath : none;
}

SkiffBase* FactoryMgr::CreatSkiffBase(const std::string& path) {
  engine::GameObject* go = engine::Templates::Instantiate(path);
  if (!go) return nullptr;
  SkiffBase* skiff = go->GetComponent<SkiffBase>();
  if (!skiff) {
    engine::Destroy(go);
    return nullptr;
  }
  skiff->SetMatchLayers(static_cast<int>(skiffPoolList.size()));
  skiffPoolList.emplace_back(skiff);
  return skiff;
}

FoodBase* FactoryMgr::CreatFood(const glm::vec3& origin, const glm::vec3& aim) {
  FoodBase* food = FoodFactory.SpawnObject(FoodPath, true);
  if (!food) return nullptr;
  food->GetTransform().SetPosition(origin);
  food->Init(aim);
  return food;
}

ShadowBase* FactoryMgr::CreatShadow(const std::string& key, engine::Transform* target) {
  ShadowBase* shadow = ShadowResFactory.SpawnObject(key, true);
  if (shadow) shadow->Init(target);
  return shadow;
}

ParsystemRes* FactoryMgr::SpawnPar(const glm::vec3& position, const glm::vec3& scale,
                                   const std::string& key) {
  ParsystemRes* par = ParsystemResFactory.SpawnObject(key, true);
  if (!par) return nullptr;
  par->GetTransform().SetPosition(position);
  par->GetTransform().SetLocalScale(scale);
  return par;
}

void FactoryMgr::SpawnCircleFood(const glm::vec3& center, int matIndex) {
  std::weak_ptr<FactoryMgr*> weak = self_;
  for (int i = 0; i < airDeadCircleNum; ++i) {
    TimerCountDown::Timer::Start(static_cast<float>(i) * kDeathFoodInterval, nullptr,
                                 [weak, center, matIndex] {
                                   if (auto self = weak.lock()) (*self)->SpawnRadnomCirFood(center, matIndex);
                                 });
  }
}

void FactoryMgr::SpawnRadnomCirFood(const glm::vec3& center, int matIndex) {
  const glm::vec2 p =
      engine::Random::InsideUnitCircle() * airDeadFoodRadius * engine::Random::Range(0.5f, 1.5f);
  const float y = MatchHooks::mainCfg ? MatchHooks::mainCfg->foodY : 0.0f;
  FoodBase* food = CreatFood(center, center + glm::vec3(p.x, y, p.y));
  if (!food) return;
  food->SetColor(matIndex);
  food->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void FactoryMgr::DestroySkiff(SkiffBase* skiff) {
  if (!skiff) return;
  skiff->GetGameObject().SetActive(false);
  ++deadBotCount;
  if (static_cast<int>(skiffPoolList.size()) == deadBotCount + 1) {
    MatchHooks::SwitchStatus(SBGameStatus::GameStatus::OverLoading);
  }
}

void FactoryMgr::ClearAll() {
  for (const engine::Ref<SkiffBase>& ref : skiffPoolList) {
    if (SkiffBase* skiff = ref.Get()) {
      skiff->CloseAllComponet();
      engine::Destroy(&skiff->GetGameObject());
    }
  }
  skiffPoolList.clear();
  SkiffChildFactory.ClearAll();
  ShadowResFactory.ClearAll();
  FoodFactory.ClearAll();
  BulletBaseFactory.ClearAll();
  ParsystemResFactory.ClearAll();
  SkinResFactory.ClearAll();
}

void FactoryMgr::FixedUpdateLive() {
  StepLive(FoodFactory.ActiveList);
  StepLive(BulletBaseFactory.ActiveList);
}
