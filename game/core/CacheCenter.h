// A loader that works through a list of named entries one at a time, frame by frame
// (its owner calls OnUpdate once a frame), files each finished entry under its key and
// reports each one and the end. Entries: assets loaded through the engine's asset loader
// at once or in the background, and plain frame waits. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"

namespace TarvoBasic::Common {

class CacheBase {
 public:
  virtual ~CacheBase() = default;
  virtual const std::string& Error() const { return error_; }
  virtual void SetError(std::string e) { error_ = std::move(e); }
  virtual bool IsDone() { return true; }
  virtual void OnLoad() {}
  virtual void OnUnload() {}
  virtual int UnloadWait() { return 0; }

  // The loaded asset as a T, or null (nothing loaded, or another kind).
  template <class T>
  std::shared_ptr<const T> Asset() const {
    if (!asset || assetKind != engine::AssetKindOf<T>::value) return nullptr;
    return std::static_pointer_cast<const T>(asset);
  }

  std::string Key;
  std::shared_ptr<const void> asset;
  engine::AssetKind assetKind = engine::AssetKind::Template;
  // The kind of asset to load; unset means whatever the key names.
  std::optional<engine::AssetKind> Type;

 private:
  std::string error_;
};

class CacheAsset : public CacheBase {
 public:
  CacheAsset(std::string key, std::string path);
  void OnLoad() override;
  void OnUnload() override;

  std::string Path;

 protected:
  engine::AssetKind KindToLoad() const;
  void TakeResult();
  engine::AssetHandleId _ass;
};

class CacheAssetAsync : public CacheAsset {
 public:
  using CacheAsset::CacheAsset;
  void OnLoad() override;
  bool IsDone() override;

  int state = 1;  // 1 loading, 2 done
};

// Done on the `frames`-th poll.
class CacheWait : public CacheBase {
 public:
  CacheWait(std::string key, int frames) : _frame(frames) { Key = std::move(key); }
  bool IsDone() override { return ++curframe >= _frame; }
  int UnloadWait() override { return _frame; }

  int _frame;
  int curframe = 0;
};

class CacheCenter {
 public:
  CacheCenter() { _readCache.reserve(30); }

  engine::Multicast<void()> OnDownOver;
  engine::Multicast<void(CacheBase&)> OnCacheDownOver;
  std::function<void()> OnClearOver;

  void AddReadyCache(std::shared_ptr<CacheBase> cb);
  CacheBase* Get(const std::string& key) const;
  void StartDown();
  void OnUpdate();
  void Clear(std::function<void()> over);
  bool HaveData() const { return haveData; }
  // The entry loading now (null between entries and after the last).
  CacheBase* Current() const { return curcache.get(); }

 private:
  void GoNext();

  std::unordered_map<std::string, std::shared_ptr<CacheBase>> _cacheDic;
  std::vector<std::shared_ptr<CacheBase>> _readCache;
  size_t readIndex = 0;
  std::shared_ptr<CacheBase> curcache;
  bool haveData = false;
};

}  // namespace TarvoBasic::Common
