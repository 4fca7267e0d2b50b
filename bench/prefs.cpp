// Cost of the stored preferences the game reads and writes without caching.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/prefs/SqlitePrefsStore.h"

namespace {

// Each benchmark builds its own, so no run sees rows another one left behind.
struct TempStore {
  TempStore() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "skiffs-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    std::string error;
    store = engine::SqlitePrefsStore::Open(dir / "prefs.sqlite", error);
  }
  ~TempStore() {
    // Members outlive this body, so without the reset the store would still exist while its
    // directory is deleted.
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::SqlitePrefsStore> store;
};

void BM_SqliteGetInt(benchmark::State& state) {
  TempStore t;
  for (int i = 0; i < 100; ++i) t.store->SetInt("Key" + std::to_string(i), i);
  int32_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("Key42", v));
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteSetInt(benchmark::State& state) {
  TempStore t;
  // Counting up makes each write differ from the value already stored.
  int32_t n = 0;
  for (auto _ : state) t.store->SetInt("Gold", ++n);
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
