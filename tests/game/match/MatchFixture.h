// Shared set-up of the match tests: the authored configuration, the match templates, a
// headless app stepping once per frame, a factory and a driver that advances live food
// and bullets each fixed step as the match world does. Sounds and haptic pulses are
// journalled; status changes go through the default switch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ConfigData.h"
#include "content/templates/MatchTemplates.h"
#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/core/EventDispatch.h"
#include "game/match/FactoryMgr.h"
#include "game/match/MatchContext.h"

namespace test {

class LiveStepper : public engine::Behaviour {
 public:
  FactoryMgr* factory = nullptr;
  void FixedUpdate() override {
    if (factory) factory->FixedUpdateLive();
  }
};

struct MatchFixture : ::testing::Test {
  using GameStatus = SBGameStatus::GameStatus;

  std::vector<std::string> sounds;
  int haptics = 0;
  content::ConfigData cfg;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  std::unique_ptr<MatchContext> match;
  std::unique_ptr<FactoryMgr> factory;

  MatchHooks& Hooks() { return match->hooks; }

  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    ASSERT_EQ(content::LoadConfigData(content::DataDir(), cfg), "");
    engine::Random::InitState(7);
    match = std::make_unique<MatchContext>();
    Hooks().SkiffCfg = &cfg.skiff;
    Hooks().mainCfg = &cfg.main;
    Hooks().shopSkillCfg = &cfg.shopSkill;
    Hooks().UserCfg = &cfg.user;
    Hooks().SkiffAICfg = &cfg.ai;
    Hooks().PlayAudio = [this](const std::string& key) { sounds.push_back(key); };
    Hooks().Haptic = [this] { ++haptics; };
    Hooks().Status = GameStatus::Play;
    cfg.main.currentRadius = 50.0f;
    content::RegisterMatchTemplates(cfg.skiff, cfg.map);
    // Plain lead craft, whatever an earlier test (RegisterAll, the bot tests) put on the skiff templates.
    content::SetSkiffComponentMaker(cfg.skiff.PlayerPath, nullptr);
    content::SetSkiffComponentMaker(cfg.skiff.AIPath, nullptr);
    factory = std::make_unique<FactoryMgr>(*match);
    engine::GameObject::Create("Stepper")->AddComponent<LiveStepper>()->factory = factory.get();
  }

  void TearDown() override {
    if (factory) factory->ClearAll();
    app.Frame();
    factory.reset();
    match.reset();
    EventDispatchSync::EventDispatch::Clear();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }

  // A skiff at `pos` facing `yaw` degrees with `escorts` escorts, coloured `color`.
  SkiffBase* MakeSkiff(glm::vec3 pos, float yaw, int escorts, int color = 0, bool player = false) {
    SkiffBase* s = player ? factory->CreatPlayer() : factory->CreatBot();
    s->IsPlayer = player;
    s->GetTransform().SetPosition(pos);
    s->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    s->SetSkinMaterials(0, color);
    s->SpwnAirChilds(escorts);
    return s;
  }

  int Count(const std::string& sound) const {
    int n = 0;
    for (auto& s : sounds) n += s == sound;
    return n;
  }
};

}  // namespace test
