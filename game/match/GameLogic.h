// The match world: the arena ground, the crown, the ring of ten begin points, the
// player's skiff (on show from the hall on), the nine bots and the food, initial and
// periodic. The game shell builds a fresh world at every entry into the hall, adds the
// bots and food when play starts, advances food and bullets every physics step through
// OnFiexdUpdate, and tears the world down when the match is over.
#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/Routine.h"
#include "game/match/MatchContext.h"

namespace TimerCountDown {
class Timer;
}
class FactoryMgr;
class MainConfig;
struct MapStruct;
class SkiffPlayer;
class SkiffAI;

class GameLogic : public engine::Behaviour {
 public:
  static constexpr int kBeginPoints = 10;
  static constexpr int kStartEscorts = 4;
  static constexpr float kBeginPointInset = 2.0f;
  static constexpr float kFoodInset = 5.0f;
  static constexpr float kFoodPeriod = 2.0f;
  static constexpr int kFoodRepeats = 500;
  static constexpr float kLateFoodAfter = 15.0f;  // seconds of periodic food
  static constexpr int kLateFoodTarget = 50;
  static constexpr const char* CrownPath = "Game/Crown";

  GameLogic();
  ~GameLogic() override;

  float radius = 0.0f;
  std::unique_ptr<FactoryMgr> factoryMgr;  // the world's FactoryMgr, set up by OnEnter
  engine::Ref<SkiffPlayer> Player;
  engine::Ref<engine::GameObject> CrownObj;
  engine::Ref<engine::GameObject> GroundObj;
  float foodTimeCount = 0.0f;
  int currentFoodnum = 0;
  float foodRadio = 0.0f;
  std::array<glm::vec3, kBeginPoints> orginPoss{};
  int playerOrginIndex = 0;
  int userIdOrgin = 0;

  // Makes the scene object "GameLogic" under "GameScene" (made when missing), for a match
  // with these hooks and configuration.
  static GameLogic* Creat(MatchHooks hooks = {});

  // This world's match: its hooks, configuration and caches.
  MatchContext& Match() { return *match_; }

  void OnEnter();
  void OnExit();
  engine::GameObject* CreatGround();
  void CreatBeginPoint();
  SkiffPlayer* CreatPlayer();
  // One bot on a random begin point with the next identity and four escorts, nothing else.
  SkiffAI* CreatBot();
  void CreatBots();
  void CreatSceneFood(int num);
  engine::Routine IECreatSceneFood(int num);
  void CreatIngFoodLoopTimer();
  void OnLoopFoodComplete();
  int GetUserID() { return ++userIdOrgin; }
  void OnFiexdUpdate();

  // Live food items now.
  int LiveFoodCount() const;

  void OnDestroy() override;

 private:
  void StopFoodTimer();
  const MainConfig& Main() const;
  MapStruct* CurrentMap() const;
  std::shared_ptr<TimerCountDown::Timer> foodTimer_;
  // Made with the world and dropped with it; a factory still set up then is cut off from it.
  std::unique_ptr<MatchContext> match_;
};
