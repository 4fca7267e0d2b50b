// The in-match HUD. Besides showing the match (leader board, kills, players left, the last
// seconds and the escort milestones) it owns the match clock: it counts the match down,
// shrinks the arena once its delay is over and ends the match when the clock runs out.
// The clock runs only while the screen's canvas group takes pointer input. The virtual
// joystick is forwarded to the event bus.
#pragma once

#include <deque>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/Boxed.h"
#include "game/match/SkiffTypes.h"
#include "game/shell/ShellScreens.h"
#include "game/ui/AirUIBase.h"
#include "game/ui/JoysticksPanel.h"

class GameLogic;
class SkiffBase;

// One row of the leader board.
struct RankItem {
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Image> headimg;

  void SetActive(bool on);
  bool Active() const;
};

class UIPlay : public AirUIBase, public IPlayScreen {
 public:
  static constexpr const char* kMusic = "Audio/bg_play.mp3";
  static constexpr const char* kMilestoneSound = "Audio/ChildCountTip.wav";
  static constexpr const char* kPlayersLeft = " 玩家";
  static constexpr const char* kKillFormat = "击杀:{0}";
  static constexpr const char* kRowFormat = "{1}  {0}";
  static constexpr int kMatchSeconds = 90;
  static constexpr int kMilestoneStep = 20;

  engine::Ref<JoysticksPanel> joysticksPanel;
  engine::Ref<engine::Text> leftTex;
  engine::Ref<engine::Text> killNumTex;
  engine::Ref<engine::Text> countTex;
  float timer = 0.0f;
  float timerInfo = 0.0f;
  int countTime = kMatchSeconds;
  int ReduceRadiusTime = 0;
  engine::Ref<engine::GameObject> uIKillInfo;
  std::vector<RankItem> rankItems;
  RankItem playerRankItem;
  engine::Ref<::GameLogic> GameLogic;
  std::deque<KillInfo> killInfosQueues;
  int PlayerUserID = 0;
  bool isShowPlayer = false;
  int killNum = 0;
  glm::vec4 WhiteColor{1.0f, 1.0f, 1.0f, 0.5f};
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> groundPlane;
  int currentChildAirPlaneCount = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnUpdateUIRank(Boxed);
  void OnUpdatePlayerKillUI(Boxed);
  void OnUpdateKillInfo(KillInfo);
  void OnUpdateKillLeft(Boxed);
  void OnUpdateAngle(float angle);
  void OnBeginJoysticks(bool active);

  void PreClose() override;
  void OnClose() override;
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;

 private:
  bool Live() const;
  void OnSecond();
  // Freezes the clock (the frame step runs only while the HUD takes input) and hides its countdown.
  void StopClock();
  void Unregister();
  bool registered_ = false;
};
