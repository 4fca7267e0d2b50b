// The cache loader: one entry at a time, at most one finished per frame, errors filed and logged.
#include "game/core/CacheCenter.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "game/core/XDebug.h"

using namespace TarvoBasic::Common;

namespace {

// Serves keys it knows; background loads finish when the test says so.
class FakeSource : public ICacheAssetSource {
 public:
  struct H : Handle {
    bool done = false;
    std::any value;
    bool IsDone() const override { return done; }
    std::any Asset() const override { return value; }
  };
  std::map<std::string, int> known;
  std::vector<std::shared_ptr<H>> pending;
  std::vector<std::string> log;

  std::shared_ptr<Handle> Load(const std::string& key, std::type_index) override {
    log.push_back("load " + key);
    auto h = Make(key);
    h->done = true;
    return h;
  }
  std::shared_ptr<Handle> LoadAsync(const std::string& key, std::type_index) override {
    log.push_back("async " + key);
    auto h = Make(key);
    pending.push_back(h);
    return h;
  }
  void Release(const std::shared_ptr<Handle>&) override { log.push_back("release"); }

 private:
  std::shared_ptr<H> Make(const std::string& key) {
    auto h = std::make_shared<H>();
    if (auto it = known.find(key); it != known.end()) h->value = it->second;
    return h;
  }
};

struct Cache : ::testing::Test {
  test::LogCapture logs;
  std::shared_ptr<FakeSource> src = std::make_shared<FakeSource>();
  CacheCenter cc;
  std::vector<std::string> done;
  void SetUp() override {
    XDebug::SetLogActive(0xFFFFFFFF);
    XDebug::AddKeyInfo(0x40000, "sys");
    src->known = {{"Res/A", 1}, {"Res/B", 2}};
    cc.OnCacheDownOver += [this](CacheBase& c) { done.push_back(c.Key); };
    cc.OnDownOver += [this] { done.push_back("ALL"); };
  }
  void TearDown() override {
    XDebug::SetLogActive(0);
    XDebug::keyDic.clear();
  }
};

TEST_F(Cache, EntriesFinishOnePerFrameInOrder) {
  cc.AddReadyCache(std::make_shared<CacheAsset>("a", "Res/A", src));
  cc.AddReadyCache(std::make_shared<CacheWait>("wait", 3));
  cc.AddReadyCache(std::make_shared<CacheAssetAsync>("b", "Res/B", src));
  cc.StartDown();
  EXPECT_EQ(src->log, (std::vector<std::string>{"load Res/A"}));
  cc.OnUpdate();  // a done; wait starts
  EXPECT_EQ(done, (std::vector<std::string>{"a"}));
  EXPECT_EQ(std::any_cast<int>(cc.Get("a")->asset), 1);
  cc.OnUpdate();
  cc.OnUpdate();
  EXPECT_EQ(src->log.size(), 1u);  // the async entry has not started yet
  cc.OnUpdate();                   // third poll of the wait
  EXPECT_EQ(done, (std::vector<std::string>{"a", "wait"}));
  EXPECT_EQ(src->log.back(), "async Res/B");
  cc.OnUpdate();
  cc.OnUpdate();
  EXPECT_EQ(done.size(), 2u);  // still loading
  src->pending.back()->done = true;
  cc.OnUpdate();
  EXPECT_EQ(done, (std::vector<std::string>{"a", "wait", "b", "ALL"}));
  EXPECT_EQ(std::any_cast<int>(cc.Get("b")->asset), 2);
  EXPECT_EQ(cc.Current(), nullptr);

  cc.StartDown();  // without a Clear: refused
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]CacheCenter Have Data"));

  bool over = false;
  cc.Clear([&] { over = true; });
  EXPECT_TRUE(over);
  EXPECT_FALSE(cc.HaveData());
  EXPECT_EQ(cc.Get("a"), nullptr);
  EXPECT_EQ(std::count(src->log.begin(), src->log.end(), "release"), 2);
}

TEST_F(Cache, MissingAssetIsFiledWithItsErrorAndDuplicatesAreReported) {
  cc.AddReadyCache(std::make_shared<CacheAsset>("x", "Res/Missing", src));
  cc.AddReadyCache(std::make_shared<CacheAssetAsync>("y", "Res/Missing", src));
  cc.AddReadyCache(std::make_shared<CacheWait>("x", 1));
  cc.StartDown();
  cc.OnUpdate();
  src->pending.back()->done = true;
  cc.OnUpdate();
  ASSERT_NE(cc.Get("y"), nullptr);
  EXPECT_EQ(cc.Get("y")->Error(), "no asset");
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]no asset:x"));
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]no asset:y"));
  cc.OnUpdate();
  EXPECT_TRUE(coretest::HasLine(logs, "error:[sys]CacheCenter Have Data:x"));
  EXPECT_EQ(dynamic_cast<CacheWait*>(cc.Get("x"))->_frame, 1);  // the later entry replaced it

  cc.Clear(nullptr);  // entries with errors are not unloaded
  EXPECT_EQ(std::count(src->log.begin(), src->log.end(), "release"), 0);
}

}  // namespace
