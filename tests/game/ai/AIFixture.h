// Bots on the real loop: the match fixture with the skiff templates carrying their
// player and bot components, and helpers that make a bot with a chosen difficulty
// entry, hold a skiff still, and place food.
#pragma once

#include <gtest/gtest.h>

#include "content/Sprites.h"
#include "content/templates/MatchSkiffs.h"
#include "content/templates/UIRadar.h"
#include "game/ai/SkiffAI.h"
#include "game/ai/SkiffAIStates.h"
#include "game/match/BotTurn.h"
#include "game/match/FoodBase.h"
#include "tests/game/match/MatchFixture.h"

namespace test {

struct AIFixture : MatchFixture {
  SkiffAIConfigStruct entry;  // the difficulty entry new bots get

  void SetUp() override {
    MatchFixture::SetUp();
    content::RegisterMatchSkiffs(cfg.skiff);
    content::RegisterUIRadarTemplate();
    content::RegisterSprites(content::ContentDir());
    // Thresholds that keep each test's bot in the state under test unless it acts.
    entry.CanGotoAttackTime = 0.0f;
    entry.GotoAttackDelayTime = 0.0f;
    entry.ForeachAttackRadius = 15.0f;
    entry.ForeachAttackAngle = {-30.0f, 30.0f};
    entry.RunAwayAngle = {-60.0f, 60.0f};
    entry.RunAwayDelayTimer = 100.0f;
    entry.MaxAttackTimer = 100.0f;
    entry.AttackChildCounts = 0.0f;
    entry.ForeachFoodRadius = 20.0f;
    entry.EatFoodChildCount = 0;
    entry.RunRadius = 0.0f;
    entry.RangeSkill = {3.0f, 8.0f, 0, ""};
    entry.FireSkill = {6.0f, 10.0f, 0, ""};
    cfg.main.currentTime = 50;
  }

  void TearDown() override {
    MatchFixture::TearDown();
    // The templates are process-wide: later tests get plain lead craft again.
    content::SetSkiffComponentMaker(cfg.skiff.PlayerPath, nullptr);
    content::SetSkiffComponentMaker(cfg.skiff.AIPath, nullptr);
  }

  // A started bot (one frame has run) at `pos` facing `yaw`.
  SkiffAI* MakeBot(glm::vec3 pos, float yaw, int escorts) {
    auto* bot = static_cast<SkiffAI*>(MakeSkiff(pos, yaw, escorts));
    bot->InitAICfg(entry, 0);
    Frames(1);
    return bot;
  }

  // Keeps a skiff where it is: no forward motion, no chase boost, no turning.
  static void Hold(SkiffBase& s) {
    s.cfg.moveStructs.speed = 0.0f;
    s.cfg.moveStructs.chaseSpeed = 0.0f;
    s.speed = 0.0f;
    if (auto* bot = dynamic_cast<SkiffAI*>(&s); bot && bot->botTurn())
      bot->botTurn()->shipMovecfg.turnSpeed = 0.0f;
  }

  // A food lying on the ground at `pos`.
  FoodBase* GroundFood(glm::vec3 pos) {
    FoodBase* f = factory->CreatFood(pos, pos);
    f->foodStatus = FoodBase::FoodStatus::OnGround;
    return f;
  }

  // Takes every skiff out of the scene, so the next case starts from an empty arena
  // (sensing also sees destroyed skiffs that are still in the list).
  void DiscardSkiffs() {
    for (auto& ref : factory->skiffPoolList) {
      if (SkiffBase* s = ref.Get()) {
        s->CloseAllComponet();
        engine::Destroy(&s->GetGameObject());
      }
    }
    factory->skiffPoolList.clear();
    Frames(1);
  }

  template <class T>
  static T* StateOf(SkiffAI& bot, SkiffAIState id) {
    return static_cast<T*>(bot.State(id));
  }
};

}  // namespace test
