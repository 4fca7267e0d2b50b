// The asset loader: kinds, handles and release, lazy builds, async completion, files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"

using namespace engine;

namespace {

// The asset and template registries are static, so they are emptied both before and after each
// test; keys left by one test would otherwise show up in the next one's Keys() and counts. The App
// is a member, so it exists before SetUp runs and is still alive while TearDown clears the
// registries.
struct AssetsFixture : ::testing::Test {
  std::vector<std::string> errors;
  int logId = 0;
  App app{std::make_unique<HeadlessBackend>(50)};

  void SetUp() override {
    Assets::Clear();
    Templates::Clear();
    // Keeps errors only, so lower severities never disturb the error counts. The message arrives
    // as a string_view and is copied into a string, since the view need not stay valid after the
    // callback returns.
    logId = Log::AddCallback([this](LogSeverity s, std::string_view m) {
      if (s == LogSeverity::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    // The callback captures this fixture; left registered, a later error would be written into a
    // destroyed vector.
    Log::RemoveCallback(logId);
    Assets::Clear();
    Templates::Clear();
  }
};

TEST_F(AssetsFixture, LoadsEachKindAndReleaseEmptiesTheHandle) {
  Sprite sp;
  sp.name = "coin";
  sp.texture = "gen:coin";
  sp.size = {64, 64};
  Assets::Register("UI/coin", sp);
  Assets::Register("Data/names.txt", TextAsset{"a\nb"});
  Assets::Register("Data/cfg", ConfigAsset{nlohmann::json{{"speed", 3}}});
  // 22050 mono samples at 44100 Hz last 22050 / 44100 = 0.5 s, the length expected below.
  Assets::Register("Audio/beep.wav", AudioClip::FromSamples("beep", std::vector<int16_t>(22050), 44100, 1));
  Templates::Register("Game/Thing", [](Transform* parent) { return GameObject::Create("Thing", parent); });

  auto s = Assets::Load<Sprite>("UI/coin");
  auto t = Assets::Load<TextAsset>("Data/names.txt");
  auto c = Assets::Load<ConfigAsset>("Data/cfg");
  auto a = Assets::Load<AudioClip>("Audio/beep.wav");
  auto g = Assets::Load<ObjectTemplate>("Game/Thing");
  ASSERT_TRUE(s && t && c && a && g);
  EXPECT_EQ(s->size.x, 64);
  EXPECT_EQ(t->text, "a\nb");
  EXPECT_EQ(c->value["speed"], 3);
  EXPECT_FLOAT_EQ(a->length, 0.5f);
  GameObject* thing = g->Instantiate();
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->Name(), "Thing");
  EXPECT_EQ(Assets::HandleCount(), 5);
  // Keys come back in string order, not in the order of registration, and the template is listed
  // with the assets although it was registered through Templates.
  EXPECT_EQ(Assets::Keys(), (std::vector<std::string>{"Audio/beep.wav", "Data/cfg", "Data/names.txt",
                                                      "Game/Thing", "UI/coin"}));

  // Share hands out ownership apart from the handle, so kept can still be read once a has been
  // emptied.
  auto kept = a.Share();
  Assets::Release(a);
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_FLOAT_EQ(kept->length, 0.5f);  // a shared clip outlives the release
  Assets::Release(a);                   // a second release is harmless
  // Five loads less one release. The second Release met an empty handle and must not lower the
  // count again.
  EXPECT_EQ(Assets::HandleCount(), 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AssetsFixture, MissingOrMistypedKeysLogOneErrorNamingTheKeyAndYieldNothing) {
  Assets::Register("Data/names.txt", TextAsset{"not json"});
  Templates::Register("Game/Thing", [](Transform* parent) { return GameObject::Create("Thing", parent); });
  // Each load is wrapped in a closure that reduces its handle to a bool, so that loads of
  // different asset types fit in one table.
  struct Case {
    std::function<bool()> load;  // true when it yielded something
    std::string mustMention;
  };
  // Two keys that are absent, two that hold another kind, and one text that may be requested as a
  // config but fails when it is parsed. The last case shows that text and config requests can
  // share a key.
  std::vector<Case> cases = {
      {[] { return bool(Assets::Load<Sprite>("UI/none")); }, "\"UI/none\""},
      {[] { return bool(Assets::Load<ObjectTemplate>("Game/None")); }, "\"Game/None\""},
      {[] { return bool(Assets::Load<Sprite>("Data/names.txt")); }, "not a sprite"},
      {[] { return bool(Assets::Load<AudioClip>("Game/Thing")); }, "object template"},
      {[] { return bool(Assets::Load<ConfigAsset>("Data/names.txt")); }, "not valid JSON"},
  };
  for (auto& c : cases) {
    // Emptied for each case, so the count of one below belongs to this load alone.
    errors.clear();
    EXPECT_FALSE(c.load());
    ASSERT_EQ(errors.size(), 1u) << c.mustMention;
    EXPECT_NE(errors[0].find(c.mustMention), std::string::npos) << errors[0];
  }
  // A failed load leaves neither a counted handle nor a built asset behind, even for the text key
  // that exists and was asked for twice.
  EXPECT_EQ(Assets::HandleCount(), 0);
  EXPECT_FALSE(Assets::IsLoaded("Data/names.txt"));
}

TEST_F(AssetsFixture, AKeyStaysBuiltWhileHeldAndIsBuiltAgainAfterTheLastRelease) {
  // Registers a function instead of a finished clip, so BuildCount can tell a fresh build from a
  // reuse.
  Assets::RegisterLoader<AudioClip>("Audio/a.wav", [] {
    return std::make_shared<const AudioClip>(AudioClip::FromSamples("a", std::vector<int16_t>(100), 100, 1));
  });
  auto h1 = Assets::Load<AudioClip>("Audio/a.wav");
  auto h2 = Assets::Load<AudioClip>("Audio/a.wav");
  // The second load returns the object already built: same address, and the build count stays at
  // 1.
  EXPECT_EQ(h1.Get(), h2.Get());
  EXPECT_EQ(Assets::BuildCount("Audio/a.wav"), 1);
  Assets::Release(h1);
  // h2 still holds the key, so releasing h1 must not unload it.
  EXPECT_TRUE(Assets::IsLoaded("Audio/a.wav"));
  Assets::Release(h2);
  EXPECT_FALSE(Assets::IsLoaded("Audio/a.wav"));
  auto h3 = Assets::Load<AudioClip>("Audio/a.wav");
  EXPECT_TRUE(h3);
  // The count runs on across an unload: one build for h1 and h2 together, one more for h3.
  EXPECT_EQ(Assets::BuildCount("Audio/a.wav"), 2);
}

TEST_F(AssetsFixture, AsyncLoadsCompleteOnALaterFrame) {
  Assets::Register("Data/t", TextAsset{"x"});
  std::vector<std::string> done;
  // The callbacks capture done by reference and run inside app.Frame() below, while it is still in
  // scope.
  auto ok = Assets::LoadAsync<TextAsset>(
      "Data/t", [&](AssetHandle<TextAsset> h) { done.push_back(h ? h->text : "-"); });
  auto missing = Assets::LoadAsync<TextAsset>(
      "Data/none", [&](AssetHandle<TextAsset> h) { done.push_back(h ? "?" : "nothing"); });
  auto cancelled =
      Assets::LoadAsync<TextAsset>("Data/t", [&](AssetHandle<TextAsset>) { done.push_back("cancelled"); });
  EXPECT_FALSE(ok.IsDone());
  EXPECT_EQ(ok.Get(), nullptr);
  // Releasing a handle that is still pending withdraws its callback, so "cancelled" must not
  // appear in done.
  Assets::Release(cancelled);
  app.Frame();  // requested before this frame: due now
  // Callbacks run in the order of the requests. A failed load calls back too, with an empty
  // handle, so a caller waiting on it is not left hanging.
  EXPECT_EQ(done, (std::vector<std::string>{"x", "nothing"}));
  EXPECT_TRUE(ok.IsDone());
  EXPECT_TRUE(missing.IsDone());
  EXPECT_EQ(ok->text, "x");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Data/none\""), std::string::npos);
}

TEST_F(AssetsFixture, AsyncLoadRequestedDuringAFrameWaitsForTheNext) {
  Assets::Register("Data/t", TextAsset{"x"});
  // Makes its request from Update, that is, while a frame is already running.
  struct Requester : Behaviour {
    AssetHandle<TextAsset> h;
    void Update() override {
      // A zero serial marks a handle that was never issued, so the request is made once. Without
      // this test the second Update would replace the handle with a new pending one, and the last
      // check would fail.
      if (!h.Id().serial) h = Assets::LoadAsync<TextAsset>("Data/t");
    }
  };
  auto* r = GameObject::Create("r")->AddComponent<Requester>();
  // The first frame runs Update and so makes the request; the second one completes it.
  app.Frame();
  EXPECT_FALSE(r->h.IsDone());
  app.Frame();
  EXPECT_TRUE(r->h.IsDone());
}

TEST_F(AssetsFixture, AsyncLoadsOfAnEndedAppAreDropped) {
  Assets::Register("Data/t", TextAsset{"x"});
  int calls = 0;
  // Declared outside the block so that it outlives the inner App and can be checked afterwards.
  AssetHandle<TextAsset> h;
  {
    App inner{std::make_unique<HeadlessBackend>(50)};
    h = Assets::LoadAsync<TextAsset>("Data/t", [&](AssetHandle<TextAsset>) { ++calls; });
  }  // its callback may point into objects of the ended App: it must never run
  // Frames of the outer App give a leftover request the chance to come due, which would show in
  // calls.
  app.Frame();
  app.Frame();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(h);
  EXPECT_EQ(Assets::HandleCount(), 0);
}

TEST_F(AssetsFixture, ReleaseTiedToAnObjectsDestruction) {
  Assets::Register("Data/t", TextAsset{"x"});
  GameObject* owner = GameObject::Create("owner");
  auto h = Assets::Load<TextAsset>("Data/t");
  Assets::ReleaseWith(h, *owner);
  // A frame with the owner still alive must leave the handle loaded.
  app.Frame();
  EXPECT_TRUE(h);
  Destroy(owner);
  EXPECT_TRUE(h);  // destruction happens at the end of the frame
  app.Frame();
  EXPECT_FALSE(h);
  EXPECT_EQ(Assets::HandleCount(), 0);
}

TEST_F(AssetsFixture, FilesAreRegisteredByPathAndReadWhenLoaded) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("skiffs_assets_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Audio");
  fs::create_directories(dir / "Config");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // file is loaded.
  std::ofstream(dir / "Config" / "main.json") << R"({"radius": 40})";
  {
    auto wav = EncodeWav(std::vector<int16_t>(8000 * 2), 8000, 2);  // 1 s stereo
    std::ofstream(dir / "Audio" / "Tick.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  EXPECT_EQ(Assets::RegisterDirectory(dir), 2);
  // The key is the path relative to the registered folder, with its case and extension kept.
  EXPECT_EQ(Assets::Keys(AssetKind::AudioClip), (std::vector<std::string>{"Audio/Tick.wav"}));
  // One .json file serves two kinds under the same key: parsed as a config and verbatim as text.
  auto cfg = Assets::Load<ConfigAsset>("Config/main.json");
  auto txt = Assets::Load<TextAsset>("Config/main.json");
  auto clip = Assets::Load<AudioClip>("Audio/Tick.wav");
  ASSERT_TRUE(cfg && txt && clip);
  EXPECT_EQ(cfg->value["radius"], 40);
  EXPECT_EQ(txt->text, R"({"radius": 40})");
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  EXPECT_EQ(clip->channels, 2);

  // The path does not exist. The load yields an empty handle and the two calls together log one
  // error, which names the file.
  Assets::RegisterFile("Audio/Gone.wav", dir / "Audio" / "Gone.wav");
  EXPECT_FALSE(Assets::Load<AudioClip>("Audio/Gone.wav"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Gone.wav"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
