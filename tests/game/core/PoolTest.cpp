// Pools, pool managers, the pooled component factory and the scene singleton.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/object/GameObject.h"
#include "game/core/MonoFactoryBase.h"
#include "game/core/MonoSingletion.h"
#include "game/core/ObjectPool.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletion.h"
#include "tests/game/core/CoreTestSupport.h"

using TarvoBasic::Common::ObjectPool;
using TarvoBasic::Common::PoolManager;

namespace {

// Values are handed out and given back through a single pool, a set of pools by key, and a factory
// that pools components made from templates. Lambdas stand in as creators and destroyers and
// record each call, so the tests can check the order in which values leave and which ones are
// destroyed. The factory tests use the frame loop because ordinary destruction takes effect only
// when a frame runs. The last tests check that both singletons yield one instance and when Init
// runs.
TEST(ObjectPool, QueueLimitCreatorAndDestroyer) {
  ObjectPool<int*> bare(nullptr, nullptr);
  EXPECT_EQ(bare.Get(), nullptr);
  // With neither a value nor a creator, the callback still runs before GetAsync returns, carrying
  // the empty value.
  bool called = false;
  bare.GetAsync([&](int* v) {
    called = true;
    EXPECT_EQ(v, nullptr);
  });
  EXPECT_TRUE(called);

  int x1 = 1, x2 = 2, x3 = 3;
  std::vector<int*> destroyed;
  ObjectPool<int*> pool(nullptr, [&](int* v) { destroyed.push_back(v); });
  // The limit counts idle values: x1 and x2 fill the queue, so x3 goes straight to the destroyer.
  pool.SetMaxLimit(2);
  pool.Add(&x1);
  pool.Add(&x2);
  pool.Add(&x3);
  EXPECT_EQ(destroyed, (std::vector<int*>{&x3}));
  EXPECT_EQ(pool.Get(), &x1);  // oldest first
  pool.Add(&x3);
  pool.Clear();
  // Get took x1, leaving x2 and then the re-added x3. Clear destroys them in queue order, after
  // the x3 already recorded above.
  EXPECT_EQ(destroyed, (std::vector<int*>{&x3, &x2, &x3}));
  EXPECT_EQ(pool.Count(), 0u);
}

TEST(ObjectPool, CreatorThatAnswersLaterYieldsNothingNow) {
  std::function<void(int)> pending;
  ObjectPool<int> pool([&](ObjectPool<int>::Callback cb) { pending = cb; }, nullptr);
  // The creator only stores its callback, so Create has nothing to return but the default int.
  EXPECT_EQ(pool.Create(), 0);
  pending(42);  // the late answer lands in memory that is still alive (checked by ASan)
  int got = 0;
  pool.GetAsync([&](int v) { got = v; });
  pending(7);
  // The late 42 was not pooled. Had it been, GetAsync would have returned it at once and 7 would
  // never have reached got.
  EXPECT_EQ(got, 7);
}

TEST(PoolManager, PoolsPerKeyWithTheLimitOfTheirMaking) {
  PoolManager<std::string, int> bare(nullptr, nullptr);
  EXPECT_EQ(bare.Get("a"), 0);
  EXPECT_EQ(bare.PoolCount(), 0u);  // no creator: no pool made
  bare.Add("a", 5);
  EXPECT_EQ(bare.PoolCount(), 1u);
  EXPECT_EQ(bare.Get("a"), 5);

  std::vector<std::string> destroyed;
  int made = 0;
  PoolManager<std::string, int> m(
      [&](const std::string&, auto cb) { cb(++made); },
      [&](const std::string& k, int v) { destroyed.push_back(k + std::to_string(v)); });
  m.SetMaxLimit(1);
  EXPECT_EQ(m.Get("a"), 1);  // made by the creator
  // A pool takes the limit in force when it is made. "a" was made under 1, so 10 fits and 11 is
  // destroyed, while "b" is made under 3 and keeps both.
  m.SetMaxLimit(3);          // "a" keeps its limit of 1
  m.Add("a", 10);
  m.Add("a", 11);
  m.Add("b", 20);
  m.Add("b", 21);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a11"}));
  m.Clear("a");
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a11", "a10"}));
  m.ClearAll();
  // The two from "a" plus b20 and b21.
  EXPECT_EQ(destroyed.size(), 4u);
  EXPECT_EQ(m.PoolCount(), 0u);
}

struct Bullet : engine::Behaviour {
  std::string ResPath;
};

// Registers one template with a Bullet and one without. Template registration outlives a test, so
// TearDown clears it.
struct Factory : coretest::LoopFixture {
  void SetUp() override {
    engine::Templates::Register("Test/Bullet", [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Bullet", parent);
      go->AddComponent<Bullet>();
      return go;
    });
    engine::Templates::Register(
        "Test/Plain", [](engine::Transform* parent) { return engine::GameObject::Create("Plain", parent); });
  }
  void TearDown() override { engine::Templates::Clear(); }
};

TEST_F(Factory, SpawnRecycleAndSpawnAgainReusesTheObject) {
  MonoFactoryBase<Bullet> f;
  Bullet* b = f.SpawnObject("Test/Bullet", false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ResPath, "Test/Bullet");
  EXPECT_FALSE(b->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.ActiveList.size(), 1u);

  f.Recycle(b->ResPath, b);
  EXPECT_TRUE(f.ObjectList.empty());
  EXPECT_TRUE(f.ActiveList.empty());
  EXPECT_FALSE(b->GetGameObject().ActiveSelf());
  // Wiped so that the check after the next spawn proves ResPath is written on reuse too, not only
  // on creation.
  b->ResPath.clear();

  Bullet* again = f.SpawnObject("Test/Bullet", glm::vec3(1, 2, 3));
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->ResPath, "Test/Bullet");
  EXPECT_TRUE(again->GetGameObject().ActiveSelf());
  EXPECT_EQ(again->GetTransform().Position(), glm::vec3(1, 2, 3));

  test::LogCapture logs;
  EXPECT_EQ(f.SpawnObject("Test/Plain", true), nullptr);    // template without the component
  EXPECT_EQ(f.SpawnObject("Test/Missing", true), nullptr);  // no template
  // Only the reused bullet is listed, so the two failed spawns left no entry behind.
  EXPECT_EQ(f.ObjectList.size(), 1u);
}

TEST_F(Factory, KeepsAtMostAThousandIdlePerKeyAndClearAllDestroysEverything) {
  MonoFactoryBase<Bullet> f;
  // Refs read empty once their object is destroyed, which is what the checks below rely on.
  std::vector<engine::Ref<Bullet>> all;
  for (int i = 0; i < 1001; ++i) all.emplace_back(f.SpawnObject("Test/Bullet", true));
  // All 1001 are out at the same time, so they are distinct objects and giving them back overruns
  // the limit by one.
  for (auto& r : all) f.Recycle("Test/Bullet", r.Get());
  app.Frame();
  EXPECT_FALSE(all.back());  // the 1001st given back was destroyed
  EXPECT_TRUE(all.front());

  Bullet* out = f.SpawnObject("Test/Bullet", true);
  // The idle object given back first is reused first. It is in use when ClearAll runs, so the
  // final loop covers handed-out objects as well as idle ones.
  EXPECT_EQ(out, all.front().Get());
  f.ClearAll();
  app.Frame();
  for (auto& r : all) EXPECT_FALSE(r);
}

TEST_F(Factory, IdleObjectDestroyedElsewhereIsSkipped) {
  MonoFactoryBase<Bullet> f;
  Bullet* a = f.SpawnObject("Test/Bullet", true);
  f.Recycle("Test/Bullet", a);
  // The pool still holds an entry for this object, so the next spawn has to pass over it and make
  // a new one.
  engine::Destroy(&a->GetGameObject());
  app.Frame();
  Bullet* b = f.SpawnObject("Test/Bullet", true);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->GetGameObject().ActiveSelf());
}

// Given back twice (two hits on one bullet in one step), an object is still pooled once:
// the next two spawns are two objects, and only those handed out are listed, in either
// list order. An entry left by an object destroyed elsewhere does not confuse the lists.
TEST_F(Factory, GivingBackTwiceDoesNotHandTheObjectOutTwice) {
  for (ListOrder order : {ListOrder::Kept, ListOrder::Any}) {
    MonoFactoryBase<Bullet> f(order);
    std::vector<Bullet*> out;
    for (int i = 0; i < 5; ++i) out.push_back(f.SpawnObject("Test/Bullet", true));
    // Destroyed immediately, so the lists keep an entry that yields null while the recycles below
    // search them.
    engine::DestroyImmediate(&out[4]->GetGameObject());  // its entry now reads empty
    Bullet* a = out[1];
    XDebug::SetLogActive(0xFFFFFFFF);
    test::LogCapture logs;
    f.Recycle("Test/Bullet", a);
    f.Recycle("Test/Bullet", a);
    XDebug::SetLogActive(0);
    // The first Recycle is valid and silent, and only the second is reported.
    EXPECT_EQ(logs.Matching("MonoFactoryBase Recycle: Test/Bullet object Bullet was not handed out").size(),
              1u);
    // Five spawned minus the one given back. The four include the destroyed object's empty entry.
    ASSERT_EQ(f.ObjectList.size(), 4u);
    const auto listed = [&f](const Bullet* b) {
      return std::count_if(f.ActiveList.begin(), f.ActiveList.end(), [b](auto& r) { return r.Get() == b; });
    };
    for (Bullet* b : {out[0], out[2], out[3]}) EXPECT_EQ(listed(b), 1);
    Bullet* first = f.SpawnObject("Test/Bullet", true);
    Bullet* second = f.SpawnObject("Test/Bullet", true);
    EXPECT_EQ(first, a);
    // Pooling a twice would have returned it here again, giving two users the same object.
    EXPECT_NE(second, a);
    // The four entries left after the recycle plus the two new spawns.
    EXPECT_EQ(f.ActiveList.size(), 6u);
    for (Bullet* b : {out[0], out[2], out[3], first, second}) {
      f.Recycle("Test/Bullet", b);
      EXPECT_EQ(listed(b), 0);
    }
    EXPECT_EQ(f.ActiveList.size(), 1u);  // the destroyed one's empty entry
    EXPECT_EQ(f.ObjectList.size(), 1u);
  }
}

struct Mgr : TarvoBasic::Common::MonoSingletion<Mgr> {
  // Static, so it counts Init calls over all instances and must be reset by the test that reads
  // it.
  static inline int inits = 0;
  void Init() override { ++inits; }
};

TEST_F(Factory, MonoSingletionFindsOrMakesItsObject) {
  Mgr::inits = 0;
  auto* placed = engine::GameObject::Create("Placed")->AddComponent<Mgr>();
  EXPECT_EQ(Mgr::Instance(), placed);
  EXPECT_EQ(Mgr::inits, 0);  // found in the scene: no Init

  engine::Destroy(&placed->GetGameObject());
  app.Frame();
  Mgr* made = Mgr::Instance();
  ASSERT_NE(made, nullptr);
  // With no instance left in the scene, one is made on an object named after the type.
  EXPECT_EQ(made->GetGameObject().Name(), "Mgr");
  EXPECT_EQ(Mgr::Instance(), made);
  EXPECT_EQ(Mgr::inits, 1);
}

struct Plain : TarvoBasic::Common::Singletion<Plain> {
  int inits = 0;
  void Init() override { ++inits; }
};

TEST(Singletion, MadeOnceWithInit) {
  Plain& p = Plain::Instance();
  EXPECT_EQ(&Plain::Instance(), &p);
  EXPECT_EQ(p.inits, 1);
}

}  // namespace
