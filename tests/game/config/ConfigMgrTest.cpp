// The configuration manager: file kinds, the Init step, caching, reload and release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/config/ConfigJson.h"
#include "game/config/ConfigMgr.h"
#include "game/config/MapConfig.h"

using TarvoBasic::Common::ConfigMgr;
using TarvoBasic::Common::FileConfigAssetLoader;

namespace {

// Drives a ConfigMgr over small record types defined here, each bound to a path whose ending
// decides how it is read: JSON text, XML text, a registered asset, or nothing at all. The fixture
// writes real files into a temporary directory, and a journaling loader between manager and files
// shows when each one is loaded and released. Error lines from the log are collected as well, so a
// test can check the returned pointer, the loader traffic and the messages together. The last test
// leaves the fixture's files aside and reads the game's own data directory.
struct JsonCfg {
  int speed = 0;
  bool inited() const { return inited_; }

 private:
  // Init is private, so the manager can call it only through this friendship.
  friend class TarvoBasic::Common::ConfigMgr;
  void Init() { inited_ = true; }
  bool inited_ = false;
};
// at() throws when "speed" is missing and get<int>() throws when it is not a number, so a bad file
// surfaces as an exception from here.
void from_json(const nlohmann::json& j, JsonCfg& out) { out.speed = j.at("speed").get<int>(); }

struct XmlCfg {
  std::string title;
  int count = 0;
};
// pugixml returns an empty node for a missing child, whose text reads as "" or 0. A document
// without these elements therefore leaves defaults instead of failing.
void FromXml(const pugi::xml_node& root, XmlCfg& out) {
  out.title = root.child("title").text().as_string();
  out.count = root.child("count").text().as_int();
}

struct AssetCfg {
  std::vector<int> values;
  // Counts Init calls, so a test can tell one run from none or several.
  int inits = 0;
  void Init() { ++inits; }
};

struct PlainCfg {
  int value = 42;
};

struct NoAttrCfg {};

}  // namespace

// The specialisations stand outside the unnamed namespace because a template can be specialised
// only in a scope that encloses it. They must also come before the first Get of their type.
// NoAttrCfg has none on purpose.
template <>
struct TarvoBasic::Common::CfgAttribute<JsonCfg> {
  static constexpr const char* path = "Cfg/Json.json";
};
template <>
struct TarvoBasic::Common::CfgAttribute<XmlCfg> {
  static constexpr const char* path = "Cfg/Xml.xml";
};
template <>
struct TarvoBasic::Common::CfgAttribute<AssetCfg> {
  static constexpr const char* path = "Cfg/Asset.asset";
};
template <>
struct TarvoBasic::Common::CfgAttribute<PlainCfg> {
  static constexpr const char* path = "Cfg/Plain";
};
template <>
struct TarvoBasic::Common::CfgAttribute<MapConfig> {
  static constexpr const char* path = "MapConfig.json";
};

namespace {

// A loader that journals what is loaded and released.
struct JournalLoader : FileConfigAssetLoader {
  using FileConfigAssetLoader::FileConfigAssetLoader;
  std::vector<std::string> journal;
  // Journals before calling the base, so an attempt that finds no file is recorded too.
  std::optional<std::string> LoadText(const std::string& path) override {
    journal.push_back("load " + path);
    return FileConfigAssetLoader::LoadText(path);
  }
  std::shared_ptr<const void> LoadAsset(const std::string& path, std::type_index type) override {
    journal.push_back("load " + path);
    return FileConfigAssetLoader::LoadAsset(path, type);
  }
  void Release(const std::string& path) override {
    journal.push_back("release " + path);
    FileConfigAssetLoader::Release(path);
  }
};

struct ConfigMgrTest : ::testing::Test {
  // Process id and test name keep parallel runs apart. The member must stay above loader, whose
  // initialiser reads it.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("skiffs_cfgmgr_" + std::to_string(::getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  JournalLoader loader{root.string()};
  std::vector<std::string> errors;
  int logId = 0;

  void SetUp() override {
    std::filesystem::create_directories(root / "Cfg");
    Write("Cfg/Json.json", R"({"speed": 7})");
    Write("Cfg/Xml.xml", "<XmlCfg><title>Lagoon</title><count>3</count></XmlCfg>");
    loader.RegisterAsset("Cfg/Asset.asset", AssetCfg{{1, 2, 3}, 0});
    // The callback captures this, so TearDown has to remove it before the fixture is destroyed.
    logId = engine::Log::AddCallback([this](engine::LogSeverity s, std::string_view m) {
      if (s == engine::LogSeverity::Error) errors.emplace_back(m);
    });
    engine::Log::SetStderrEnabled(false);
  }
  void TearDown() override {
    engine::Log::RemoveCallback(logId);
    engine::Log::SetStderrEnabled(true);
    std::filesystem::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Get. An existing file is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
};

TEST_F(ConfigMgrTest, LoadsEachFileKindAndRunsInit) {
  ConfigMgr mgr(loader);
  JsonCfg* json = mgr.Get<JsonCfg>();
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->speed, 7);
  EXPECT_TRUE(json->inited());

  XmlCfg* xml = mgr.Get<XmlCfg>();
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->title, "Lagoon");
  EXPECT_EQ(xml->count, 3);

  AssetCfg* asset = mgr.Get<AssetCfg>();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(asset->inits, 1);
  asset->values.push_back(4);  // a copy: the registered asset is untouched
  // The forced reload builds a new copy from the registered asset, so the 4 pushed above is gone
  // and the size is 3 again.
  EXPECT_EQ(mgr.Get<AssetCfg>(true)->values.size(), 3u);

  // No known ending: a default object, nothing read.
  loader.journal.clear();
  ASSERT_NE(mgr.Get<PlainCfg>(), nullptr);
  EXPECT_EQ(mgr.Get<PlainCfg>()->value, 42);
  EXPECT_TRUE(loader.journal.empty());

  // A type without a path gives null and exactly one error naming it. No earlier load in this test
  // logged an error.
  EXPECT_EQ(mgr.Get<NoAttrCfg>(), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NoAttrCfg no CfgAttribute"), std::string::npos) << errors[0];
  // Text and assets alike have been handed back to the loader, while the built objects stay with
  // the manager.
  EXPECT_EQ(loader.LoadedCount(), 0);
}

TEST_F(ConfigMgrTest, CachesUntilReloadOrRemove) {
  ConfigMgr mgr(loader);
  JsonCfg* first = mgr.Get<JsonCfg>();
  Write("Cfg/Json.json", R"({"speed": 9})");
  // The file now says 9, but the cached object comes back at the same address and still holds 7.
  EXPECT_EQ(mgr.Get<JsonCfg>(), first);
  EXPECT_EQ(mgr.Get<JsonCfg>()->speed, 7);
  EXPECT_EQ(mgr.Get<JsonCfg>(true)->speed, 9);

  Write("Cfg/Json.json", R"({"speed": 11})");
  // Dropping the cached object makes the next plain Get read the file again, without the reload
  // flag.
  mgr.Remove<JsonCfg>();
  EXPECT_EQ(mgr.Get<JsonCfg>()->speed, 11);

  // The untyped form for a type the manager has seen.
  auto* untyped = static_cast<JsonCfg*>(mgr.Get(std::type_index(typeid(JsonCfg)), false));
  EXPECT_EQ(untyped, mgr.Get<JsonCfg>());
  // This manager has not been asked for XmlCfg by type, and a type_index alone does not tell it
  // how to build one.
  EXPECT_EQ(mgr.Get(std::type_index(typeid(XmlCfg)), false), nullptr);
}

TEST_F(ConfigMgrTest, PreloadKeepsFilesUntilTheWholeListIsLoaded) {
  // The tag argument lists the types to load during construction. All three loads come before the
  // first release, and the releases follow the list order.
  ConfigMgr mgr(loader, ConfigMgr::Preload<JsonCfg, XmlCfg, AssetCfg>{});
  EXPECT_EQ(loader.journal, (std::vector<std::string>{"load Cfg/Json.json", "load Cfg/Xml.xml",
                                                      "load Cfg/Asset.asset", "release Cfg/Json.json",
                                                      "release Cfg/Xml.xml", "release Cfg/Asset.asset"}));
  loader.journal.clear();
  // Outside a preload, a single Get releases its file straight after reading it.
  mgr.Get<XmlCfg>(true);
  EXPECT_EQ(loader.journal, (std::vector<std::string>{"load Cfg/Xml.xml", "release Cfg/Xml.xml"}));
  EXPECT_EQ(mgr.Get(std::type_index(typeid(AssetCfg)), false), mgr.Get<AssetCfg>());
}

TEST_F(ConfigMgrTest, BadFilesLogAndKeepWhatWasLoaded) {
  ConfigMgr mgr(loader);
  JsonCfg* good = mgr.Get<JsonCfg>();
  Write("Cfg/Json.json", R"({"speed": )");
  // The truncated JSON fails to parse, so the reload returns the object already cached, with its
  // values unchanged.
  EXPECT_EQ(mgr.Get<JsonCfg>(true), good);
  EXPECT_EQ(good->speed, 7);
  Write("Cfg/Xml.xml", "<XmlCfg><title>");
  // XmlCfg was not loaded before, so there is no older object to fall back on and the result is
  // null.
  EXPECT_EQ(mgr.Get<XmlCfg>(), nullptr);
  std::filesystem::remove(root / "Cfg/Json.json");
  // Without this Remove, the cached object would hide the deleted file and no third error would
  // appear.
  mgr.Remove<JsonCfg>();
  EXPECT_EQ(mgr.Get<JsonCfg>(), nullptr);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Cfg/Json.json"), std::string::npos);
  EXPECT_NE(errors[1].find("Cfg/Xml.xml: invalid XML at line 1"), std::string::npos);
  EXPECT_NE(errors[2].find("Cfg/Json.json: no such text asset"), std::string::npos);
  EXPECT_EQ(loader.LoadedCount(), 0);
}

TEST_F(ConfigMgrTest, LoadsTheGameRecordsThroughTheirJsonReaders) {
  FileConfigAssetLoader data(std::string(SKIFFS_SOURCE_DIR) + "/content/data");
  ConfigMgr mgr(data);
  MapConfig* maps = mgr.Get<MapConfig>();
  ASSERT_NE(maps, nullptr);
  ASSERT_GE(maps->MapStructs.size(), 3u);
  // The key is the list name followed by the position, so the third entry ends in 2.
  EXPECT_EQ(maps->MapStructs[2].key, "MapStructs2");
}

}  // namespace
