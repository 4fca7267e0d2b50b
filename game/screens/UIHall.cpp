/*
 * Runs the hall between rounds: it shows the player's name, gold, level, experience and colours,
 * answers the buttons, and pays out the finished round. A match is entered from the start button
 * or from the reward ad, and both go through LeaveForMatch, with leaving_ keeping the second from
 * acting once the first has. Gold reaches the hall as an event and is counted up on screen from
 * the amount last shown, which is stored apart from the real balance so that the next count can
 * start there. PlayGlodAnimation and PlayEXAnimation each draw on the same pending RoundPayout,
 * one for its gold and one for its experience.
 */
#include "game/screens/UIHall.h"

#include <optional>

#include "engine/core/Saturating.h"
#include "engine/platform/JavaBridge.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/RoundPayout.h"
#include "game/config/StoredValues.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/MonoToolEx.h"
#include "game/core/TextFormat.h"
#include "game/core/TweenManager.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/screens/FlyGold.h"
#include "game/screens/UIHallShell.h"
#include "game/screens/UIPropertyBtnBase.h"
#include "game/sdk/APP.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/shell/SceneReflection.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIPressBtnAnimation.h"

using EventDispatchSync::EventDispatch;
using Status = SBGameStatus::GameStatus;
using TarvoBasic::Common::FormatText;

using namespace hall_shell;

namespace {

constexpr const char* kMoreGamesChannel = "oppo";
constexpr const char* kGameCenterClass = "com.nearme.game.sdk.GameCenterSDK";
constexpr float kRevealTime = 1.0f;
constexpr float kBadgePulseScale = 1.5f;
constexpr float kBadgePulseTime = 0.5f;
constexpr float kXPFillTime = 0.3f;

// The player's skiff held by the game logic, or null when the shell, the logic or the skiff is
// absent.
SkiffPlayer* WaitingSkiff() {
  GameMain* g = Shell();
  GameLogic* logic = g ? g->GameLogic.Get() : nullptr;
  return logic ? logic->Player.Get() : nullptr;
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* p = t.Get()) p->SetText(s);
}
// 30 of 40 points gives 0.75. When no positive amount is needed for the next level the bar is
// full, which also avoids a division by zero.
float XPFill(const UserConfig& user) {
  const int next = user.GetNextLevelEX();
  return next > 0 ? static_cast<float>(user.EX()) / static_cast<float>(next) : 1.0f;
}
// A rectangle's centre on the screen, as the camera that draws its canvas sees it.
glm::vec2 ScreenPoint(engine::RectTransform& rect, const engine::Camera* camera) {
  // Layout is brought up to date first, since the corners of a rectangle not yet laid out would
  // give an old centre. Corners 0 and 2 lie opposite each other, so their average is the middle.
  rect.UpdateLayout();
  auto corners = rect.GetWorldCorners();
  return engine::RectTransformUtility::WorldToScreenPoint(camera, (corners[0] + corners[2]) * 0.5f);
}

}  // namespace

// The gold as the player last saw it, not the balance in UserConfig: the running count's value
// while there is one, otherwise the stored amount.
int64_t UIHall::GoldValue() const {
  return shownGold_ ? *shownGold_ : StoredValues::ReadDecimal(kOldGoldKey, 0);
}

void UIHall::SetGoldValue(int64_t value) const { StoredValues::WriteDecimal(kOldGoldKey, value); }

// Writes the count's current value to storage and ends the override. With no count running it does
// nothing, so the tween's kill, OnDisable and OnDestroy can each call it in whatever order they
// come.
void UIHall::KeepShownGold() {
  if (!shownGold_) return;
  SetGoldValue(*shownGold_);
  shownGold_.reset();
}

// ---- creation and tear-down ----

void UIHall::OnEnable() {
  // These three receivers live from enable to disable, while the gold receiver is added in Start
  // and stays until the hall closes or is destroyed.
  EventDispatch::RegisterReceiver<int>(EventConst::UnLockNewSkin,
                                       engine::Bind(this, &UIHall::OnUnLockNewSkin));
  EventDispatch::RegisterReceiver<int>(EventConst::UnLockNewMap, engine::Bind(this, &UIHall::OnUnLockNewMap));
  EventDispatch::RegisterReceiver<int>(EventConst::UpdateChangeMap,
                                       engine::Bind(this, &UIHall::OnUpdateChangeMap));
  if (GameMain* g = Shell()) g->PlayBGM(kHallMusic);
  engine::Ref<UIHall> self(this);
  if (uIPropertyBtnBases.size() > 0)
    if (UIPropertyBtnBase* b = uIPropertyBtnBases[0].Get())
      b->OnPlayADBtn = [self] {
        if (UIHall* h = self.Get()) h->OnUIPropertySkill1AD();
      };
  if (uIPropertyBtnBases.size() > 1)
    if (UIPropertyBtnBase* b = uIPropertyBtnBases[1].Get())
      b->OnPlayADBtn = [self] {
        if (UIHall* h = self.Get()) h->OnUIPropertySkill2AD();
      };
}

void UIHall::OnDisable() {
  // Stores a count that is cut off halfway, so the next hall goes on from the number that was on
  // screen.
  KeepShownGold();
  EventDispatch::UnRegisterReceiver<int>(EventConst::UnLockNewSkin,
                                         engine::Bind(this, &UIHall::OnUnLockNewSkin));
  EventDispatch::UnRegisterReceiver<int>(EventConst::UnLockNewMap,
                                         engine::Bind(this, &UIHall::OnUnLockNewMap));
  EventDispatch::UnRegisterReceiver<int>(EventConst::UpdateChangeMap,
                                         engine::Bind(this, &UIHall::OnUpdateChangeMap));
  // The hall of the next round opens before this one is gone; its music plays on.
  GameMain* g = Shell();
  TarvoBasic::UI::UIBase* open = g && g->UIMgr ? g->UIMgr->GetUIByPath(Path) : nullptr;
  if (g && (!open || open == this)) g->StopAudio(kHallMusic);
  // Clears just the two callbacks OnEnable sets; further property buttons are left alone.
  for (size_t i = 0; i < 2 && i < uIPropertyBtnBases.size(); ++i)
    if (UIPropertyBtnBase* b = uIPropertyBtnBases[i].Get()) b->OnPlayADBtn = nullptr;
}

void UIHall::Start() {
  const UserConfig* user = User();
  if (engine::InputField* field = uerNameIput.Get()) {
    // The field is filled without notifying and before the listener is added, so showing the
    // stored name does not write it back as an edit.
    if (user) field->SetTextWithoutNotify(user->UserName());
    field->onValueChanged.AddListener([](const std::string& name) {
      if (const UserConfig* u = User()) u->SetUserName(name);
    });
  }
  for (auto& ref : uIPropertyBtnBases)
    if (UIPropertyBtnBase* b = ref.Get()) b->UpdateUIStatus();
  if (user) SetText(texGold, FormatText("{0}", user->Gold()));
  EventDispatch::RegisterReceiver<int64_t>(EventConst::UpdateGold, engine::Bind(this, &UIHall::OnUpdateGold));
  if (user) SetText(texLevel, std::to_string(user->EXLevel()));
  SetBestRecord();
  SetXPText();
  if (UIPressBtnAnimation* start = btnAnimation.Get())
    start->OnPointUp = engine::Bind(this, &UIHall::OnStartBtnEventUp);
  ShowColor();

  // Both buttons start hidden and come back by level: none at level 0, the map button at 1, and
  // the skin button as well from 2 on.
  if (engine::Button* b = ButtonAt(kSkinButton)) b->GetGameObject().SetActive(false);
  if (engine::Button* b = ButtonAt(kMapButton)) b->GetGameObject().SetActive(false);
  const int level = user ? user->EXLevel() : 0;
  if (level >= 1) RevealButton(kMapButton);
  if (level >= 2) RevealButton(kSkinButton);

  // SetEX sets firstHall_, so it has to be called before Start for the callback to run; a later
  // call has no effect here.
  if (firstHall_ && OnFirstHall) OnFirstHall();
}

void UIHall::OnClose() {
  // Dropped first, so a finger lifted while the hall is closing no longer starts a match.
  if (UIPressBtnAnimation* start = btnAnimation.Get()) start->OnPointUp = nullptr;
  AirUIBase::OnClose();
  EventDispatch::UnRegisterReceiver<int64_t>(EventConst::UpdateGold,
                                             engine::Bind(this, &UIHall::OnUpdateGold));
}

void UIHall::OnDestroy() {
  KeepShownGold();
  // A hall destroyed without closing (the scene going) leaves nothing on the bus.
  EventDispatch::UnRegisterReceiver<int64_t>(EventConst::UpdateGold,
                                             engine::Bind(this, &UIHall::OnUpdateGold));
}

engine::Button* UIHall::ButtonAt(int position) const {
  // A negative position, one past the end and a button that no longer exists all give null, so
  // callers need one check.
  return position >= 0 && static_cast<size_t>(position) < M_Buttons.size() ? M_Buttons[position].Get()
                                                                           : nullptr;
}

void UIHall::ShowBadge(int position, bool on) {
  engine::Button* b = ButtonAt(position);
  // The badge is taken to be the button's first child; a button without children has none to show.
  if (!b || b->GetTransform().ChildCount() == 0) return;
  b->GetTransform().GetChild(0)->GetGameObject().SetActive(on);
}

void UIHall::RevealButton(int position) {
  engine::Button* b = ButtonAt(position);
  if (!b) return;
  b->GetGameObject().SetActive(true);
  if (engine::Graphic* picture = b->targetGraphic.Get()) {
    // Alpha is set to zero before the fade starts, so the button does not flash at full strength
    // when it is switched on.
    picture->color.w = 0.0f;
    engine::DOFade(*picture, 1.0f, kRevealTime);
  }
  if (b->GetTransform().ChildCount() > 0) {
    TweenManager::PlayBreatheAnim(*b->GetTransform().GetChild(0), kBadgePulseScale, 1.0f, kBadgePulseTime,
                                  true);
  }
}

// ---- texts ----

void UIHall::SetBestRecord() {
  GameMain* g = Shell();
  MapStruct* map = g && g->mapConfig ? g->mapConfig->GetCurrentMapStruct() : nullptr;
  // Without a current map the record is shown as 0.
  SetText(bestRecordTex, FormatText(kBestRecordFormat, map ? map->BestRecord() : 0));
}

void UIHall::SetXPText() {
  if (const UserConfig* user = User())
    SetText(textXP, FormatText(kXPFormat, user->EX(), user->GetNextLevelEX()));
}

void UIHall::ShowColor() {
  SkiffPlayer* skiff = WaitingSkiff();
  UIColor scheme;
  // The waiting skiff's own colours come first, so the hall matches what stands in the scene; the
  // configured list is used only when there is no skiff.
  if (skiff) {
    scheme = skiff->uIColor;
  } else if (GameMain* g = Shell(); g && g->mainCfg && g->UserCfg) {
    const auto& colors = g->mainCfg->uiColors;
    const size_t index = static_cast<size_t>(g->UserCfg->UserColorIndex());
    // A negative index becomes a huge size_t, so this single comparison rejects both ends. The
    // scheme then keeps its default colours.
    if (index < colors.size()) scheme = colors[index];
  }
  if (engine::Image* i = lightImag.Get()) i->color = scheme.LightColor;
  if (engine::Image* i = bottomImag.Get()) i->color = scheme.BottomColor;
}

// ---- buttons ----

void UIHall::OnButtonClickCallBack(std::string buttonName, engine::Button* button) {
  GameMain* g = Shell();
  StatisticsManager* stats = Stats();
  if (buttonName == "BtnAD30") {
    if (stats) stats->OnMAIN_PAGE_002();
    if (!g) return;
    engine::Ref<UIHall> self(this);
    g->PlayRewardAD(
        [self] {
          UIHall* h = self.Get();
          // The reward arrives after the ad, when the hall may be gone or already leaving; without
          // this check the match could be entered twice.
          if (!h || h->leaving_) return;
          // The escorts are added to the waiting skiff before the hall leaves, so they are there
          // when the guide opens.
          if (SkiffPlayer* skiff = WaitingSkiff()) skiff->SpwnAirChilds(kAdEscorts);
          for (int position : kHiddenOnAdStart)
            if (engine::Button* b = h->ButtonAt(position)) b->GetGameObject().SetActive(false);
          h->LeaveForMatch();
        },
        nullptr);
  } else if (buttonName == "BtnSkin" || buttonName == "BtnMap") {
    const bool skin = buttonName == "BtnSkin";
    if (stats) skin ? stats->OnMAIN_PAGE_004() : stats->OnMAIN_PAGE_005();
    if (g) g->CreateUIByPath(skin ? kSkinPath : kMapPath);
    if (button && button->GetTransform().ChildCount() > 0) {
      engine::GameObject& badge = button->GetTransform().GetChild(0)->GetGameObject();
      // Opening the screen counts as having seen the news, so the badge that ShowBadge lit goes
      // out.
      if (badge.ActiveSelf()) badge.SetActive(false);
    }
  } else if (buttonName == "LeftSkin" || buttonName == "RightSkin") {
    ChangeColor(buttonName == "LeftSkin" ? -1 : 1);
  } else if (buttonName == "Setbtn") {
    if (stats) stats->OnMAIN_PAGE_010();
    if (g) g->CreateUIByPath(kSettingPath);
  } else if (buttonName == "MoreBtn") {
    // On any other channel the handler returns before it touches the Java class.
    if (TJ::APP::Api::channel() != kMoreGamesChannel) return;
    engine::JavaObject center =
        engine::JavaClass(kGameCenterClass).CallStatic<engine::JavaObject>("getInstance");
    center.Call("jumpLeisureSubject");
  } else if (buttonName == "WG") {
    if (g) g->CreateUIByPath(kDevPanelPath);
  }
}

void UIHall::ChangeColor(int step) {
  if (const UserConfig* user = User())
    user->SetUserColorIndex(engine::SaturatingAdd(user->UserColorIndex(), step));
  ShowColor();
  if (StatisticsManager* stats = Stats()) stats->OnMAIN_PAGE_003();
  ++insCount;
  // An ad is asked for whenever the count reaches a multiple of three; counted from zero, that is
  // the 3rd, 6th and 9th colour change.
  if (insCount % 3 == 0)
    if (GameMain* g = Shell()) g->PlayInsAD();
}

void UIHall::OnStartBtnEventUp() {
  // The hall stays on screen while it fades, so a second release of the button can still arrive
  // and is ignored.
  if (leaving_) return;
  GameMain* g = Shell();
  if (g) g->PlayAudio(kStartSound);
  if (StatisticsManager* stats = Stats()) stats->OnMAIN_PAGE_001();
  LeaveForMatch();
}

// Both ways into a match end here: the guide opens and the hall fades out and closes.
void UIHall::LeaveForMatch() {
  // Set before the status changes, so whatever the switch sets off finds the hall already leaving.
  leaving_ = true;
  if (GameMain* g = Shell()) g->SwitchToGameStatus(Status::Guid);
  engine::CanvasGroup* group = canvasGroup.Get();
  engine::Ref<UIHall> self(this);
  if (!group) {
    // With no group there is nothing to fade, and no completion callback would ever close the
    // hall.
    Close();
    return;
  }
  // Stops the fading hall from taking taps meant for what lies beneath it.
  group->blocksRaycasts = false;
  engine::DOFade(*group, 0.0f, kFadeOutTime).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (UIHall* h = self.Get()) h->Close();
  });
}

// ---- events ----

void UIHall::OnUpdateGold(int64_t gold) {
  if (gold == GoldValue()) return;
  engine::Ref<UIHall> self(this);
  // Killing the old count stores where it stood, and the new one starts from there. If a count
  // from 100 to 200 is cut at 160 by an update to 300, the next runs from 160 to 300. The id is
  // this hall's own, so other tweens go on.
  engine::Tweens::Kill(GetInstanceID());
  engine::Tweens::To<int64_t>(
      this, [self]() -> int64_t { return self ? self->GoldValue() : 0; },
      [self](int64_t v) {
        UIHall* h = self.Get();
        if (!h) return;
        // Kept in memory during the count; storage is written once, when the tween is killed, and
        // not on every step.
        h->shownGold_ = v;
        SetText(h->texGold, FormatText("{0}", v));
      },
      gold, kGoldTweenTime)
      .SetEase(engine::Ease::Linear)
      .OnKill([self]() {
        if (UIHall* h = self.Get()) h->KeepShownGold();
      })
      .SetId(GetInstanceID());
}

void UIHall::OnUnLockNewSkin(int index) {
  UnlockSkinIndex = index;
  ShowBadge(kSkinButton, true);
}

void UIHall::OnUnLockNewMap(int index) {
  UnlockMapIndex = index;
  ShowBadge(kMapButton, true);
}

// The index passed is ignored, because SetBestRecord asks the map configuration for the current
// map itself.
void UIHall::OnUpdateChangeMap(int) { SetBestRecord(); }

void UIHall::OnUIPropertySkill1AD() { PropertyAD(0, true); }
void UIHall::OnUIPropertySkill2AD() { PropertyAD(1, false); }

// The index picks the property button, and first picks which of the two statistics events is sent.
// The reward callback holds the button and not the hall, so the reward depends only on that button
// still existing when the ad ends.
void UIHall::PropertyAD(size_t index, bool first) {
  GameMain* g = Shell();
  if (!g || index >= uIPropertyBtnBases.size()) return;
  engine::Ref<UIPropertyBtnBase> button = uIPropertyBtnBases[index];
  g->PlayRewardAD(
      [button, first] {
        if (StatisticsManager* stats = Stats()) first ? stats->OnMAIN_PAGE_006() : stats->OnMAIN_PAGE_007();
        if (UIPropertyBtnBase* b = button.Get()) b->ADRewardSuccessCallBack();
      },
      nullptr);
}

// ---- payout ----

void UIHall::SetEX() {
  firstHall_ = true;
  // Puts the bar at the present value at once; the animated change is left to PlayEXAnimation.
  if (const UserConfig* user = User())
    if (engine::Image* bar = imgXP.Get()) bar->SetFillAmount(XPFill(*user));
}

void UIHall::PlayGlodAnimation() {
  const UserConfig* user = User();
  GameMain* g = Shell();
  if (!user || !g) return;
  // Nothing is flown in when no round's gold is waiting (a match left from the developer panel).
  const std::optional<RoundPayout> due = RoundPayout::Pending();
  if (!due) return;
  engine::CanvasGroup* group = canvasGroup.Get();
  // The hall takes no taps until the gold is paid, so the player cannot leave between the coins
  // setting off and the payment.
  if (group) group->blocksRaycasts = false;

  ::SceneReflection* reflection = g->SceneReflection.Get();
  engine::Camera* uiCam = reflection ? reflection->Get<engine::Camera>("UICam") : nullptr;
  engine::RectTransform* from =
      uerNameIput ? static_cast<engine::RectTransform*>(&uerNameIput->GetTransform()) : nullptr;
  if (FlyGold::Ensure(uiCam) && from && GoldImag) {
    // A better rank sends more coins: rank 1 gives 14 and rank 5 gives 10. From rank 15 on the
    // count is below one and Add launches none. The coins are only for show, as the payment below
    // does not depend on them.
    FlyGold::Play(ScreenPoint(*from, uiCam), ScreenPoint(*GoldImag, uiCam), 15 - due->rank,
                  FlyGold::ItemType::jin_gold, true);
  }
  engine::Ref<engine::CanvasGroup> groupRef(group);
  MonoToolEx::Wait(*this, kPayDelay, [groupRef, id = due->round] {
    if (GameMain* shell = Shell()) shell->PlayAudio(kCoinSound);
    // Read again (the experience was paid after the coins set off), and only this round's:
    // a later round may have ended in the meantime.
    std::optional<RoundPayout> round = RoundPayout::Pending();
    if (const UserConfig* u = User(); u && round && round->round == id) round->PayGold(*u);
    // Done whether or not gold was paid; otherwise a round that no longer matches would leave the
    // hall deaf to taps.
    if (engine::CanvasGroup* cg = groupRef.Get()) cg->blocksRaycasts = true;
  });
}

void UIHall::PlayEXAnimation() {
  const UserConfig* user = User();
  if (!user) return;
  engine::Image* bar = imgXP.Get();
  // The old fill is set before PayEX changes the values, so the tween has a true starting point.
  // With 100 points needed, going from 40 to 70 moves the bar from 0.4 to 0.7.
  if (bar) bar->SetFillAmount(XPFill(*user));
  std::optional<RoundPayout> due = RoundPayout::Pending();
  const bool leveled = due && due->PayEX(*user);
  // Measured after the payment, against what the level then reached needs. After a level-up the
  // bar therefore runs straight to the new fraction, which can be lower than the old one.
  if (bar) engine::DOFillAmount(*bar, XPFill(*user), kXPFillTime).SetEase(engine::Ease::Linear);
  if (leveled) {
    if (engine::RectTransform* star = imgStar.Get()) {
      engine::DOScale(*star, 1.5f, 0.5f);
      // The star has grown by 0.5 s, holds its size until 1.0 s and is back to normal at 1.2 s;
      // without the delay both tweens would pull at the scale together.
      engine::DOScale(*star, 1.0f, 0.2f).SetDelay(1.0f);
    }
  }
  SetXPText();
}
