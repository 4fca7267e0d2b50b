// Every pose of a few swarms after 210 fixed steps, folded into one number: any change to
// the formation arithmetic, to the order escorts are stepped in or to how their poses reach
// their transforms shows up here, down to the last bit. The rule tests guard each rule; these
// catch what slips past them.
//
// Golden values: each test pins a digest here and keeps the values it folds, named by step,
// object and field, in golden/<suite>.<test>.trace; a failure names the first step, object and
// field that moved. To accept a change that is meant:
//   SKIFFS_GOLDEN_WRITE=1 build/test/tests/game_tests --gtest_filter='SwarmDigest.*'
// rewrites the traces, and each failure then names the digest to pin in place of the old one.
#include <cmath>
#include <cstdint>
#include <string>

#include "game/match/SkiffChild.h"
#include "tests/game/match/GoldenTrace.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using SwarmDigest = MatchFixture;

std::string Named(const char* kind, size_t i) { return kind + (" " + std::to_string(i)); }
std::string Escort(size_t skiff, size_t i) { return Named("skiff", skiff) + Named(" escort", i); }

// Swarms far enough apart that no trigger of one meets another's craft: the poses depend on
// the formation alone, and on escorts joining, leaving and being placed from outside.
TEST_F(SwarmDigest, PosesAfter210StepsAreBitForBitTheSame) {
  std::vector<SkiffBase*> skiffs;
  for (int i = 0; i < 3; ++i) {
    skiffs.push_back(MakeSkiff({-30.0f + 30.0f * static_cast<float>(i), 0, 0}, 40.0f * static_cast<float>(i),
                               37 + 10 * i, i));
    skiffs.back()->status = SkiffStatus::Alive;
    skiffs.back()->cfg.moveStructs.speed = 1.0f;
  }
  GoldenTrace trace;
  for (int step = 0; step < 210; ++step) {
    app.Frame();
    for (SkiffBase* s : skiffs) s->GetTransform().Rotate(glm::vec3(0, 1, 0), 1.5f, engine::Space::World);
    if (step % 50 == 10) {
      for (SkiffBase* s : skiffs) {
        s->skiffChildrenList[5]->OnBeDestroy(nullptr, "");  // the ones behind move up a slot
        s->AddSkiffChild();
        s->skiffChildrenList[2]->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
      }
    }
    if (step % 30 == 0) {  // reads between steps take nothing away from the next step
      for (size_t i = 0; i < skiffs.size(); ++i) {
        const auto& escorts = skiffs[i]->skiffChildrenList;
        trace.Add(step + 1, Escort(i, escorts.size() - 1), "position",
                  escorts.back()->GetTransform().Position());
      }
    }
  }
  for (size_t i = 0; i < skiffs.size(); ++i) {
    const engine::Transform& lead = skiffs[i]->GetTransform();
    trace.Add(210, Named("skiff", i), "position", lead.Position());
    trace.Add(210, Named("skiff", i), "rotation", lead.Rotation());
    for (size_t e = 0; e < skiffs[i]->skiffChildrenList.size(); ++e) {
      const engine::Transform& t = skiffs[i]->skiffChildrenList[e]->GetTransform();
      trace.Add(210, Escort(i, e), "position", t.Position());
      trace.Add(210, Escort(i, e), "rotation", t.Rotation());
    }
  }
  EXPECT_TRUE(MatchesGolden(trace, 5619366325578691439ull));
}

// Coins on the ground spin and falling ones land: their poses after 210 steps.
TEST_F(SwarmDigest, FoodPosesAfter210StepsAreBitForBitTheSame) {
  std::vector<FoodBase*> food;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i) * 3.0f - 18.0f;
    food.push_back(factory->CreatFood({x, 2.0f, 5.0f}, {x + 1.0f, 0.0f, 6.0f}));
  }
  GoldenTrace trace;
  for (int step = 0; step < 210; ++step) {
    app.Frame();
    if (step % 70 == 0) food[static_cast<size_t>(step / 70)]->GetTransform().Rotate({0, 20.0f, 0});
  }
  for (size_t i = 0; i < food.size(); ++i) {
    for (const engine::Transform* t : {&food[i]->GetTransform(), food[i]->GetTransform().GetChild(0)}) {
      const std::string object = Named("food", i) + (t == &food[i]->GetTransform() ? "" : " coin");
      trace.Add(210, object, "position", t->Position());
      trace.Add(210, object, "rotation", t->Rotation());
      trace.Add(210, object, "scale", t->LossyScale());
    }
  }
  EXPECT_TRUE(MatchesGolden(trace, 7615884600368335300ull));
}

// Bullets homing on escorts and on a bare lead, coins dropped by the hits and eaten by the
// swarms they fall among: every live bullet's and coin's pose every 10 steps, and who was
// hit, after 240 steps.
TEST_F(SwarmDigest, LiveBulletsAndFoodAfter240StepsAreBitForBitTheSame) {
  std::vector<SkiffBase*> skiffs;
  for (int i = 0; i < 4; ++i) {
    const float a = static_cast<float>(i) * 1.5707964f;
    skiffs.push_back(MakeSkiff({9.0f * std::cos(a), 0, 9.0f * std::sin(a)}, 90.0f * static_cast<float>(i),
                               i == 3 ? 0 : 12 + 4 * i, i));
    skiffs.back()->status = SkiffStatus::Alive;
    skiffs.back()->cfg.moveStructs.speed = 0.5f;
    skiffs.back()->shootCD = 1e9f;  // only the bullets fired below...
    skiffs.back()->SetScore();      // ...from the first step on
  }
  for (int i = 0; i < 20; ++i) {
    const float x = static_cast<float>(i % 5) * 2.0f - 4.0f, z = static_cast<float>(i / 5) * 2.0f - 4.0f;
    factory->CreatFood({x, 2.0f, z}, {x + 0.5f, cfg.main.foodY, z - 0.5f});
  }
  GoldenTrace trace;
  for (int step = 0; step < 240; ++step) {
    if (step % 6 == 0) {
      SkiffBase* from = skiffs[static_cast<size_t>(step / 6 % 4)];
      SkiffBase* to = skiffs[static_cast<size_t>((step / 6 + 1 + step / 24) % 4)];
      TargetTransform t = to->OnGetTransform();
      if (from != to && t.Target) from->ShotBullet(t, from->GetTransform().Position());
    }
    app.Frame();
    if (step % 10 != 9) continue;
    const auto& bullets = factory->BulletBaseFactory.ActiveList;
    for (size_t i = 0; i < bullets.size(); ++i) {
      if (BulletBase* b = bullets[i].Get()) {
        trace.Add(step + 1, Named("bullet", i), "position", b->GetTransform().Position());
        trace.Add(step + 1, Named("bullet", i), "rotation", b->GetTransform().Rotation());
      }
    }
    const auto& coins = factory->FoodFactory.ActiveList;
    for (size_t i = 0; i < coins.size(); ++i) {
      FoodBase* f = coins[i].Get();
      if (!f) continue;
      trace.Add(step + 1, Named("food", i), "position", f->GetTransform().Position());
      trace.Add(step + 1, Named("food", i), "scale", f->GetTransform().LossyScale());
      trace.Add(step + 1, Named("food", i), "coin rotation", f->Coin->Rotation());
      trace.Add(step + 1, Named("food", i), "status", static_cast<float>(f->foodStatus));
    }
  }
  for (size_t i = 0; i < skiffs.size(); ++i) {
    trace.Add(240, Named("skiff", i), "escorts", static_cast<float>(skiffs[i]->childAirPlaneCount()));
    trace.Add(240, Named("skiff", i), "destroyed", static_cast<float>(skiffs[i]->DeadNum));
  }
  trace.Add(240, "match", "food", static_cast<float>(factory->FoodFactory.ActiveList.size()));
  trace.Add(240, "match", "bullets", static_cast<float>(factory->BulletBaseFactory.ActiveList.size()));
  trace.Add(240, "match", "sounds", static_cast<float>(sounds.size()));
  EXPECT_TRUE(MatchesGolden(trace, 5813047277746446549ull));
}

}  // namespace
}  // namespace test
