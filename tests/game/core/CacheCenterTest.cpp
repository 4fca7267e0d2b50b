// The cache loader on the engine's asset loader: one entry at a time, at most one finished
// per frame, errors filed and logged, loads given back on Clear.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "game/core/CacheCenter.h"
#include "game/core/XDebug.h"
#include "tests/game/core/CoreTestSupport.h"

using namespace TarvoBasic::Common;

namespace {

struct Cache : coretest::LoopFixture {
  test::LogCapture logs;
  CacheCenter cc;
  std::vector<std::string> done;
  void SetUp() override {
    XDebug::SetLogActive(0xFFFFFFFF);
    XDebug::AddKeyInfo(0x40000, "sys");
    engine::Assets::Register("Res/A", engine::TextAsset{"alpha"});
    engine::Assets::Register("Res/B", engine::ConfigAsset{nlohmann::json{{"n", 2}}});
    cc.OnCacheDownOver += [this](CacheBase& c) { done.push_back(c.Key); };
    cc.OnDownOver += [this] { done.push_back("ALL"); };
  }
  void TearDown() override {
    engine::Assets::Clear();
    XDebug::SetLogActive(0);
    XDebug::keyDic.clear();
  }
  // One frame of the owner: the loop, then the cache's step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      app.Frame();
      cc.OnUpdate();
    }
  }
};

TEST_F(Cache, EntriesFinishOnePerFrameInOrder) {
  int held = engine::Assets::HandleCount();
  cc.AddReadyCache(std::make_shared<CacheAsset>("a", "Res/A"));
  cc.AddReadyCache(std::make_shared<CacheWait>("wait", 3));
  cc.AddReadyCache(std::make_shared<CacheAssetAsync>("b", "Res/B"));
  cc.StartDown();
  EXPECT_TRUE(engine::Assets::IsLoaded("Res/A"));
  Step();  // a done; the wait starts
  EXPECT_EQ(done, (std::vector<std::string>{"a"}));
  EXPECT_EQ(cc.Get("a")->Asset<engine::TextAsset>()->text, "alpha");
  EXPECT_EQ(cc.Get("a")->Asset<engine::ConfigAsset>(), nullptr);
  Step(2);
  EXPECT_FALSE(engine::Assets::IsLoaded("Res/B"));  // not started before the wait is over
  Step();                                           // third poll of the wait
  EXPECT_EQ(done, (std::vector<std::string>{"a", "wait"}));
  EXPECT_EQ(cc.Current()->Key, "b");
  Step(3);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "wait", "b", "ALL"}));
  EXPECT_EQ(cc.Get("b")->Asset<engine::ConfigAsset>()->value["n"], 2);
  EXPECT_EQ(cc.Current(), nullptr);

  cc.StartDown();  // without a Clear: refused
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]CacheCenter Have Data"));
  EXPECT_EQ(done.size(), 4u);

  bool over = false;
  cc.Clear([&] { over = true; });
  EXPECT_TRUE(over);
  EXPECT_FALSE(cc.HaveData());
  EXPECT_EQ(cc.Get("a"), nullptr);
  EXPECT_EQ(engine::Assets::HandleCount(), held);
  EXPECT_FALSE(engine::Assets::IsLoaded("Res/A"));
}

TEST_F(Cache, MissingAssetIsFiledWithItsErrorAndDuplicatesAreReported) {
  int held = engine::Assets::HandleCount();
  cc.AddReadyCache(std::make_shared<CacheAsset>("x", "Res/Missing"));
  cc.AddReadyCache(std::make_shared<CacheAssetAsync>("y", "Res/Missing"));
  cc.AddReadyCache(std::make_shared<CacheWait>("x", 1));
  cc.StartDown();
  Step(4);
  ASSERT_NE(cc.Get("y"), nullptr);
  EXPECT_EQ(cc.Get("y")->Error(), "no asset");
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]no asset:x"));
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]no asset:y"));
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]CacheCenter Have Data:x"));
  EXPECT_EQ(dynamic_cast<CacheWait*>(cc.Get("x"))->_frame, 1);  // the later entry replaced it
  EXPECT_EQ(done.back(), "ALL");
  EXPECT_EQ(engine::Assets::HandleCount(), held);  // failed loads hold nothing
  cc.Clear(nullptr);
}

}  // namespace
