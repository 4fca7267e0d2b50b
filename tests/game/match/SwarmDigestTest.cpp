// Every pose of a few swarms after 210 fixed steps, folded into one number: any change to
// the formation arithmetic, to the order escorts are stepped in or to how their poses reach
// their transforms shows up here, down to the last bit.
#include <bit>
#include <cmath>
#include <cstdint>

#include "match/SkiffChild.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using SwarmDigest = MatchFixture;

struct Fold {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  void Add(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 1099511628211ull;
  }
  void Add(const glm::vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const glm::quat& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
};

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
  Fold fold;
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
      for (SkiffBase* s : skiffs) fold.Add(s->skiffChildrenList.back()->GetTransform().Position());
    }
  }
  for (SkiffBase* s : skiffs) {
    fold.Add(s->GetTransform().Position());
    fold.Add(s->GetTransform().Rotation());
    for (SkiffChild* c : s->skiffChildrenList) {
      fold.Add(c->GetTransform().Position());
      fold.Add(c->GetTransform().Rotation());
    }
  }
  EXPECT_EQ(fold.h, 5619366325578691439ull);
}

// Coins on the ground spin and falling ones land: their poses after 210 steps.
TEST_F(SwarmDigest, FoodPosesAfter210StepsAreBitForBitTheSame) {
  std::vector<FoodBase*> food;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i) * 3.0f - 18.0f;
    food.push_back(factory->CreatFood({x, 2.0f, 5.0f}, {x + 1.0f, 0.0f, 6.0f}));
  }
  Fold fold;
  for (int step = 0; step < 210; ++step) {
    app.Frame();
    if (step % 70 == 0) food[static_cast<size_t>(step / 70)]->GetTransform().Rotate({0, 20.0f, 0});
  }
  for (FoodBase* f : food) {
    for (const engine::Transform* t : {&f->GetTransform(), f->GetTransform().GetChild(0)}) {
      fold.Add(t->Position());
      fold.Add(t->Rotation());
      fold.Add(t->LossyScale());
    }
  }
  EXPECT_EQ(fold.h, 7615884600368335300ull);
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
  Fold fold;
  for (int step = 0; step < 240; ++step) {
    if (step % 6 == 0) {
      SkiffBase* from = skiffs[static_cast<size_t>(step / 6 % 4)];
      SkiffBase* to = skiffs[static_cast<size_t>((step / 6 + 1 + step / 24) % 4)];
      TargetTransform t = to->OnGetTransform();
      if (from != to && t.Target) from->ShotBullet(t, from->GetTransform().Position());
    }
    app.Frame();
    if (step % 10 != 9) continue;
    for (auto& ref : factory->BulletBaseFactory.ActiveList) {
      if (BulletBase* b = ref.Get())
        fold.Add(b->GetTransform().Position()), fold.Add(b->GetTransform().Rotation());
    }
    for (auto& ref : factory->FoodFactory.ActiveList) {
      FoodBase* f = ref.Get();
      if (!f) continue;
      fold.Add(f->GetTransform().Position());
      fold.Add(f->GetTransform().LossyScale());
      fold.Add(f->Coin->Rotation());
      fold.Add(static_cast<float>(f->foodStatus));
    }
  }
  for (SkiffBase* s : skiffs) {
    fold.Add(static_cast<float>(s->childAirPlaneCount()));
    fold.Add(static_cast<float>(s->DeadNum));
  }
  fold.Add(static_cast<float>(factory->FoodFactory.ActiveList.size()));
  fold.Add(static_cast<float>(factory->BulletBaseFactory.ActiveList.size()));
  fold.Add(static_cast<float>(sounds.size()));
  EXPECT_EQ(fold.h, 5813047277746446549ull);
}

}  // namespace
}  // namespace test
