/*
 * Plays whole matches through the game's own pointer input and records how each one went. Update
 * is a per-frame state machine: it clears the way to the start button and buys skills, starts a
 * match, steers the joystick, snapshots the skiffs on the results screen, waits for the payout and
 * emits the record, then begins again until enough matches are played. The moves from Playing to
 * Results and on to Payout come from OnStatus, not Update. Presses are spaced by comparing
 * lastPress_ with phaseTime_, which restarts with each phase of a match.
 */
#include "game/screens/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/PointerInput.h"
#include "engine/math/Trig.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/SkiffAI.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/XDebug.h"
#include "game/match/FactoryMgr.h"
#include "game/match/FoodBase.h"
#include "game/match/GameLogic.h"
#include "game/match/MatchContext.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkiffPlayer.h"
#include "game/screens/UIOffline.h"
#include "game/screens/UIQuit.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/shell/LogHelper.h"
#include "game/ui/AirUIBase.h"
#include "game/ui/JoysticksPanel.h"
#include "game/ui/UIMgr.h"

using EventDispatchSync::EventDispatch;
using Status = SBGameStatus::GameStatus;

namespace {

constexpr float kTiny = 1e-4f;

// Steering works on the ground plane: height is dropped and world z becomes the vector's y.
glm::vec2 Plane(const glm::vec3& p) { return {p.x, p.z}; }

// A vector shorter than kTiny gives zero instead of a division by almost nothing, so callers must
// expect a zero result.
glm::vec2 Unit(glm::vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > kTiny ? v / len : glm::vec2(0.0f);
}

// Both tests are needed: a skiff whose object is switched off counts as gone even if its status is
// not Dead.
bool Alive(const SkiffBase& s) {
  return s.GetGameObject().ActiveInHierarchy() && s.status != SkiffStatus::Dead;
}

// Searches depth first in child order and returns the first match. An inactive object hides its
// whole subtree, and t itself is never compared.
engine::GameObject* FindUnder(engine::Transform& t, const std::string& name) {
  for (engine::Transform* child : t.Children()) {
    engine::GameObject& go = child->GetGameObject();
    if (!go.ActiveInHierarchy()) continue;
    if (go.Name() == name) return &go;
    if (engine::GameObject* found = FindUnder(*child, name)) return found;
  }
  return nullptr;
}

// Whether the screen holding `go` takes pointer input (its groups block raycasts and are interactable).
bool TakesInput(engine::GameObject& go) {
  for (engine::Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    if (auto* group = t->GetGameObject().GetComponent<engine::CanvasGroup>()) {
      if (!group->interactable || !group->blocksRaycasts) return false;
      // This group's own flags were checked above; groups further up have no say over it.
      if (group->ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace

// ---- steering ----

glm::vec2 SteerRule::Direction(const SteerView& view) const {
  // The direction is a sum of pulls: a unit vector to the nearest food, a push away from each
  // stronger skiff close by, and an inward pull near the rim. Only the sum is normalised, so the
  // weights decide which pull wins. With a radius of 50 and an edgeMargin of 0.2, rimFrom is 40.
  const float radius = std::max(view.arenaRadius, kTiny);
  const float rimFrom = radius * (1.0f - edgeMargin);

  const glm::vec2* nearest = nullptr;
  float best = 0.0f;
  for (const glm::vec2& f : view.food) {
    // Food beyond the part of the arena the skiff may safely reach is not worth the rim.
    if (engine::math::Hypot(f.x, f.y) > rimFrom) continue;
    const float d = engine::math::Hypot(f.x - view.self.x, f.y - view.self.y);
    if (!nearest || d < best) nearest = &f, best = d;
  }
  // With no food worth going for, the goal is the arena's centre at (0, 0).
  glm::vec2 want = Unit((nearest ? *nearest : glm::vec2(0.0f)) - view.self);

  for (const SteerView::Skiff& other : view.others) {
    // Only a strictly higher score is a threat; an equal one is ignored.
    if (other.score <= view.selfScore) continue;
    const glm::vec2 away = view.self - other.position;
    const float d = engine::math::Hypot(away.x, away.y);
    if (d >= dangerRadius) continue;
    // The push fades linearly with distance: with a dangerRadius of 10, a skiff 4 away pushes with
    // 0.6 of dangerWeight, and one 10 away not at all. A skiff at exactly the same spot gives no
    // direction and so no push.
    want += Unit(away) * (dangerWeight * (1.0f - d / dangerRadius));
  }

  const float r = engine::math::Hypot(view.self.x, view.self.y);
  if (r > rimFrom) {
    // Grows from 0 at rimFrom to 1 at the rim and stays 1 beyond it. With a radius of 50 and
    // rimFrom 40, a skiff at 45 gets 0.5.
    const float depth = std::min((r - rimFrom) / std::max(radius - rimFrom, kTiny), 1.0f);
    want += Unit(-view.self) * (edgeWeight * depth);
  }

  glm::vec2 out = Unit(want);
  // The pulls can cancel out, or the skiff can sit on its goal. Heading inward, or along +y when
  // already at the centre, keeps the result a unit vector, which Steer relies on to push the stick
  // fully.
  if (out == glm::vec2(0.0f)) out = r > kTiny ? Unit(-view.self) : glm::vec2(0.0f, 1.0f);
  return out;
}

// ---- the record ----

const SkiffRecord* MatchRecord::Player() const {
  for (const SkiffRecord& s : skiffs) {
    if (s.player) return &s;
  }
  return nullptr;
}

std::string MatchRecord::ToJson() const {
  using Json = nlohmann::ordered_json;
  Json player = Json::object();
  // Without a player record the object stays empty, so the "player" key is present either way.
  if (const SkiffRecord* p = Player()) {
    player = {
        {"id", p->id}, {"rank", playerRank}, {"score", p->score}, {"kills", p->kills}, {"alive", p->alive}};
  }
  // Skill values are authored to a few decimals; printing the float's binary tail would
  // only add noise.
  auto pair = [](glm::vec2 v) {
    // Rounds to four decimals in double: 0.1f widens to about 0.1000000015, becomes 1000 after
    // scaling and rounding, and prints as 0.1.
    auto round = [](float x) { return std::round(static_cast<double>(x) * 1e4) / 1e4; };
    return Json::array({round(v.x), round(v.y)});
  };
  auto optional = [](const std::optional<int>& v) { return v ? Json(*v) : Json(nullptr); };
  Json list = Json::array();
  for (const SkiffRecord& s : skiffs) {
    Json skills = nullptr;
    if (s.skills)
      skills = {{"range", s.skills->range}, {"rate", s.skills->rate}, {"offline", s.skills->offline}};
    list.push_back({{"id", s.id},
                    {"name", s.name},
                    {"player", s.player},
                    {"score", s.score},
                    {"kills", s.kills},
                    {"alive", s.alive},
                    {"entry", optional(s.entry)},
                    {"skills", skills},
                    {"range", pair(s.range)},
                    {"rate", pair(s.rate)},
                    {"escorts", s.escorts},
                    {"peak_escorts", s.peak_escorts},
                    {"destroyed_at", optional(s.destroyed_at)},
                    {"destroyed_by", optional(s.destroyed_by)}});
  }
  Json j = {{"match", match},
            {"seed", seed},
            {"map", map},
            {"end", end},
            {"match_seconds", match_seconds},
            {"player", player},
            {"skiffs", list},
            {"level_before", level_before},
            {"level_after", level_after},
            {"gold_before", gold_before},
            {"gold_after", gold_after},
            {"ex_level", ex_level},
            {"ex", ex},
            {"games_started", games_started},
            {"skin", skin},
            {"ex_level_before", ex_level_before},
            {"ex_paid", ex_paid}};
  // Names are the game's own text; a malformed byte is replaced rather than thrown over.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Copies the state of each skiff still present, in pool order; empty references are skipped. The
// Results phase pairs two snapshots by index, so this order matters. Death time, destroyer and
// true escort peak are not known here and are added by FillTracked.
std::vector<SkiffRecord> SnapshotSkiffs(const FactoryMgr& factory) {
  std::vector<SkiffRecord> out;
  for (const engine::Ref<SkiffBase>& ref : factory.skiffPoolList) {
    const SkiffBase* s = ref.Get();
    if (!s) continue;
    SkiffRecord r;
    r.id = s->UserID;
    r.name = s->UserName;
    r.player = s->IsPlayer;
    r.score = s->Score();
    r.kills = s->KillNum;
    r.alive = Alive(*s);
    r.escorts = s->childAirPlaneCount();
    r.peak_escorts = r.escorts;
    if (const SkillProperty* fire = s->GetFireSkill()) r.rate = {fire->value, fire->value2};
    // Bots carry their range in their own AI settings. The player's comes from the shop, along
    // with the skill levels, so a bot's record has no skills and the player's has no entry.
    if (const auto* bot = dynamic_cast<const SkiffAI*>(s)) {
      r.entry = bot->AILevelIndex;
      r.range = {bot->AICfg.RangeSkill.value, bot->AICfg.RangeSkill.value2};
    } else if (const ShopSkillConfig* shop = s->Hooks().shopSkillCfg; shop && s->IsPlayer) {
      r.skills = SkiffRecord::Levels{shop->SkillAttackRangeIndex(), shop->SkillAttackRateIndex(),
                                     shop->SkillOfflineRewardIndex()};
      if (const SkillProperty* range = shop->GetCurrentSkill(ShopSkillType::SkillAttackRange))
        r.range = {range->value, range->value2};
    }
    out.push_back(std::move(r));
  }
  return out;
}

// The tests run in order of precedence: a dead player decides the reason even if just one skiff is
// left. Player alive with no others gives "last_skiff"; player and two others alive gives "clock".
// A list without a player reads as "player_destroyed".
std::string EndReason(const std::vector<SkiffRecord>& skiffs) {
  bool playerAlive = false;
  int alive = 0;
  for (const SkiffRecord& s : skiffs) {
    alive += s.alive;
    if (s.player) playerAlive = s.alive;
  }
  if (!playerAlive) return "player_destroyed";
  if (alive <= 1) return "last_skiff";
  return "clock";
}

// Picks the cheaper affordable upgrade of attack range and attack rate; the offline skill is not
// considered. The price is the goldValue of the current level. With range at 300, rate at 200 and
// 500 gold, rate is chosen; at equal prices range wins, as it is tried first. Nothing is returned
// when both are at their maximum or too dear.
std::optional<ShopSkillType> BuyRule(const ShopSkillConfig& shop, int64_t gold) {
  std::optional<ShopSkillType> best;
  int64_t bestPrice = 0;
  for (ShopSkillType type : {ShopSkillType::SkillAttackRange, ShopSkillType::SkillAttackRate}) {
    const SkillProperty* level = shop.GetCurrentSkill(type);
    if (!level || shop.IsMaxIndex(type) || level->goldValue > gold) continue;
    if (!best || level->goldValue < bestPrice) best = type, bestPrice = level->goldValue;
  }
  return best;
}

// ---- the driver ----

void Autopilot::Start() {
  EventDispatch::RegisterReceiver<Status>(EventConst::UpGameStatus, engine::Bind(this, &Autopilot::OnStatus));
  EventDispatch::RegisterReceiver<int64_t>(EventConst::UpdateGold, engine::Bind(this, &Autopilot::OnGold));
  EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                         engine::Bind(this, &Autopilot::OnKillLeft));
  // With no matches asked for, success is reported at once and Update does nothing from then on.
  if (matches <= 0) Finish(true, "");
}

// Each receiver is removed by binding the same object and method again, so this list must mirror
// the one in Start.
void Autopilot::OnDestroy() {
  EventDispatch::UnRegisterReceiver<Status>(EventConst::UpGameStatus,
                                            engine::Bind(this, &Autopilot::OnStatus));
  EventDispatch::UnRegisterReceiver<int64_t>(EventConst::UpdateGold, engine::Bind(this, &Autopilot::OnGold));
  EventDispatch::UnRegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                           engine::Bind(this, &Autopilot::OnKillLeft));
}

// Stores each skiff's death and kill counts as the match begins, so OnKillLeft reacts only to
// later changes. The old rows go first, so a missing factory leaves none from the previous match.
void Autopilot::BeginTracking(GameMain& game) {
  tracked_.clear();
  FactoryMgr* factory = game.GameLogic ? game.GameLogic->factoryMgr.get() : nullptr;
  if (!factory) return;
  for (const engine::Ref<SkiffBase>& ref : factory->skiffPoolList) {
    const SkiffBase* s = ref.Get();
    if (!s) continue;
    tracked_.push_back({s->UserID, s->DeadNum, s->KillNum, s->childAirPlaneCount(), {}, {}});
  }
}

// Keeps the highest escort count seen, sampled once per frame of play, because the count at the
// end may be lower.
void Autopilot::Track(GameMain& game) {
  FactoryMgr* factory = game.GameLogic ? game.GameLogic->factoryMgr.get() : nullptr;
  if (!factory) return;
  for (const engine::Ref<SkiffBase>& ref : factory->skiffPoolList) {
    const SkiffBase* s = ref.Get();
    if (!s) continue;
    for (Tracked& t : tracked_) {
      if (t.id == s->UserID) t.peak = std::max(t.peak, s->childAirPlaneCount());
    }
  }
}

// Sent from inside a skiff's destruction, once its death and its destroyer's kill are
// counted: the skiff whose death count moved died now, the one whose kill count moved did it.
void Autopilot::OnKillLeft(Boxed) {
  GameMain* game = GameMain::Ins();
  FactoryMgr* factory = game && game->GameLogic ? game->GameLogic->factoryMgr.get() : nullptr;
  if (phase_ != Phase::Playing || !factory) return;
  Tracked* dead = nullptr;
  std::optional<int> by;
  for (const engine::Ref<SkiffBase>& ref : factory->skiffPoolList) {
    const SkiffBase* s = ref.Get();
    if (!s) continue;
    for (Tracked& t : tracked_) {
      if (t.id != s->UserID) continue;
      if (s->DeadNum != t.deadNum) dead = &t;
      if (s->KillNum != t.killNum) by = t.id;
      // Both counts are refreshed on each event, so the next one shows only its own change. If
      // skiff 3 goes from 0 to 1 deaths while skiff 7 goes from 2 to 3 kills, dead is 3 and by is
      // 7.
      t.deadNum = s->DeadNum;
      t.killNum = s->KillNum;
    }
  }
  // Only a skiff's first death is kept. The destroyer stays empty when no kill count moved.
  if (dead && !dead->at) {
    dead->at = game->mainCfg ? game->mainCfg->currentTime : 0;
    dead->by = by;
  }
}

// Matches by id, not position. The larger count is taken because the snapshot may hold more
// escorts than the last sampled frame did.
void Autopilot::FillTracked(std::vector<SkiffRecord>& skiffs) const {
  for (SkiffRecord& r : skiffs) {
    for (const Tracked& t : tracked_) {
      if (t.id != r.id) continue;
      r.peak_escorts = std::max(t.peak, r.escorts);
      r.destroyed_at = t.at;
      r.destroyed_by = t.by;
    }
  }
}

// Returns true while the hall should still wait for a purchase, and false once there is nothing
// more to do, which lets Update go on to start the match.
bool Autopilot::Buy(GameMain& game) {
  UserConfig* user = game.UserCfg;
  const ShopSkillConfig* shop = game.shopSkillCfg;
  if (!buySkills || !user || !shop) return false;
  const std::optional<ShopSkillType> want = BuyRule(*shop, user->Gold());
  if (!want) return false;
  if (phaseTime_ - lastPress_ < kSettle) return true;  // the last press shows first
  // A press that bought nothing is tried a few times, then the hall is left as it is.
  if (buyGold_ != user->Gold()) {
    // The gold changed since the last press, so the earlier failures no longer count.
    buyPresses_ = 0;
  } else if (++buyPresses_ > 5) {
    // Take 200 gold after buyGold_ was reset to -1: the first press sets the count to 0. While the
    // gold stays 200 and the button usable, five more presses follow, and the sixth repeat ends
    // here.
    return false;
  }
  // The button's name is built from the enum's number, so renumbering ShopSkillType would break
  // the lookup.
  const std::string name = "Skill" + std::to_string(static_cast<int>(*want));
  engine::GameObject* button = FindActive(name);
  auto* rect = button ? dynamic_cast<engine::RectTransform*>(&button->GetTransform()) : nullptr;
  if (!rect || !TakesInput(*button)) return true;
  std::optional<glm::vec2> p = ScreenCentre(*rect);
  if (!p) return false;
  // Remembered before the tap, so the next call can tell whether the gold changed.
  buyGold_ = user->Gold();
  Tap(*p);
  return true;
}

// Reacts only to a status that fits the current phase. The Hall status, for one, means a finished
// match in Results but is ignored in WaitHall.
void Autopilot::OnStatus(Status status) {
  GameMain* game = GameMain::Ins();
  if (status == Status::OverLoading && phase_ == Phase::Playing) {
    // The clock stops here; the screens keep it frozen until the results are left.
    current_.match_seconds = game && game->mainCfg ? game->mainCfg->currentTime : 0;
    // Asks the next Results frame for one snapshot of how the match ended.
    ended_ = true;
    ReleaseFinger();
    phase_ = Phase::Results;
    phaseTime_ = 0.0f;
  } else if (status == Status::Hall && phase_ == Phase::Results) {
    // Cleared on entry, so only a gold update heard during Payout ends the wait.
    goldPaid_ = false;
    phase_ = Phase::Payout;
    phaseTime_ = 0.0f;
  }
}

void Autopilot::OnGold(int64_t) {
  if (phase_ == Phase::Payout) goldPaid_ = true;
}

// The layout is brought up to date first, as the corners are read from it. Corners 0 and 2 are
// diagonal, so their mean is the centre: (100, 40) and (300, 80) give (200, 60).
std::optional<glm::vec2> Autopilot::ScreenCentre(engine::RectTransform& rect) {
  rect.UpdateLayout();
  const auto corners = rect.GetWorldCorners();
  const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
  engine::Canvas* canvas = rect.GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* cam = canvas ? canvas->RootCanvas()->ProjectingCamera() : nullptr;
  return engine::RectTransformUtility::WorldToScreenPoint(cam, centre);
}

engine::GameObject* Autopilot::FindActive(const std::string& name) {
  GameMain* game = GameMain::Ins();
  if (!game || !game->UIMgr) return nullptr;
  engine::RectTransform* root = game->UIMgr->CanvasTrans.Get();
  return root ? FindUnder(*root, name) : nullptr;
}

// Casts at the target's centre and looks at the topmost hit. A hit on the target or its children
// means the way is free; otherwise the nearest UIBase above the hit is the cover, unless the
// target belongs to it too. A hit outside any UIBase is returned itself. Null also comes back when
// there is no event system or nothing was hit.
engine::GameObject* Autopilot::CoveringScreen(engine::GameObject& target) {
  auto* rect = dynamic_cast<engine::RectTransform*>(&target.GetTransform());
  engine::EventSystem* events = engine::EventSystem::Current();
  std::optional<glm::vec2> centre = rect ? ScreenCentre(*rect) : std::nullopt;
  if (!events || !centre) return nullptr;
  const std::vector<engine::RaycastResult> hits = events->RaycastAll(*centre);
  engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
  if (!top) return nullptr;
  auto under = [](engine::Transform* t, engine::Transform& above) {
    for (; t; t = t->Parent()) {
      if (t == &above) return true;
    }
    return false;
  };
  if (under(&top->GetTransform(), target.GetTransform())) return nullptr;
  for (engine::Transform* t = &top->GetTransform(); t; t = t->Parent()) {
    if (!t->GetGameObject().GetComponent<TarvoBasic::UI::UIBase>()) continue;
    // A part of the target's own screen is no other screen in the way.
    return under(&target.GetTransform(), *t) ? nullptr : &t->GetGameObject();
  }
  return top;
}

// The named buttons come first, so a screen that has one is left through it and its close button
// is only the fallback. Null means there is no known way past.
engine::GameObject* Autopilot::WayPast(engine::GameObject& screen) {
  for (const char* name : {UIOffline::TakeButton, UIQuit::GoOnButton}) {
    if (engine::GameObject* b = FindUnder(screen.GetTransform(), name)) return b;
  }
  auto* air = screen.GetComponent<AirUIBase>();
  engine::Button* close = air ? air->M_CloseButton.Get() : nullptr;
  return close && close->GetGameObject().ActiveInHierarchy() ? &close->GetGameObject() : nullptr;
}

// True only when nothing covers the start button. Even after tapping a cover away it returns
// false, and a later frame checks again whether the screen has gone. The cover's name is kept for
// the message Finish gives on a time-out.
bool Autopilot::ClearWayTo(engine::GameObject& start) {
  engine::GameObject* cover = CoveringScreen(start);
  if (!cover) return true;
  covering_ = cover->Name();
  engine::GameObject* past = WayPast(*cover);
  auto* rect = past ? dynamic_cast<engine::RectTransform*>(&past->GetTransform()) : nullptr;
  if (rect && TakesInput(*past) && phaseTime_ - lastPress_ >= kRetry) {
    if (std::optional<glm::vec2> p = ScreenCentre(*rect)) Tap(*p);
  }
  return false;
}

// Down and up are queued together at one point. Steering uses the same kFinger, so its press must
// be released before any tap; OnStatus does that when play ends.
void Autopilot::Tap(glm::vec2 point) {
  engine::PointerInput::Push(engine::PointerPhase::Down, point, kFinger);
  engine::PointerInput::Push(engine::PointerPhase::Up, point, kFinger);
  lastPress_ = phaseTime_;
}

void Autopilot::ReleaseFinger() {
  if (!fingerDown_) return;
  engine::PointerInput::Push(engine::PointerPhase::Up, fingerBase_, kFinger);
  fingerDown_ = false;
}

// The phase is set before onDone runs, so a repeated call, even from inside that callback, reports
// nothing twice.
void Autopilot::Finish(bool ok, const std::string& why) {
  if (phase_ == Phase::Done) return;
  ReleaseFinger();
  phase_ = Phase::Done;
  if (!ok) XDebug::LogError("autopilot: " + why, LogHelper::SYS);
  if (onDone) onDone(ok);
}

void Autopilot::Steer(GameMain& game) {
  GameLogic* logic = game.GameLogic.Get();
  SkiffPlayer* player = logic ? logic->Player.Get() : nullptr;
  FactoryMgr* factory = logic ? logic->factoryMgr.get() : nullptr;
  JoysticksPanel* stick = nullptr;
  if (engine::RectTransform* root = game.UIMgr ? game.UIMgr->CanvasTrans.Get() : nullptr) {
    stick = root->GetGameObject().GetComponentInChildren<JoysticksPanel>();
  }
  // A frame without player, factory or stick is skipped; the finger stays as it was.
  if (!player || !factory || !stick) return;
  engine::RectTransform* base = stick->rectTransform.Get();
  if (!base) base = dynamic_cast<engine::RectTransform*>(&stick->GetTransform());
  if (!base) return;

  SteerView view;
  view.self = Plane(player->GetTransform().Position());
  view.selfScore = player->Score();
  view.arenaRadius = game.mainCfg ? game.mainCfg->currentRadius : 0.0f;
  for (const auto& ref : factory->FoodFactory.ActiveList) {
    const FoodBase* f = ref.Get();
    if (f && f->GetGameObject().ActiveInHierarchy() && f->foodStatus == FoodBase::FoodStatus::OnGround) {
      view.food.push_back(Plane(f->GetTransform().Position()));
    }
  }
  for (const auto& ref : factory->skiffPoolList) {
    const SkiffBase* s = ref.Get();
    if (s && s != player && Alive(*s))
      view.others.push_back({Plane(s->GetTransform().Position()), s->Score()});
  }
  const glm::vec2 dir = rule.Direction(view);

  // The first frame only presses the stick's centre, and moves follow from the next one. That
  // point stays the origin of each later move until the finger is released.
  if (!fingerDown_) {
    std::optional<glm::vec2> centre = ScreenCentre(*base);
    if (!centre) return;
    fingerBase_ = *centre;
    engine::PointerInput::Push(engine::PointerPhase::Down, fingerBase_, kFinger);
    fingerDown_ = true;
    return;
  }
  const auto corners = base->GetWorldCorners();
  engine::Canvas* canvas = base->GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* cam = canvas ? canvas->RootCanvas()->ProjectingCamera() : nullptr;
  const glm::vec2 lo = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const glm::vec2 hi = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  // Half the stick's width on screen, but at least 30. Corners at x 100 and 300 give a reach of
  // 100, so direction (0.6, 0.8) moves the finger by (60, 80); a width of 40 would give 20 and is
  // raised to 30.
  const float reach = std::max(std::abs(hi.x - lo.x) * 0.5f, 30.0f);
  // Screen-up is world +z and screen-right world +x.
  engine::PointerInput::Push(engine::PointerPhase::Move, fingerBase_ + dir * reach, kFinger);
}

void Autopilot::EmitRecord(GameMain& game) {
  if (UserConfig* user = game.UserCfg) {
    current_.playerRank = user->CurrentRankIndex;
    current_.level_after = user->Level();
    current_.gold_after = user->Gold();
    current_.ex_level = user->EXLevel();
    current_.ex = user->EX();
    current_.games_started = user->GameStartNum();
    // What the hall's experience step added: the rank's and the kills' entries.
    auto entry = [](const std::vector<int>& table, int i) {
      // An index outside the table pays 0: with {50, 30, 10}, index 1 gives 30 and index 3 gives
      // 0.
      return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : 0;
    };
    const SkiffRecord* p = current_.Player();
    current_.ex_paid =
        entry(user->EXRwards, user->CurrentRankIndex) + entry(user->EXKillRwards, p ? p->kills : 0);
  }
  // Counted even without a user config; the record then goes out with its after-values at their
  // defaults.
  ++played_;
  if (onRecord) onRecord(current_);
}

void Autopilot::Update() {
  if (phase_ == Phase::Done) return;
  GameMain* game = GameMain::Ins();
  if (!game) return;
  phaseTime_ += engine::Time::DeltaTime();
  UserConfig* user = game->UserCfg;

  switch (phase_) {
    case Phase::WaitHall: {
      engine::GameObject* start = game->GameStatus == Status::Hall ? FindActive(StartButton) : nullptr;
      // Screens over the start button are cleared first, then the hall's shop is visited.
      const bool ready = start && TakesInput(*start) && phaseTime_ >= kSettle && ClearWayTo(*start);
      if (ready && Buy(*game)) break;
      if (ready) {
        buyPresses_ = 0;
        buyGold_ = -1;
        phase_ = Phase::Starting;
        phaseTime_ = 0.0f;
        // Far enough in the past that the first press of the new phase passes the kRetry test at
        // once.
        lastPress_ = -1e9f;
        current_ = MatchRecord{};
        current_.match = played_ + 1;
        current_.seed = seed;
        current_.map = game->mapConfig ? game->mapConfig->MapSelectIndex() : 0;
        current_.level_before = user ? user->Level() : 0;
        // Read after Buy has finished, so gold spent in the hall is already gone from it.
        current_.gold_before = user ? user->Gold() : 0;
        current_.ex_level_before = user ? user->EXLevel() : 0;
        current_.skin = game->SkiffCfg ? game->SkiffCfg->SkiffCurrentIndex() : 0;
        ended_ = false;
      } else if (phaseTime_ > kStuckTimeout) {
        Finish(false, covering_.empty()
                          ? "no usable start button \"" + std::string(StartButton) + "\" in the hall"
                          : "the screen \"" + covering_ + "\" stays over the start button");
      }
      break;
    }
    case Phase::Starting: {
      if (game->GameStatus == Status::Play) {
        phase_ = Phase::Playing;
        phaseTime_ = 0.0f;
        BeginTracking(*game);
        break;
      }
      if (game->GameStatus != Status::Hall) break;  // the guide runs by itself
      engine::GameObject* start = FindActive(StartButton);
      auto* rect = start ? dynamic_cast<engine::RectTransform*>(&start->GetTransform()) : nullptr;
      if (rect && TakesInput(*start) && ClearWayTo(*start) && phaseTime_ - lastPress_ >= kRetry) {
        if (std::optional<glm::vec2> p = ScreenCentre(*rect)) Tap(*p);
      }
      // Reached only while the status is still Hall, so the time-out does not fire during the
      // guide.
      if (phaseTime_ > kStuckTimeout) Finish(false, "the start button did not start a match");
      break;
    }
    case Phase::Playing:
      Track(*game);
      Steer(*game);
      break;
    case Phase::Results: {
      // Runs once per match, on the first Results frame that has a factory, to fix who was alive
      // and why the match ended.
      if (ended_ && game->GameLogic && game->GameLogic->factoryMgr) {
        current_.skiffs = SnapshotSkiffs(*game->GameLogic->factoryMgr);
        current_.end = EndReason(current_.skiffs);
        ended_ = false;
      }
      engine::GameObject* cont = FindActive(ContinueButton);
      auto* rect = cont ? dynamic_cast<engine::RectTransform*>(&cont->GetTransform()) : nullptr;
      if (rect && TakesInput(*cont) && phaseTime_ >= kSettle && phaseTime_ - lastPress_ >= kRetry) {
        // The skiffs as the results screen ranked them, just before leaving it.
        if (game->GameLogic && game->GameLogic->factoryMgr) {
          std::vector<SkiffRecord> now = SnapshotSkiffs(*game->GameLogic->factoryMgr);
          for (size_t i = 0; i < now.size() && i < current_.skiffs.size(); ++i) {
            // Pairs by index, which holds as long as the pool keeps its order between the two
            // snapshots.
            now[i].alive = current_.skiffs[i].alive;  // as the match ended
          }
          current_.skiffs = std::move(now);
          FillTracked(current_.skiffs);
        }
        // The phase stays Results, so the press is repeated every kRetry until OnStatus hears the
        // Hall status.
        if (std::optional<glm::vec2> p = ScreenCentre(*rect)) Tap(*p);
      }
      if (phaseTime_ > kStuckTimeout) {
        Finish(false, "no usable continue button \"" + std::string(ContinueButton) + "\" after the match");
      }
      break;
    }
    case Phase::Payout:
      // A match that brings no gold update still gets its record, once kPayoutTimeout has passed.
      if (goldPaid_ || phaseTime_ > kPayoutTimeout) {
        EmitRecord(*game);
        phase_ = Phase::WaitHall;
        phaseTime_ = 0.0f;
        lastPress_ = -1e9f;
        covering_.clear();
        // Checked after the phase went back to WaitHall, so Finish overrides it with Done;
        // otherwise the next match begins from the hall.
        if (played_ >= matches) Finish(true, "");
      }
      break;
    case Phase::Done:
      break;
  }
}
