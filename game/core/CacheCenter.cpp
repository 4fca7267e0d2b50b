#include "game/core/CacheCenter.h"

#include "game/core/XDebug.h"

namespace TarvoBasic::Common {
namespace {
constexpr uint32_t kSys = 0x40000;
}

CacheAsset::CacheAsset(std::string key, std::string path, std::shared_ptr<ICacheAssetSource> source)
    : Path(std::move(path)), assets(std::move(source)) {
  Key = std::move(key);
}

void CacheAsset::TakeResult() {
  asset = _ass ? _ass->Asset() : std::any{};
  if (!asset.has_value()) SetError("no asset");
}

void CacheAsset::OnLoad() {
  _ass = assets ? assets->Load(Path, Type) : nullptr;
  TakeResult();
}

void CacheAsset::OnUnload() {
  if (_ass && assets) assets->Release(_ass);
  _ass.reset();
  asset.reset();
}

void CacheAssetAsync::OnLoad() { _ass = assets ? assets->LoadAsync(Path, Type) : nullptr; }

bool CacheAssetAsync::IsDone() {
  if (state == 2) return true;
  if (_ass && !_ass->IsDone()) return false;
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
  std::shared_ptr<CacheBase> done = curcache;
  if (_cacheDic.contains(done->Key)) XDebug::LogError("CacheCenter Have Data:" + done->Key, kSys);
  if (!done->Error().empty()) XDebug::LogError(done->Error() + ":" + done->Key, kSys);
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
  if (over) over();
}

}  // namespace TarvoBasic::Common
