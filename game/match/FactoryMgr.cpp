#include "game/match/FactoryMgr.h"

#include <iterator>

#include "engine/assets/Templates.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Random.h"
#include "engine/object/Scene.h"
#include "game/config/MainConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/core/Timer.h"
#include "game/match/MatchLayers.h"

namespace {
constexpr float kDeathFoodInterval = 0.02f;

// The walk is bound by memory, not arithmetic: each item's registry slot, object and
// transforms lie apart on the heap, a chain of dependent loads that the formation pass
// evicts every step. So the walk asks for them ahead, one link of the chain per stage: the
// slot 16 items ahead, the object 12 ahead, then T::PrefetchStep(1, 2, ...) 8, 4 and 2 ahead
// for what the step reads through the object (each stage finds what the one before asked for).
constexpr size_t kSlotAhead = 16;
constexpr size_t kObjectAhead = 12;
constexpr size_t kStageAhead[] = {8, 4, 2};

// Advances each live item once; an item that leaves the list during its own step does
// not make the walk skip the one behind it.
template <class T>
void StepLive(std::vector<engine::Ref<T>>& list) {
  static_assert(T::kPrefetchStages <= static_cast<int>(std::size(kStageAhead)));
  for (size_t i = 0; i < list.size();) {
    const size_t n = list.size();
    if (i + kSlotAhead < n) engine::ObjectRegistry::Prefetch(list[i + kSlotAhead].Handle());
    if (i + kObjectAhead < n) {
      if (const T* far = list[i + kObjectAhead].Get()) {
        engine::Prefetch(far, 3);
      }
    }
    for (int stage = 1; stage <= T::kPrefetchStages; ++stage) {
      const size_t ahead = kStageAhead[stage - 1];
      if (i + ahead < n) {
        if (const T* near = list[i + ahead].Get()) near->PrefetchStep(stage);
      }
    }
    engine::Ref<T> ref = list[i];
    if (T* item = ref.Get()) item->ResFixedUpdate();
    if (i < list.size() && list[i] == ref) ++i;
  }
}
}  // namespace

FactoryMgr::FactoryMgr(MatchContext& match) : match_(&match), self_(std::make_shared<FactoryMgr*>(this)) {
  if (SkiffConfig* c = match.hooks.SkiffCfg) {
    airDeadFoodRadius = c->AirDeadFoodRadius;
    airDeadCircleNum = c->AirDeadFoodNum;
  }
  match.factory_ = this;
  const auto make = [this](const std::string& key) { return Make(key); };
  BulletBaseFactory.SetMaker(make);
  SkiffChildFactory.SetMaker(make);
  FoodFactory.SetMaker(make);
  ParsystemResFactory.SetMaker(make);
  ShadowResFactory.SetMaker(make);
  SkinResFactory.SetMaker(make);
  if (engine::Scene::HasCurrent()) MatchLayers::Setup(engine::Scene::Current().Physics());
}

FactoryMgr::~FactoryMgr() {
  if (match_ && match_->factory_ == this) match_->factory_ = nullptr;
}

engine::GameObject* FactoryMgr::Make(const std::string& key) {
  return match_ ? match_->Instantiate(key) : engine::Templates::Instantiate(key);
}

const std::string& FactoryMgr::PlayerPath() const {
  static const std::string none;
  const SkiffConfig* c = match_ ? match_->hooks.SkiffCfg : nullptr;
  return c ? c->PlayerPath : none;
}

const std::string& FactoryMgr::AIPath() const {
  static const std::string none;
  const SkiffConfig* c = match_ ? match_->hooks.SkiffCfg : nullptr;
  return c ? c->AIPath : none;
}

SkiffBase* FactoryMgr::CreatSkiffBase(const std::string& path) {
  engine::GameObject* go = Make(path);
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
  // One draw per statement, the spread first: the order the seeds were recorded with.
  const float spread = engine::Random::Range(0.5f, 1.5f);
  const glm::vec2 p = engine::Random::InsideUnitCircle() * airDeadFoodRadius * spread;
  const MainConfig* main = match_ ? match_->hooks.mainCfg : nullptr;
  const float y = main ? main->foodY : 0.0f;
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
    if (match_) match_->hooks.SwitchStatus(SBGameStatus::GameStatus::OverLoading);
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
