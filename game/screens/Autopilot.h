// The headless whole loop: plays rounds through the real screens as a person would. It
// presses the hall's start button (first getting past any screen that covers it, such as
// the offline reward) and the results screen's continue button, and flies
// the player's skiff by dragging the joystick, all through the engine's pointer input.
// After each round, once the hall that follows has paid the gold and the experience, it
// hands over one MatchRecord. The steering rule and the record are separate pieces, so
// tests check them without a running match.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/config/ShopSkillConfig.h"
#include "game/core/Boxed.h"
#include "game/shell/SBGameStatus.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class FactoryMgr;
class GameMain;

// ---- steering ----

// What the rule sees: arena-plane points (world x, z), the arena centred on the origin.
struct SteerView {
  struct Skiff {
    glm::vec2 position{0.0f};
    int score = 0;
  };
  glm::vec2 self{0.0f};
  int selfScore = 0;
  float arenaRadius = 0.0f;
  std::vector<glm::vec2> food;
  std::vector<Skiff> others;  // live ones only
};

struct SteerRule {
  float edgeMargin = 0.25f;    // fraction of the radius near the rim where the pull inwards grows
  float dangerRadius = 18.0f;  // bigger swarms closer than this push the skiff away
  float dangerWeight = 2.0f;
  float edgeWeight = 3.0f;

  // The way to go as a unit vector in the arena plane: towards the nearest food inside the
  // arena (the centre when there is none), away from bigger swarms and from the rim.
  glm::vec2 Direction(const SteerView& view) const;
};

// ---- the record ----

struct SkiffRecord {
  int id = 0;
  std::string name;
  bool player = false;
  int score = 0;
  int kills = 0;
  bool alive = false;
  // What the skiff fought with: a bot's difficulty entry, the player's shop-skill levels.
  std::optional<int> entry{};  // bots only
  struct Levels {
    int range = 0, rate = 0, offline = 0;
  };
  std::optional<Levels> skills{};  // the player only
  glm::vec2 range{0.0f};           // attack zone width, length
  glm::vec2 rate{0.0f};            // bullet start speed, acceleration
  int escorts = 0;                 // at the end
  int peak_escorts = 0;
  std::optional<int> destroyed_at{};  // match second
  std::optional<int> destroyed_by{};  // the id of the skiff that destroyed it
};

struct MatchRecord {
  int match = 0;  // 1-based
  uint64_t seed = 0;
  int map = 0;
  std::string end;  // "clock", "player_destroyed" or "last_skiff"
  int match_seconds = 0;
  int playerRank = 0;
  std::vector<SkiffRecord> skiffs;  // the match's list order
  int level_before = 0;
  int level_after = 0;
  int64_t gold_before = 0;
  int64_t gold_after = 0;
  int ex_level = 0;
  int ex = 0;
  int games_started = 0;
  int skin = 0;
  int ex_level_before = 0;
  int ex_paid = 0;  // experience this round earned (before any level-up spent it)

  const SkiffRecord* Player() const;
  // One line of JSON, keys in a fixed order.
  std::string ToJson() const;
};

// The skiffs of a match in list order; alive means not destroyed.
std::vector<SkiffRecord> SnapshotSkiffs(const FactoryMgr& factory);
// Why a match ended, judged from its skiffs when it has just ended.
std::string EndReason(const std::vector<SkiffRecord>& skiffs);

// ---- the driver ----

class Autopilot : public engine::Behaviour {
 public:
  static constexpr const char* StartButton = "BtnStart";
  static constexpr const char* ContinueButton = "ResetBtn";
  static constexpr int kFinger = 7;              // pointer id of the autopilot's finger
  static constexpr float kSettle = 0.5f;         // seconds a screen is left before a press
  static constexpr float kRetry = 1.0f;          // seconds between presses that did not take
  static constexpr float kPayoutTimeout = 5.0f;  // a hall that pays nothing in this time is taken as paid
  static constexpr float kStuckTimeout = 30.0f;  // seconds without progress outside a match

  int matches = 1;
  uint64_t seed = 0;
  SteerRule rule;
  // Career runs: buy shop skills in the hall before each round (BuyRule).
  bool buySkills = false;
  std::function<void(const MatchRecord&)> onRecord;
  // Called once: true when every round was played, false (with the reason logged) when
  // the loop got stuck.
  std::function<void(bool)> onDone;

  int Played() const { return played_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The screen point of a rectangle's centre, through its canvas's camera.
  static std::optional<glm::vec2> ScreenCentre(engine::RectTransform& rect);
  // An active object of that name under the screen manager's screens, or null.
  static engine::GameObject* FindActive(const std::string& name);
  // The screen whose control a tap at the centre of `target` would reach in its place, or
  // null when the tap reaches `target` itself.
  static engine::GameObject* CoveringScreen(engine::GameObject& target);
  // The button a person presses to get a screen out of the way: the offline reward's take
  // button, the quit prompt's go-on button, else the screen's close button; null when
  // it has none of them.
  static engine::GameObject* WayPast(engine::GameObject& screen);

 private:
  enum class Phase { WaitHall, Starting, Playing, Results, Payout, Done };
  void OnStatus(SBGameStatus::GameStatus status);
  void OnGold(int64_t gold);
  void OnKillLeft(Boxed);
  // Per-skiff facts the end of the match no longer shows: peaks, who destroyed whom, when.
  void BeginTracking(GameMain& game);
  void Track(GameMain& game);
  void FillTracked(std::vector<SkiffRecord>& skiffs) const;
  // One press of a shop-skill button when the rule wants one; false when nothing is to buy.
  bool Buy(GameMain& game);
  void Tap(glm::vec2 point);
  // True when nothing covers `start`; otherwise presses past what covers it (at the retry
  // pace) and returns false.
  bool ClearWayTo(engine::GameObject& start);
  void Steer(GameMain& game);
  void ReleaseFinger();
  void Finish(bool ok, const std::string& why);
  void EmitRecord(GameMain& game);

  Phase phase_ = Phase::WaitHall;
  float phaseTime_ = 0.0f;  // game seconds in this phase
  float lastPress_ = -1e9f;
  std::string covering_;  // the screen last found over the start button
  bool fingerDown_ = false;
  glm::vec2 fingerBase_{0.0f};
  int played_ = 0;
  bool goldPaid_ = false;
  MatchRecord current_;
  bool ended_ = false;  // the end of the current match was seen
  std::function<void(SBGameStatus::GameStatus)> statusReceiver_;
  std::function<void(int64_t)> goldReceiver_;
  struct Tracked {
    int id = 0;
    int deadNum = 0;
    int killNum = 0;
    int peak = 0;
    std::optional<int> at, by;
  };
  std::vector<Tracked> tracked_;  // the factory's list order
  int buyPresses_ = 0;            // presses in this hall that bought nothing
  int64_t buyGold_ = -1;          // gold when the last press was made
};

// The career runs' buying rule: before a round, buy the cheaper of the next attack-range
// and attack-rate levels while the gold covers it (range on a tie); the offline-reward skill
// is never bought. Returns the skill to buy now, or nothing.
std::optional<ShopSkillType> BuyRule(const ShopSkillConfig& shop, int64_t gold);
