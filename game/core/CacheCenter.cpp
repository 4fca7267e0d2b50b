/*
 * Loads the queued entries strictly one after another. StartDown starts the first, OnUpdate polls
 * the current one, and once it is done the entry is filed by key and reported before GoNext starts
 * the next. Clear unloads and empties the list, and has to run before StartDown is accepted again.
 */
#include "game/core/CacheCenter.h"

#include "game/core/XDebug.h"

namespace TarvoBasic::Common {
namespace {
constexpr uint32_t kSys = 0x40000;
}

CacheAsset::CacheAsset(std::string key, std::string path) : Path(std::move(path)) { Key = std::move(key); }

engine::AssetKind CacheAsset::KindToLoad() const {
  if (Type) return *Type;
  return engine::Assets::KindOf(Path).value_or(engine::AssetKind::Template);
}

void CacheAsset::TakeResult() {
  asset = engine::assets_detail::Asset(_ass);
  if (!asset) {
    SetError("no asset");
    // A failed load is not unloaded later: give its handle back now.
    engine::Assets::ReleaseRaw(_ass);
    _ass = {};
  }
}

void CacheAsset::OnLoad() {
  assetKind = KindToLoad();
  _ass = engine::Assets::LoadRaw(Path, assetKind);
  TakeResult();
}

void CacheAsset::OnUnload() {
  engine::Assets::ReleaseRaw(_ass);
  _ass = {};
  asset.reset();
}

void CacheAssetAsync::OnLoad() {
  assetKind = KindToLoad();
  _ass = engine::Assets::LoadAsyncRaw(Path, assetKind, {});
}

bool CacheAssetAsync::IsDone() {
  if (state == 2) return true;
  if (!engine::assets_detail::IsDone(_ass)) return false;
  // Set before the result is taken, so later polls return at once and do not take it a second
  // time.
  state = 2;
  TakeResult();
  return true;
}

void CacheCenter::AddReadyCache(std::shared_ptr<CacheBase> cb) {
  if (cb) _readCache.push_back(std::move(cb));
}

CacheBase* CacheCenter::Get(const std::string& key) const {
  auto it = _cacheDic.find(key);
  return it == _cacheDic.end() ? nullptr : it->second.get();
}

void CacheCenter::StartDown() {
  // haveData stays set after the last entry until Clear, so a finished loader refuses a second
  // start too.
  if (haveData) {
    XDebug::LogError("CacheCenter Have Data", kSys);
    return;
  }
  haveData = true;
  GoNext();
}

void CacheCenter::GoNext() {
  if (readIndex >= _readCache.size()) {
    curcache.reset();
    OnDownOver();
    return;
  }
  curcache = _readCache[readIndex++];
  curcache->OnLoad();
}

void CacheCenter::OnUpdate() {
  if (!curcache || !curcache->IsDone()) return;
  // A reference of its own: GoNext replaces curcache, and a handler may call Clear while it still
  // uses the entry.
  std::shared_ptr<CacheBase> done = curcache;
  if (_cacheDic.contains(done->Key)) XDebug::LogError("CacheCenter Have Data:" + done->Key, kSys);
  if (!done->Error().empty()) XDebug::LogError(done->Error() + ":" + done->Key, kSys);
  // A failed entry is filed too, with its error. A duplicate key replaces the earlier entry here,
  // but that one stays in _readCache, so Clear still reaches it.
  _cacheDic[done->Key] = done;
  OnCacheDownOver(*done);
  GoNext();
}

void CacheCenter::Clear(std::function<void()> over) {
  for (auto& cb : _readCache) {
    if (cb->Error().empty()) cb->OnUnload();
  }
  _readCache.clear();
  _cacheDic.clear();
  curcache.reset();
  haveData = false;
  readIndex = 0;
  // Runs last, when the loader is already empty, so the callback may queue entries and start
  // again.
  if (over) over();
}

}  // namespace TarvoBasic::Common
