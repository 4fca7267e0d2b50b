/*
 * Runs the match HUD: the countdown, the shrinking floor, the kill and players-left counters, the
 * ranking and the relay of joystick input to the event bus. Start registers the receivers and
 * resets the match time; Update then drives the clock for as long as the canvas group blocks
 * raycasts, which doubles as the running flag. When the countdown reaches zero, OnSecond stops the
 * clock and asks the shell for the OverLoading status. The receivers must come off the bus again
 * through Unregister, which both OnClose and OnDestroy call.
 */
#include "game/screens/UIPlay.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/UiTweens.h"
#include "game/config/MainConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/TextFormat.h"
#include "game/core/TweenManager.h"
#include "game/match/ArenaFloor.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkiffPlayer.h"
#include "game/screens/UISimpleMsg.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"

using EventDispatchSync::EventDispatch;
using TarvoBasic::Common::FormatText;

namespace {

UISimpleMsg* Layer(const engine::Ref<engine::GameObject>& go) {
  return go ? go->GetComponent<UISimpleMsg>() : nullptr;
}

glm::vec4 WithAlpha(glm::vec4 c, float a) { return {c.x, c.y, c.z, a}; }

std::string Row(const SkiffBase& skiff) {
  return FormatText(UIPlay::kRowFormat, skiff.UserName, skiff.Score());
}

}  // namespace

void RankItem::SetActive(bool on) {
  for (engine::Graphic* g :
       {static_cast<engine::Graphic*>(text.Get()), static_cast<engine::Graphic*>(bg.Get()),
        static_cast<engine::Graphic*>(headimg.Get())}) {
    if (g) g->GetGameObject().SetActive(on);
  }
}

// Judged by the background alone, so a row without one counts as inactive.
bool RankItem::Active() const { return bg ? bg->GetGameObject().ActiveInHierarchy() : false; }

void UIPlay::Start() {
  GameMain* game = GameMain::Ins();
  if (game) game->PlayBGM(kMusic);
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->alpha = 0.0f;
    // The two-second fade changes only alpha; Live() looks at blocksRaycasts, so the clock does
    // not wait for the fade.
    engine::DOFade(*group, 1.0f, 2.0f);
  }
  WhiteColor = {1.0f, 1.0f, 1.0f, 0.5f};

  EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateUIRank,
                                         engine::Bind(this, &UIPlay::OnUpdateUIRank));
  EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdatePlayerKillUI,
                                         engine::Bind(this, &UIPlay::OnUpdatePlayerKillUI));
  EventDispatch::RegisterReceiver<KillInfo>(EventConst::UpdateKillInfo,
                                            engine::Bind(this, &UIPlay::OnUpdateKillInfo));
  EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                         engine::Bind(this, &UIPlay::OnUpdateKillLeft));
  // Tells Unregister that there is something to remove.
  registered_ = true;
  if (JoysticksPanel* stick = joysticksPanel.Get()) {
    stick->UpdateAngle = engine::Bind(this, &UIPlay::OnUpdateAngle);
    stick->BeginJoysticks = engine::Bind(this, &UIPlay::OnBeginJoysticks);
  }

  // The member has the same name as its type, so the type needs the leading :: inside this class.
  GameLogic = game ? game->GameLogic : engine::Ref<::GameLogic>();
  if (game && game->UserCfg) PlayerUserID = game->UserCfg->UserID;
  ::GameLogic* logic = GameLogic.Get();
  SkiffPlayer* player = logic ? logic->Player.Get() : nullptr;
  if (engine::Text* left = leftTex.Get()) {
    if (player) left->color = player->uIColor.LightColor;
    left->SetText(std::string("10") + kPlayersLeft);
  }
  if (engine::Text* kills = killNumTex.Get()) kills->SetText(FormatText(kKillFormat, 0));
  if (logic) groundPlane = logic->GroundObj;
  if (game && game->mainCfg) {
    // The delay is copied because OnSecond counts it down; the config keeps its own value for the
    // next match.
    ReduceRadiusTime = game->mainCfg->ReduceRadiusTime;
    game->mainCfg->currentTime = 0;
  }
}

// False without a canvas group, so a screen lacking one never runs its clock.
bool UIPlay::Live() const {
  const engine::CanvasGroup* group = canvasGroup.Get();
  return group && group->blocksRaycasts;
}

void UIPlay::Update() {
  if (!Live()) return;
  const float dt = engine::Time::DeltaTime();
  timer += dt;
  GameMain* game = GameMain::Ins();
  MainConfig* cfg = game ? game->mainCfg : nullptr;
  // Shrinking waits until the delay drops below zero: a delay of 20 takes 21 ticks. The radius is
  // tested before the step, so the last step can end slightly under EndRadius: at 10 with an end
  // of 10, a speed of 2 and a frame of 0.02 s, it stops at 9.96.
  if (cfg && ReduceRadiusTime < 0 && cfg->currentRadius >= cfg->EndRadius) {
    cfg->currentRadius -= cfg->ReduceRadiusSpeed * dt;
    if (engine::GameObject* ground = groundPlane.Get())
      ScaleFloorToRadius(ground->GetTransform(), cfg->currentRadius);
  }
  if (timer >= 1.0f) OnSecond();
}

void UIPlay::OnSecond() {
  GameMain* game = GameMain::Ins();
  --countTime;
  --ReduceRadiusTime;
  if (game && game->mainCfg) ++game->mainCfg->currentTime;
  UISimpleMsg* msg = game ? Layer(game->UISimpleMsg) : nullptr;
  if (countTime == 60 && msg) msg->ShowSimpleMsgAinmainThree("60s", 66, glm::vec4(1.0f), 350.0f, 1);
  if (countTime == 30 && msg) msg->ShowSimpleMsgAinmainThree("30s", 66, glm::vec4(1.0f), 350.0f, 1);
  // The big number shows for the last 15 seconds.
  if (countTime <= 15) {
    if (engine::Text* count = countTex.Get()) {
      engine::Transform& t = count->GetTransform();
      count->GetGameObject().SetActive(true);
      count->SetText(std::to_string(std::max(countTime, 0)));
      t.SetLocalScale(glm::vec3(0.5f));
      // The previous second's tween is killed first, or two tweens would drive the same scale at
      // once.
      engine::Tweens::Kill(TweenManager::IdOf(t));
      TweenManager::PlayBreatheAnim(t, 1.2f, 0.3f, 0.5f, 0.6f, false);
    }
    if (countTime <= 0) {
      // Stopping the clock makes Live() false, so later frames do not get here and the status
      // switch is not requested again. It also hides the number set just above.
      StopClock();
      if (game) game->SwitchToGameStatus(SBGameStatus::GameStatus::OverLoading);
    }
  }
  timer = 0.0f;
}

// The kill is counted before the label is checked, so the total stays right even without a label.
void UIPlay::OnUpdatePlayerKillUI(Boxed) {
  ++killNum;
  engine::Text* kills = killNumTex.Get();
  if (!kills) return;
  kills->SetText(FormatText(kKillFormat, killNum));
  engine::Transform& t = kills->GetTransform();
  engine::Tweens::Kill(TweenManager::IdOf(t));
  TweenManager::PlayBreatheAnim(t, 2.0f, 0.2f, 1.0f, 0.3f, false);
}

// The HUD shows no kill feed.
void UIPlay::OnUpdateKillInfo(KillInfo) {}

void UIPlay::OnUpdateKillLeft(Boxed) {
  ::GameLogic* logic = GameLogic.Get();
  const int dead = logic && logic->factoryMgr ? logic->factoryMgr->deadBotCount : 0;
  if (engine::Text* left = leftTex.Get()) left->SetText(std::to_string(9 - dead) + kPlayersLeft);
}

void UIPlay::OnUpdateUIRank(Boxed) {
  ::GameLogic* logic = GameLogic.Get();
  if (!logic) return;
  SkiffPlayer* player = logic->Player.Get();
  GameMain* game = GameMain::Ins();
  if (player) {
    const int count = player->childAirPlaneCount();
    // Rank updates can repeat with an unchanged count, so the last announced value is remembered.
    // With a step of 10, reaching 20 is announced once; falling to 17 and returning to 20 stays
    // silent, while going on to 30 is announced.
    if (count != 0 && count % kMilestoneStep == 0 && count != currentChildAirPlaneCount) {
      currentChildAirPlaneCount = count;
      if (game) game->PlayAudio(kMilestoneSound);
      if (UISimpleMsg* planes = game ? Layer(game->UISimpleMsgPlanes) : nullptr)
        planes->ShowSimpleMsgSkiffChild(std::to_string(count), 70, player->uIColor.LightColor, -120.0f,
                                        110.0f, 1);
    }
  }
  if (!logic->factoryMgr) return;
  std::vector<SkiffBase*> skiffs;
  for (const auto& ref : logic->factoryMgr->skiffPoolList)
    if (SkiffBase* s = ref.Get()) skiffs.push_back(s);
  // Past this check there are more skiffs than rows, so skiffs[i] below is always in range.
  // Otherwise the rows keep their last contents.
  if (skiffs.size() <= rankItems.size()) return;
  // Highest score first; the stable sort keeps equal scores in pool order, so tied skiffs do not
  // swap rows between updates.
  std::stable_sort(skiffs.begin(), skiffs.end(),
                   [](const SkiffBase* a, const SkiffBase* b) { return a->Score() > b->Score(); });
  // Assumes the player is outside the listed rows until the loop finds the matching UserID.
  isShowPlayer = true;
  for (size_t i = 0; i < rankItems.size(); ++i) {
    SkiffBase* skiff = skiffs[i];
    RankItem& row = rankItems[i];
    skiff->SetChampion(i == 0);
    const glm::vec4 light = skiff->uIColor.LightColor;
    if (row.text) {
      row.text->SetText(Row(*skiff));
      row.text->color = light;
    }
    if (row.headimg) row.headimg->color = light;
    if (skiff->UserID != PlayerUserID) {
      if (row.bg) row.bg->color = WhiteColor;
    } else {
      // The player's own row replaces the colours set above: white text and head image on the
      // skiff's light colour at half opacity.
      isShowPlayer = false;
      if (row.bg) row.bg->color = WithAlpha(light, 0.5f);
      if (row.text) row.text->color = glm::vec4(1.0f);
      if (row.headimg) row.headimg->color = glm::vec4(1.0f);
    }
  }
  // The separate player row appears only when the player has no place in the list, so the player
  // is not shown twice.
  playerRankItem.SetActive(isShowPlayer);
  if (isShowPlayer && player) {
    if (playerRankItem.text) playerRankItem.text->SetText(Row(*player));
    if (playerRankItem.bg) playerRankItem.bg->color = player->uIColor.LightColor;
  }
}

void UIPlay::OnUpdateAngle(float angle) {
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, angle);
}

void UIPlay::OnBeginJoysticks(bool active) {
  EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, active);
}

void UIPlay::PreClose() { StopClock(); }

// Clearing blocksRaycasts is what stops Update, and it also ends input to the HUD. Repeated calls
// are harmless, as happens when the countdown runs out and PreClose follows.
void UIPlay::StopClock() {
  // The countdown goes with the clock: a number left up would sit stale under the results.
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = false;
  if (engine::Text* count = countTex.Get()) {
    // The tween goes before the object is hidden, so it does not keep scaling a hidden number.
    engine::Tweens::Kill(TweenManager::IdOf(count->GetTransform()));
    count->GetGameObject().SetActive(false);
  }
}

// The flag makes a second call do nothing, since a closed screen may be destroyed later. The list
// must mirror the one in Start, with the same event, payload type and method; a receiver added
// there needs its removal here.
void UIPlay::Unregister() {
  if (!registered_) return;
  registered_ = false;
  EventDispatch::UnRegisterReceiver<Boxed>(EventConst::UpdateUIRank,
                                           engine::Bind(this, &UIPlay::OnUpdateUIRank));
  EventDispatch::UnRegisterReceiver<Boxed>(EventConst::UpdatePlayerKillUI,
                                           engine::Bind(this, &UIPlay::OnUpdatePlayerKillUI));
  EventDispatch::UnRegisterReceiver<KillInfo>(EventConst::UpdateKillInfo,
                                              engine::Bind(this, &UIPlay::OnUpdateKillInfo));
  EventDispatch::UnRegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                           engine::Bind(this, &UIPlay::OnUpdateKillLeft));
}

void UIPlay::OnClose() {
  Unregister();
  if (JoysticksPanel* stick = joysticksPanel.Get()) {
    stick->UpdateAngle = nullptr;
    stick->UpdateHorizontal = nullptr;
  }
  if (GameMain* game = GameMain::Ins()) game->StopAudio(kMusic);
  AirUIBase::OnClose();
}

// A screen destroyed without a close (the scene going) must not stay on the bus.
void UIPlay::OnDestroy() { Unregister(); }

void UIPlay::OnButtonClickCallBack(std::string, engine::Button*) {}
