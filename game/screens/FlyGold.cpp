/*
 * Turns a request for coins into pooled objects that each travel two legs: a scatter from the
 * start point to a random spot near it, then a flight into the target. Add builds both legs and
 * stores the group in items, and Update steps the stored groups once a frame until they mark
 * themselves over, then returns their coins to the pool. The static play and release calls reach
 * the effect through Ins, which Awake sets, and do nothing while it is empty, so Ensure has to
 * come before Play.
 */
#include "game/screens/FlyGold.h"

#include <glm/geometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/core/XDebug.h"
#include "game/shell/GameMain.h"

namespace {
constexpr uint32_t kDevChannel = 1;
const glm::vec3 kParkedPosition{0.0f, 0.0f, 1000.0f};
float Now() { return static_cast<float>(engine::Time::GameTime()); }
}  // namespace

// ---- legs ----

void FlyGold::TFData::Init(engine::Transform& tf) {
  // With noBegin set, the leg starts from wherever the object stands when the leg is entered, so
  // beginPos need not be known when the leg is built.
  if (noBegin) beginPos = tf.Position();
  startTime = Now();
  // The offset scales with the leg: on a leg 200 units long, an offset curve value of 0.1 lifts
  // the coin by 20 units.
  offsetDir = glm::vec3(0.0f, glm::distance(beginPos, endPos), 0.0f);
}

bool FlyGold::TFData::Handle(engine::Transform& tf) {
  const float elapsed = Now() - startTime;
  // A leg without duration is at its end at once.
  const float t = time > 0 ? std::min(elapsed, time) / time : 1.0f;
  const float a = posAc.Evaluate(t);
  const float distance = glm::distance(beginPos, endPos);
  // A leg whose ends coincide gets a zero direction, since dividing by its length would give NaN
  // positions.
  const glm::vec3 dir = distance > 0 ? (endPos - beginPos) / distance : glm::vec3(0.0f);
  // The offset curve is sampled at the eased progress a, not at the time t, so the sideways push
  // follows how far the coin has come rather than how long it has flown.
  tf.SetPosition(beginPos + dir * distance * a + offsetDir * offsetAc.Evaluate(a));
  // The position is set before this answer, so the frame that ends the leg still places the object
  // at the curve's value for t = 1.
  return elapsed < time;
}

void FlyGold::TFGroup::OnOver() {
  if (isSound) {
    if (GameMain* g = GameMain::Ins()) g->PlayAudio(kCoinSound);
  }
  // Only a mark: this runs from within the group's own update, so the group is left alive here and
  // Update removes it on a later pass.
  IsOver = true;
}

// ---- effect ----

FlyGold::FlyGold()
    : pool([this](const ItemType& type, auto cb) { CreatFun_Model(type, std::move(cb)); },
           [](const ItemType&, engine::Ref<engine::GameObject> go) {
             if (engine::GameObject* g = go.Get()) engine::Destroy(g);
           }) {}

void FlyGold::Awake() { Ins = this; }

void FlyGold::OnDestroy() {
  // The check keeps an old effect that goes away late from clearing the reference to a newer one.
  if (Ins.Get() == this) Ins.Reset();
}

// A value without a case leaves the switch and comes back as its number, so the error logs can
// still tell which kind was asked for.
std::string FlyGold::TypeName(ItemType type) {
  switch (type) {
    case ItemType::jin_gold:
      return "jin_gold";
  }
  return std::to_string(static_cast<int>(type));
}

void FlyGold::Play(glm::vec2 start, glm::vec2 end, int count, ItemType type, bool isSound) {
  if (FlyGold* f = Ins.Get()) f->Add(start, end, count, type, isSound);
}

// Every coin is added as a batch of its own with a count of one, so its flight lasts exactly time1
// and has none of the stagger that Play gives a larger batch.
void FlyGold::Play_Random(glm::vec2 start, glm::vec2 end, int count, const std::vector<ItemType>& types) {
  FlyGold* f = Ins.Get();
  if (!f || types.empty()) return;
  for (int i = 0; i < count; ++i) {
    ItemType type = types[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(types.size())))];
    f->Add(start, end, 1, type, true);
  }
}

void FlyGold::ReleaseAll() {
  FlyGold* f = Ins.Get();
  if (!f) return;
  // Coins still in the air are handed to the pool before their groups are dropped. OnOver is not
  // run for them, so coins cut short make no sound.
  for (auto& group : f->items) f->Release(*group);
  f->items.clear();
}

void FlyGold::ClearPool() {
  FlyGold* f = Ins.Get();
  if (!f) return;
  // Flying coins have to be in the pool first, or ClearAll would miss them.
  ReleaseAll();
  f->pool.ClearAll();
}

FlyGold* FlyGold::Ensure(engine::Camera* camera) {
  // An effect already on its way out is not reused; a new one is made in its place.
  if (FlyGold* f = Ins.Get(); f && !f->IsDestroying()) return f;
  if (!engine::Scene::HasCurrent()) return nullptr;
  engine::GameObject* canvas = engine::Scene::Current().Find("Canvas");
  auto handle = engine::Assets::Load<engine::ObjectTemplate>(Path);
  engine::GameObject* go = handle ? handle->Instantiate(canvas ? &canvas->GetTransform() : nullptr) : nullptr;
  if (!go) {
    XDebug::LogError(std::string("FlyGold: no effect template ") + Path, kDevChannel);
    return nullptr;
  }
  engine::Assets::ReleaseWith(handle, *go);
  FlyGold* f = go->GetComponent<FlyGold>();
  // A camera that came with the template wins over the one passed in. An effect that already
  // existed returned earlier, so its camera stays as it was too.
  if (f && !f->m_Camera) f->m_Camera = camera;
  return f;
}

glm::vec3 FlyGold::ScreenToWorld(glm::vec2 screen, float depth) const {
  const engine::Camera* cam = m_Camera.Get();
  // Without a camera the effect sits on a canvas drawn over the screen: world = pixels.
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, depth}) : glm::vec3(screen, 0.0f);
}

float FlyGold::ScreenZ() {
  // The lowest float stands for "not measured yet". The depth is taken from the effect's position
  // on first use and then kept, so later moves of the camera or the effect do not change it.
  if (z == std::numeric_limits<float>::lowest()) {
    const engine::Camera* cam = m_Camera.Get();
    z = cam ? cam->WorldToScreenPoint(GetTransform().Position()).z : 0.0f;
  }
  return z;
}

void FlyGold::CreatFun_Model(ItemType type, std::function<void(engine::Ref<engine::GameObject>)> callback) {
  const size_t index = static_cast<size_t>(type);
  auto handle = index < path.size() ? engine::Assets::Load<engine::ObjectTemplate>(path[index])
                                    : engine::AssetHandle<engine::ObjectTemplate>{};
  engine::GameObject* go = handle ? handle->Instantiate(nullptr) : nullptr;
  if (!go) {
    XDebug::LogError("FlyGold no type:" + TypeName(type), kDevChannel);
    // The callback is run on failure as well, with an empty reference, which Add then meets as a
    // missing coin.
    if (callback) callback({});
    return;
  }
  engine::Assets::ReleaseWith(handle, *go);
  if (callback) callback(go);
}

void FlyGold::Add(glm::vec2 start, glm::vec2 end, int count, ItemType type, bool isSound) {
  const float d = ScreenZ();
  const glm::vec3 w0 = ScreenToWorld(start, d);
  const glm::vec3 w1 = ScreenToWorld(end, d);
  if (count < 1) return;
  for (int i = 0; i < count; ++i) {
    // One draw per statement, so no compiler's order can change a seed's run.
    const float dx = engine::Random::Range(range.xMin, range.xMax);
    const float dy = engine::Random::Range(range.yMin, range.yMax);
    const glm::vec2 scatter{start.x + dx, start.y + dy};
    // Scattering is done in pixels and only then turned into a world point, so range keeps its
    // size on screen whatever the camera's scale.
    const glm::vec3 s = ScreenToWorld(scatter, d);
    engine::GameObject* coin = pool.Get(type).Get();
    if (!coin) {
      XDebug::LogError("No FlyGold:" + TypeName(type), kDevChannel);
      // Gives up the rest of the batch; coins added before this one stay in items and finish their
      // way.
      return;
    }
    coin->SetActive(true);
    coin->GetTransform().SetParent(&GetTransform(), false);
    coin->GetTransform().SetLocalScale(glm::vec3(scaleFactor));
    // Set after the parent, because SetParent is told not to keep the world position and would
    // otherwise move the coin off the start point.
    coin->GetTransform().SetPosition(w0);

    auto group = std::make_unique<TFGroup>(&coin->GetTransform(), type, isSound);
    group->coin = coin;
    auto scatterLeg = std::make_unique<TFData>();
    scatterLeg->time = time;
    scatterLeg->beginPos = w0;
    scatterLeg->endPos = s;
    scatterLeg->posAc = posAc;
    scatterLeg->offsetAc = offsetAc;
    auto flight = std::make_unique<TFData>();
    // Later coins of the batch fly longer, so they land one after another.
    flight->time = static_cast<float>(i) / static_cast<float>(count) + time1;
    flight->beginPos = s;
    flight->endPos = w1;
    flight->posAc = posAc1;
    flight->offsetAc = offsetAc1;
    group->AddState(std::move(scatterLeg));
    group->AddState(std::move(flight));
    // The pointer is taken before the move and stays valid, as moving a unique_ptr does not move
    // the group it owns.
    TFGroup* started = group.get();
    items.push_back(std::move(group));
    started->GoNext();
  }
}

void FlyGold::Release(TFGroup& group) {
  engine::GameObject* coin = group.coin.Get();
  if (!coin) return;
  coin->GetTransform().SetPosition(kParkedPosition);
  coin->SetActive(false);
  pool.Add(group.type, coin);
}

void FlyGold::Update() {
  for (size_t i = 0; i < items.size();) {
    if (items[i]->IsOver) {
      std::unique_ptr<TFGroup> done = std::move(items[i]);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      Release(*done);
      // The erase has shifted the next group into slot i, so the index stays put; advancing it
      // would skip that group for a frame.
      continue;
    }
    items[i]->OnUpdate();
    ++i;
  }
}
