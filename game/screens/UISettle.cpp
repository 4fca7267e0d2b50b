/*
 * Shows the stored result of the round and lets a video raise its payout. Start reads the pending
 * RoundPayout, picks the defeat panel for a rank above 0 and the victory panel otherwise, and
 * fills in the kills, score and coin texts. Continue leaves at once, while the triple button first
 * writes its multiplier into the stored round when the reward arrives. Both end in Leave, where
 * left_ lets the switch to Over happen only once.
 */
#include "game/screens/UISettle.h"

#include <algorithm>
#include <optional>

#include "engine/core/Saturating.h"
#include "engine/render/Renderer.h"
#include "game/config/MapConfig.h"
#include "game/config/RoundPayout.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/TextFormat.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/GameMain.h"

using TarvoBasic::Common::FormatText;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

}  // namespace

void UISettle::OnEnable() {
  // Back to 1, so that a kVideoFactor set after an earlier round does not carry over.
  if (GameMain* game = GameMain::Ins(); game && game->UserCfg) game->UserCfg->GoldMutiply = 1;
}

// The round was ranked and its rewards stored when the match ended; this shows them and
// pays the first of them, the difficulty level and the map's best record.
void UISettle::Start() {
  Show(vicPanel, false);
  Show(failPanel, false);
  GameMain* game = GameMain::Ins();
  UserConfig* user = game ? game->UserCfg : nullptr;
  std::optional<RoundPayout> round = user ? RoundPayout::Pending() : std::nullopt;
  // With no pending round both panels stay hidden and the texts keep their content.
  if (!round) return;
  const int r = round->rank;
  rank_ = r;

  if (killTex) killTex->SetText("击杀 " + std::to_string(round->kills));
  if (rankTex) rankTex->SetText("数量 " + std::to_string(round->score));

  // Ranks count from 0, so 0 is the win and 1 is second place.
  if (r > 0) {
    Show(failPanel, true);
    // A survivor who did not win sees the place reached; a player who was shot down sees FailImage
    // instead of the text.
    if (round->survived) {
      Show(soulPar, false);
      CreatModel();
      if (FailText) {
        FailText->GetGameObject().SetActive(true);
        // rank 2 reads "3rd"; the clamp makes rank 12 read "10th" and keeps the index inside
        // thStrs.
        FailText->SetText(FormatText(kRankFormat, thStrs[static_cast<size_t>(std::clamp(r, 0, 9))]));
      }
      Show(FailImage, false);
    } else {
      CreatModel();
      if (FailText) FailText->GetGameObject().SetActive(false);
      Show(FailImage, true);
    }
    if (continueBtnImg) continueBtnImg->sprite = failSprite;
    ChangePressSprite(failPSprite);
    if (animator) animator->Play("Fail");
  } else {
    Show(vicPanel, true);
    if (continueBtnImg) continueBtnImg->sprite = vicSprite;
    ChangePressSprite(vicPSprite);
    // game cannot be null here: without it there is no user, hence no round, and Start has already
    // returned.
    game->PlayAudio(kWinSound);
    if (animator) animator->Play("Vic");
  }
  round->PayLevel(*user, game->mapConfig);
  user->CurrentRankIndex = r;
  user->CurrentKillNum = round->kills;
  if (coinTex) coinTex->SetText(FormatText(kCoinFormat, round->gold));
  // 50 gold shows as 150, and a huge amount stops at the type's limit instead of overflowing. The
  // 3 has to stay equal to kVideoFactor, or the text and the stored multiplier disagree.
  if (coinTexx3) coinTexx3->SetText(FormatText(kCoinFormat, engine::SaturatingMul<int64_t>(3, round->gold)));
}

// Puts the player's current skin under failModelParent, resets its local transform and gives its
// renderers the grey material, if one is set, and the UI layer.
void UISettle::CreatModel() {
  GameMain* game = GameMain::Ins();
  if (!game || !game->SkiffCfg || !failModelParent) return;
  engine::GameObject* model =
      game->CreateSceneObjectPath(game->SkiffCfg->GetSkinPath(), failModelParent.Get());
  if (!model) return;
  engine::Transform& t = model->GetTransform();
  t.SetLocalScale(glm::vec3(0.9f));
  t.SetLocalPosition({0.0f, 0.0f, 0.0f});
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  for (engine::Renderer* r : model->GetComponentsInChildren<engine::Renderer>()) {
    if (modelGray) r->SetSharedMaterial(modelGray);
    r->GetGameObject().SetLayer(kUiLayer);
  }
}

// Relies on the order of M_Buttons: the first button gets the pressed look, so reordering the list
// moves it to another one.
void UISettle::ChangePressSprite(engine::SpriteRef sprite) {
  engine::Button* button = M_Buttons.empty() ? nullptr : M_Buttons[0].Get();
  if (button) button->spriteState.pressed = std::move(sprite);
}

void UISettle::Leave() {
  if (left_) return;
  left_ = true;
  if (GameMain* game = GameMain::Ins()) game->SwitchToGameStatus(SBGameStatus::GameStatus::Over);
  Close();
}

void UISettle::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  GameMain* game = GameMain::Ins();
  if (buttonName == kContinue) {
    if (game && game->StatisticsManager) game->StatisticsManager->OnEND_PAGE_2();
    Leave();
  } else if (buttonName == kTriple) {
    if (!game) return;
    if (game->StatisticsManager) game->StatisticsManager->OnEND_PAGE_1();
    engine::Ref<UISettle> self(this);
    game->PlayRewardAD(
        [self] {
          UISettle* s = self.Get();
          // The reward can arrive after Continue was pressed or the screen has gone; the stored
          // round then stays as it was.
          if (!s || s->left_) return;
          if (GameMain* g = GameMain::Ins(); g && g->UserCfg) g->UserCfg->GoldMutiply = kVideoFactor;
          if (std::optional<RoundPayout> round = RoundPayout::Pending()) {
            round->multiplier = kVideoFactor;
            // round is a local copy, so the multiplier counts only once stored, and that must
            // happen before Leave switches the game on.
            round->Store();
          }
          s->Leave();
        },
        nullptr);
  }
}
