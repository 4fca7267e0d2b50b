// The asset loader: resource key -> object template, sprite, sound clip, text or
// configuration asset. Content registers values, lazy loaders or files under keys;
// callers load synchronously or asynchronously (completing on a later frame) and give
// each load back with Release, or tie it to a scene object's destruction. A key stays
// loaded while a load of it is held; the last release drops it, and the next load
// builds or reads it again. Unknown keys log one error naming the key and yield nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {

enum class AssetKind { Template, Sprite, AudioClip, Text, Config };
const char* AssetKindName(AssetKind kind);

template <class T>
struct AssetKindOf {
  static constexpr AssetKind value = [] {
    if constexpr (std::is_same_v<T, ObjectTemplate>)
      return AssetKind::Template;
    else if constexpr (std::is_same_v<T, Sprite>)
      return AssetKind::Sprite;
    else if constexpr (std::is_same_v<T, AudioClip>)
      return AssetKind::AudioClip;
    else if constexpr (std::is_same_v<T, TextAsset>)
      return AssetKind::Text;
    else {
      static_assert(std::is_same_v<T, ConfigAsset>, "not an asset type");
      return AssetKind::Config;
    }
  }();
};

// One load of one key (index + serial); empty once released.
struct AssetHandleId {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool operator==(const AssetHandleId&) const = default;
};

namespace assets_detail {
bool IsDone(AssetHandleId h);
std::shared_ptr<const void> Asset(AssetHandleId h);
std::string Key(AssetHandleId h);
}  // namespace assets_detail

template <class T>
class AssetHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(AssetHandleId id) : id_(id) {}
  // True for a finished load (also one that yielded nothing) and for a null handle.
  bool IsDone() const { return assets_detail::IsDone(id_); }
  // The asset; null while loading, when the load failed, or after Release.
  const T* Get() const { return static_cast<const T*>(assets_detail::Asset(id_).get()); }
  // Keeps the asset alive beyond Release (a playing clip, say).
  std::shared_ptr<const T> Share() const {
    return std::static_pointer_cast<const T>(assets_detail::Asset(id_));
  }
  const T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  std::string Key() const { return assets_detail::Key(id_); }
  AssetHandleId Id() const { return id_; }

 private:
  AssetHandleId id_;
};

class Assets {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<const T>()>;

  // ---- registration (a key holds one asset; registering again replaces it) ----
  template <class T>
  static void Register(std::string key, T asset) {
    auto shared = std::make_shared<const T>(std::move(asset));
    RegisterRaw(std::move(key), AssetKindOf<T>::value,
                [shared] { return std::shared_ptr<const void>(shared); });
  }
  // Built on each first load after the key was dropped; a null result is a failed load.
  template <class T>
  static void RegisterLoader(std::string key, Loader<T> loader) {
    RegisterRaw(std::move(key), AssetKindOf<T>::value,
                [loader] { return std::shared_ptr<const void>(loader()); });
  }
  // A file read when loaded: .wav .mp3 .ogg .flac are sound clips, anything else text
  // (a .json text also loads as a configuration asset). Relative paths are taken from the
  // content root.
  static void RegisterFile(std::string key, std::filesystem::path path);
  // Every file below `dir` as "prefix" + its path relative to `dir` ('/' separated), with
  // its extension; returns how many.
  static int RegisterDirectory(const std::filesystem::path& dir, std::string_view prefix = {});
  static void SetContentRoot(std::filesystem::path root);
  static const std::filesystem::path& ContentRoot();
  static void Unregister(std::string_view key);
  // Drops every registration and every load (tests).
  static void Clear();

  static bool Has(std::string_view key);
  static std::optional<AssetKind> KindOf(std::string_view key);
  // Every key, object templates included, sorted.
  static std::vector<std::string> Keys();
  static std::vector<std::string> Keys(AssetKind kind);
  // Whether the key's asset is held in memory now, and how often it was built or read.
  static bool IsLoaded(std::string_view key);
  static int BuildCount(std::string_view key);

  // ---- loading ----
  template <class T>
  static AssetHandle<T> Load(std::string_view key) {
    return AssetHandle<T>(LoadRaw(key, AssetKindOf<T>::value));
  }
  // Completes on a later frame (in the App's AfterUpdate step), then calls `done` with the
  // handle, which holds nothing when the load failed. Releasing it before then cancels it.
  template <class T>
  static AssetHandle<T> LoadAsync(std::string_view key, std::function<void(AssetHandle<T>)> done = {}) {
    std::function<void(AssetHandleId)> cb;
    if (done) cb = [done](AssetHandleId id) { done(AssetHandle<T>(id)); };
    return AssetHandle<T>(LoadAsyncRaw(key, AssetKindOf<T>::value, std::move(cb)));
  }
  template <class T>
  static void Release(const AssetHandle<T>& handle) {
    ReleaseRaw(handle.Id());
  }
  // Releases the handle when `owner` is destroyed.
  template <class T>
  static void ReleaseWith(const AssetHandle<T>& handle, GameObject& owner) {
    ReleaseWithRaw(handle.Id(), owner);
  }
  // The asset without holding a load, for a value its users keep alive themselves (a
  // sprite on an image): load, share, release. Null when the load yields nothing.
  template <class T>
  static std::shared_ptr<const T> Share(std::string_view key) {
    AssetHandle<T> handle = Load<T>(key);
    std::shared_ptr<const T> shared = handle.Share();
    Release(handle);
    return shared;
  }
  // Loads held now (handles not yet released).
  static int HandleCount();

  // Completes due asynchronous loads; the App hook calls it once per frame.
  static void Update();

  // ---- untyped forms behind the templates ----
  using RawLoader = std::function<std::shared_ptr<const void>()>;
  static void RegisterRaw(std::string key, AssetKind kind, RawLoader loader);
  static AssetHandleId LoadRaw(std::string_view key, AssetKind kind);
  static AssetHandleId LoadAsyncRaw(std::string_view key, AssetKind kind,
                                    std::function<void(AssetHandleId)> done);
  static void ReleaseRaw(AssetHandleId handle);
  static void ReleaseWithRaw(AssetHandleId handle, GameObject& owner);
};

// Holds loads for its game object and releases them when the object is destroyed.
class AssetReleaser : public Component {
 public:
  ~AssetReleaser() override;
  void Add(AssetHandleId handle) { handles_.push_back(handle); }

 private:
  std::vector<AssetHandleId> handles_;
};

}  // namespace engine
