// Bots on the real loop: start-up, the behaviour transitions, each state's steering,
// the sensing throttle, death and the end of the match.
#include <gtest/gtest.h>

#include <cctype>

#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/match/SkiffRadar.h"
#include "game/shell/AudioConst.h"
#include "tests/game/ai/AIFixture.h"

namespace test {
namespace {

using State = SkiffAIState;

// Bots come from MakeBot, which runs one frame, so they have already started when a test takes
// over. Hold freezes a skiff in place, so that distances and bearings stay as the test set them.
// Tests force a state with GoState or wait with Frames, where one frame is 0.02 s.
struct SkiffAITest : AIFixture {};

TEST_F(SkiffAITest, StartsIdleNamedAndAlive) {
  auto* fresh = static_cast<SkiffAI*>(factory->CreatBot());
  EXPECT_EQ(fresh->AIState(), State::Idle);  // no machine yet
  fresh->InitAICfg(entry, 3);
  EXPECT_EQ(fresh->GetComponent<SkiffAI>()->shooterCollider->GetTransform().LocalScale(),
            glm::vec3(2.2f, 2.0f, 7.2f));
  EXPECT_EQ(fresh->shootterColliderScale, glm::vec3(2.2f, 2.0f, 7.2f));
  Frames(1);
  EXPECT_EQ(fresh->AIState(), State::Idle);
  ASSERT_GE(fresh->UserName.size(), 2u);
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(fresh->UserName[0]))) << fresh->UserName;
  ASSERT_TRUE(fresh->texNickName);
  EXPECT_EQ(fresh->texNickName->text, fresh->UserName);
  EXPECT_EQ(fresh->texNickName->color, fresh->uIColor.LightColor);
  EXPECT_GE(fresh->Level, 0);
  EXPECT_LE(fresh->Level, 14);
  EXPECT_EQ(fresh->status, SkiffStatus::Alive);
  EXPECT_EQ(fresh->AILevelIndex, 3);
  ASSERT_NE(fresh->botTurn(), nullptr);
  EXPECT_EQ(fresh->speed, fresh->cfg.moveStructs.speed);
}

TEST_F(SkiffAITest, IdleWandersFromPointToPoint) {
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
  Hold(*bot);
  auto* idle = StateOf<SkiffAIIdle>(*bot, State::Idle);
  const glm::vec3 first = idle->target;
  EXPECT_EQ(bot->botTurn()->target, first);
  EXPECT_LT(glm::length(first), cfg.main.currentRadius);

  Frames(5);
  EXPECT_EQ(idle->target, first);  // still on its way
  // Puts the bot on its target in place of the drive there; reaching the point is what makes Idle
  // pick the next one.
  bot->GetTransform().SetPosition(first);
  Frames(1);
  EXPECT_NE(idle->target, first);
  EXPECT_EQ(bot->botTurn()->target, idle->target);

  // The arena shrinks past the point: a new one inside it.
  idle->target = {40, 0, 0};
  cfg.main.currentRadius = 30.0f;
  Frames(1);
  EXPECT_LT(glm::length(idle->target), 30.0f);
  EXPECT_EQ(bot->AIState(), State::Idle);
}

TEST_F(SkiffAITest, SmallSwarmGoesForFoodAndBackWhenItIsGone) {
  // With 4 escorts the swarm is below this threshold of 5; the fixture's 0 keeps other bots from
  // going for food this way.
  entry.EatFoodChildCount = 5;
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 4);
  Hold(*bot);
  Frames(3);
  EXPECT_EQ(bot->AIState(), State::Idle);  // no food anywhere

  // This lies about 28.3 from the bot, beyond the ForeachFoodRadius of 20, yet it is taken when no
  // other food is there.
  FoodBase* food = GroundFood({20, 0, 20});
  Frames(1);
  EXPECT_EQ(bot->AIState(), State::EatFood);
  EXPECT_EQ(bot->TargetTrans.Get(), &food->GetGameObject());
  Frames(1);
  EXPECT_EQ(bot->botTurn()->target, food->GetTransform().Position());

  factory->FoodFactory.Recycle(food->ResPath, food);
  Frames(1);
  EXPECT_EQ(bot->AIState(), State::Idle);

  // Entering the food state with no food at all turns straight back.
  bot->stateMachine->GoState(State::EatFood);
  // No frame has run since GoState, so the way back to Idle is taken inside that call.
  EXPECT_EQ(bot->AIState(), State::Idle);
}

TEST_F(SkiffAITest, FoodStateSkipsFoodInFlightAndFoodOutOfReach) {
  entry.EatFoodChildCount = 5;
  entry.ForeachFoodRadius = 10.0f;
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 4);
  Hold(*bot);
  // At about 5 or 6 from the bot this is closer than near at 8, so only its flight rules it out;
  // far, at 30, lies outside the radius of 10.
  FoodBase* landing = factory->CreatFood({5, 0, 0}, {6, 0, 0});  // still flying
  FoodBase* far = GroundFood({0, 0, -30});
  FoodBase* near = GroundFood({0, 0, -8});
  bot->TargetTrans.Reset();
  Frames(2);
  EXPECT_EQ(bot->AIState(), State::EatFood);
  EXPECT_EQ(bot->TargetTrans.Get(), &near->GetGameObject());
  (void)landing;
  (void)far;
}

struct AttackCase {
  const char* name;
  glm::vec3 other;
  bool chased;
};

// The bot stands at the origin facing +z, with a window of 30 degrees to each side and a reach of
// 15. At 29 degrees and 12 away the player is inside; at 90 degrees or 16 away it is not.
TEST_F(SkiffAITest, ChaseStartsAfterTheDelayInsideTheBearingWindow) {
  entry.GotoAttackDelayTime = 3.0f;
  const AttackCase cases[] = {
      {"ahead", {0, 0, 12}, true},
      {"29 degrees right", {12 * 0.4848f, 0, 12 * 0.8746f}, true},
      {"to the side", {12, 0, 0}, false},
      {"out of range", {0, 0, 16}, false},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
    Hold(*bot);
    SkiffBase* player = MakeSkiff(c.other, 180, 4, 1, true);
    // 140 frames stay below the 3 s delay; the 15 after them bring 155 frames or 3.1 s, just past
    // it.
    Frames(140);  // 2.8 s in the state
    EXPECT_EQ(bot->AIState(), State::Idle);
    Frames(15);
    EXPECT_EQ(bot->AIState(), c.chased ? State::Attack : State::Idle);
    if (c.chased) {
      EXPECT_EQ(bot->TargetTrans.Get(), &player->GetGameObject());
      EXPECT_EQ(bot->botTurn()->target, player->GetTransform().Position());
    }
    DiscardSkiffs();
  }
}

TEST_F(SkiffAITest, AChasingBotIsNeverPickedThePlayerAlwaysIs) {
  SkiffBase* far = MakeSkiff({0, 0, 40}, 0, 4, 2, true);
  SkiffAI* chaser = MakeBot({0, 0, 10}, 0, 20);
  Hold(*chaser);
  chaser->TargetTrans = &far->GetGameObject();
  chaser->stateMachine->GoState(State::Attack);
  // The chaser is 10 ahead of the hunter, in reach and in its window, and the fixture's delay is
  // 0, so only its Attack state keeps it from being picked.
  SkiffAI* hunter = MakeBot({0, 0, 0}, 0, 20);
  Hold(*hunter);
  Frames(10);
  EXPECT_EQ(chaser->AIState(), State::Attack);
  EXPECT_EQ(hunter->AIState(), State::Idle);

  // The chaser cannot take up the player again, who is 30 away against a reach of 15, so it stays
  // in Idle and can be picked.
  chaser->stateMachine->GoState(State::Idle);
  Frames(2);
  EXPECT_EQ(hunter->AIState(), State::Attack);
  EXPECT_EQ(hunter->TargetTrans.Get(), &chaser->GetGameObject());

  // The player is chased even while it is itself chasing nobody in particular.
  SkiffAI* other = MakeBot({20, 0, 0}, 90, 20);
  Hold(*other);
  far->GetTransform().SetPosition({30, 0, 0});
  Frames(2);
  EXPECT_EQ(other->AIState(), State::Attack);
  EXPECT_EQ(other->TargetTrans.Get(), &far->GetGameObject());
}

// One way for a running chase to go on or end: setup changes the conditions, then the given frames
// pass before the state is compared. It is a plain function pointer, so its lambdas cannot capture
// and get what they touch as arguments.
struct ChaseEnd {
  const char* name;
  void (*setup)(AIFixture& f, SkiffAI& bot, SkiffBase& chased);
  int frames;
  State expected;
};

TEST_F(SkiffAITest, ChaseEndsAsTheRulesSay) {
  const ChaseEnd cases[] = {
      {"still chasing", [](AIFixture&, SkiffAI&, SkiffBase&) {}, 20, State::Attack},
      {"early in the match",
       [](AIFixture& f, SkiffAI& bot, SkiffBase&) {
         f.cfg.main.currentTime = 8;
         bot.AICfg.CanGotoAttackTime = 8.0f;
       },
       1, State::Idle},
      {"swarm too small", [](AIFixture&, SkiffAI& bot, SkiffBase&) { bot.AICfg.AttackChildCounts = 20.0f; },
       1, State::Idle},
      {"target destroyed", [](AIFixture&, SkiffAI&, SkiffBase& c) { c.GetGameObject().SetActive(false); }, 1,
       State::Idle},
      {"longest chase, target still ahead",
       [](AIFixture&, SkiffAI& bot, SkiffBase&) { bot.AICfg.MaxAttackTimer = 0.5f; }, 26, State::Idle},
      {"target left the window",
       [](AIFixture& f, SkiffAI& bot, SkiffBase& c) {
         // The target moves to a bearing of about 53 degrees, outside the narrowed window of 10.
         // It takes 0.1 s or 5 frames there for the bot to give up, and the food keeps EatFood
         // from turning straight back to Idle.
         bot.AICfg.RunAwayDelayTimer = 0.1f;
         bot.AICfg.RunAwayAngle = {-10.0f, 10.0f};
         c.GetTransform().SetPosition({8, 0, 6});
         f.GroundFood({-30, 0, -30});
       },
       6, State::EatFood},
      {"crowd",
       [](AIFixture& f, SkiffAI& bot, SkiffBase&) {
         // Both others now count: the chased skiff 10 ahead and the new one 8 behind lie inside
         // 12.
         StateOf<SkiffAIAttack>(bot, State::Attack)->radius = 12.0f;
         Hold(*f.MakeSkiff({0, 0, -8}, 0, 4, 3));
       },
       2, State::RunAway},
      {"overlapping big swarms", [](AIFixture&, SkiffAI& bot, SkiffBase&) { bot.OnCirclePercentageReturn(); },
       0, State::Idle},
  };
  for (const ChaseEnd& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared by all cases, so it is put back after the one that sets it to 8.
    cfg.main.currentTime = 50;
    SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
    SkiffAI* chased = MakeBot({0, 0, 10}, 0, 4);
    Hold(*bot);
    Hold(*chased);
    bot->TargetTrans = &chased->GetGameObject();
    bot->stateMachine->GoState(State::Attack);
    ASSERT_EQ(bot->AIState(), State::Attack);
    bot->AICfg.GotoAttackDelayTime = 100.0f;  // once it gives up, it does not take the chase up again
    c.setup(*this, *bot, *chased);
    Frames(c.frames);
    EXPECT_EQ(bot->AIState(), c.expected);
    if (c.expected == State::Attack) {
      EXPECT_EQ(bot->botTurn()->target, chased->GetTransform().Position());
    } else {
      EXPECT_NE(bot->TargetTrans.Get(), &chased->GetGameObject());
    }
    DiscardSkiffs();
  }
}

TEST_F(SkiffAITest, FleesBehindThenGoesForFood) {
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
  Hold(*bot);
  FoodBase* food = GroundFood({30, 0, 30});
  // MakeBot's frame may have moved the bot. With the pose back at the origin and no rotation,
  // behind is exactly -z and the point to flee to has z equal to minus the radius.
  bot->GetTransform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
  bot->stateMachine->GoState(State::RunAway);
  auto* run = StateOf<SkiffAIRunAway>(*bot, State::RunAway);
  EXPECT_NEAR(run->target.z, -cfg.main.currentRadius, 1e-4f);  // a whole radius behind it
  EXPECT_EQ(bot->botTurn()->target, run->target);

  Frames(1);  // that point lies on the edge: a new one inside the arena
  EXPECT_LT(glm::length(run->target), cfg.main.currentRadius);
  EXPECT_EQ(bot->AIState(), State::RunAway);
  bot->GetTransform().SetPosition(run->target);
  Frames(1);
  EXPECT_EQ(bot->AIState(), State::EatFood);
  EXPECT_EQ(bot->TargetTrans.Get(), &food->GetGameObject());
}

// Counts the sensing passes that saw another skiff.
struct CountingIdle : SkiffAIIdle {
  using SkiffAIIdle::SkiffAIIdle;
  int stays = 0;
  void OnSkiffStay(SkiffBase& s) override {
    ++stays;
    SkiffAIIdle::OnSkiffStay(s);
  }
};

TEST_F(SkiffAITest, SensingRunsAtMostOncePerInterval) {
  entry.GotoAttackDelayTime = 1000.0f;
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
  Hold(*bot);
  Hold(*MakeSkiff({0, 0, -6}, 0, 4, 1));
  // A local object that the machine holds by pointer, so it is removed again at the end before it
  // goes out of scope. The real Idle state has to leave first, as both use the same id.
  CountingIdle probe(bot, State::Idle);
  bot->stateMachine->RemoveState(State::Idle);
  bot->stateMachine->AddState(&probe);
  bot->stateMachine->GoState(State::EatFood);  // no food: straight back into the probe
  ASSERT_EQ(bot->stateMachine->CurState(), &probe);

  app.Frame(0.1f);  // five physics steps at one moment of real time
  EXPECT_EQ(probe.stays, 1);
  Frames(3);  // one step per 0.02 s of real time
  // The throttle goes by real time: 1 pass from the long frame plus 3 from frames 0.02 s apart.
  EXPECT_EQ(probe.stays, 4);
  EXPECT_TRUE(probe.IsListed(*factory->skiffPoolList.back().Get()));
  bot->stateMachine->RemoveState(State::Idle);
}

TEST_F(SkiffAITest, DeathSoundsOnlyForThePlayersKills) {
  struct Case {
    bool byPlayer;
    int sounds;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.byPlayer);
    SkiffAI* bot = MakeBot({0, 0, 0}, 0, 0);
    SkiffBase* killer = MakeSkiff({20, 0, 0}, 0, 4, 1, c.byPlayer);
    // Cleared after both skiffs exist, so that only what the death triggers is counted.
    sounds.clear();
    haptics = 0;
    // The count runs on from case to case, so the check is against its value before this death.
    const int dead = factory->deadBotCount;
    bot->OnBeDestroy(killer, killer->UserName);
    EXPECT_EQ(Count(AudioConst::AIDead), c.sounds);
    EXPECT_EQ(haptics, c.sounds);
    EXPECT_EQ(bot->AIState(), State::Idle);
    EXPECT_EQ(bot->stateMachine, nullptr);
    EXPECT_EQ(bot->skiffRadar, nullptr);
    EXPECT_EQ(bot->botTurn(), nullptr);
    EXPECT_FALSE(bot->GetGameObject().ActiveSelf());
    EXPECT_EQ(factory->deadBotCount, dead + 1);
    EXPECT_EQ(killer->KillNum, 1);
    Frames(2);  // a dead bot stays out
    EXPECT_FALSE(bot->GetGameObject().ActiveSelf());
  }
}

TEST_F(SkiffAITest, AHitWithEscortsLeftIsNotADeath) {
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 2);
  bot->OnBeDestroy(nullptr, "");
  EXPECT_TRUE(bot->GetGameObject().ActiveSelf());
  EXPECT_NE(bot->stateMachine, nullptr);
  EXPECT_EQ(factory->deadBotCount, 0);
}

TEST_F(SkiffAITest, MatchEndStopsDecidingAndSteeringAndClosesTheRadar) {
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
  bot->skiffRadar = std::make_unique<SkiffRadar>(bot);
  auto* idle = StateOf<SkiffAIIdle>(*bot, State::Idle);
  Hooks().SwitchStatus(GameStatus::OverLoading);
  EXPECT_EQ(bot->skiffRadar, nullptr);
  // Taken after the switch, so any change below would come from a bot still deciding.
  const glm::vec3 aim = idle->target;
  const float yaw = bot->GetTransform().EulerAngles().y;
  bot->GetTransform().SetPosition(aim);  // would pick a new point while deciding
  Frames(5);
  EXPECT_EQ(idle->target, aim);
  EXPECT_FLOAT_EQ(bot->GetTransform().EulerAngles().y, yaw);
  EXPECT_EQ(bot->AIState(), State::Idle);
}

}  // namespace
}  // namespace test
