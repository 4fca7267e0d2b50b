// A general configuration manager: loads a configuration object by its type from the
// file its CfgAttribute names (XML, JSON or a configuration asset) and keeps one object
// per type until it is removed or reloaded.
//
// A type opts in with a specialisation of CfgAttribute carrying its path:
//   template <> struct TarvoBasic::Common::CfgAttribute<MyCfg> { static constexpr const char* path =
//   "Cfg/My.json"; };
// JSON files are read through nlohmann's from_json for the type, XML files through a
// `void FromXml(const pugi::xml_node& root, T& out)` found next to the type, assets are
// copied from the registered prototype. After loading, a no-argument `Init()` of the
// type runs when it has one (a private one needs `friend class ConfigMgr;`).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Json.h"
#include "engine/core/Xml.h"

namespace TarvoBasic::Common {

template <class T>
struct CfgAttribute;  // specialise with `static constexpr const char* path`

template <class T>
concept HasCfgAttribute = requires {
  { CfgAttribute<T>::path } -> std::convertible_to<std::string_view>;
};

// What ConfigMgr needs of the asset loader.
class ConfigAssetLoader {
 public:
  virtual ~ConfigAssetLoader() = default;
  // Text of the text asset at `path`; nothing when there is none.
  virtual std::optional<std::string> LoadText(const std::string& path) = 0;
  // The configuration asset at `path` when it holds a `type`; null otherwise.
  virtual std::shared_ptr<const void> LoadAsset(const std::string& path, std::type_index type) = 0;
  virtual void Release(const std::string& path) = 0;
};

// Reads text assets as files under a root folder and configuration assets from
// prototypes registered in memory.
class FileConfigAssetLoader : public ConfigAssetLoader {
 public:
  explicit FileConfigAssetLoader(std::string root = "") : root_(std::move(root)) {}

  template <class T>
  void RegisterAsset(const std::string& path, T prototype) {
    assets_.insert_or_assign(
        path, std::pair{std::type_index(typeid(T)),
                        std::shared_ptr<const void>(std::make_shared<const T>(std::move(prototype)))});
  }

  std::optional<std::string> LoadText(const std::string& path) override;
  std::shared_ptr<const void> LoadAsset(const std::string& path, std::type_index type) override;
  void Release(const std::string& path) override;

  int LoadedCount() const { return loaded_; }  // loaded and not yet released

 private:
  std::string root_;
  std::unordered_map<std::string, std::pair<std::type_index, std::shared_ptr<const void>>> assets_;
  int loaded_ = 0;
};

std::string TypeName(const std::type_info& type);

class ConfigMgr {
 public:
  static constexpr std::string_view TYPE_XML = ".xml";
  static constexpr std::string_view TYPE_JSON = ".json";
  static constexpr std::string_view TYPE_ASSET = ".asset";

  template <class... T>
  struct Preload {};

  explicit ConfigMgr(ConfigAssetLoader& assets) : m_assets(assets) { openrelease_ = true; }

  // Loads every listed type in order and releases the files only once all are loaded.
  template <class... T>
  ConfigMgr(ConfigAssetLoader& assets, Preload<T...>) : m_assets(assets) {
    (LoadCfg<T>(), ...);
    ClearCacheRes();
    openrelease_ = true;
  }

  // The object of type T, loading it when absent or when `reload` is set. Null when the
  // type has no CfgAttribute or its file could not be read.
  template <class T>
  T* Get(bool reload = false) {
    const std::type_index t(typeid(T));
    if (reload || !cfgDic.count(t)) LoadCfg<T>();
    auto it = cfgDic.find(t);
    return it == cfgDic.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The same for a type known to the manager (loaded or preloaded once through the
  // typed calls); null for any other type.
  void* Get(std::type_index t, bool reload = false);

  template <class T>
  void Remove() {
    Remove(std::type_index(typeid(T)));
  }
  void Remove(std::type_index t) { cfgDic.erase(t); }

  template <class T>
  void LoadCfg();

  // Reads a new T from `path` by its ending; a path with none of the three endings gives a
  // default T without reading anything. Null (and an error in the log) on bad input.
  template <class T>
  std::shared_ptr<T> LoadRes(const std::string& path);

  void ClearCacheRes();

 private:
  static bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
  }
  static void LogError(const std::string& message);

  ConfigAssetLoader& m_assets;
  std::unordered_map<std::type_index, std::shared_ptr<void>> cfgDic;
  std::queue<std::string> resQeuue;
  bool openrelease_ = false;
  std::unordered_map<std::type_index, std::function<void()>> loaders_;
};

template <class T>
void ConfigMgr::LoadCfg() {
  const std::type_index t(typeid(T));
  if constexpr (!HasCfgAttribute<T>) {
    LogError(TypeName(typeid(T)) + " no CfgAttribute");
  } else {
    loaders_.try_emplace(t, [this] { LoadCfg<T>(); });
    // A file that cannot be read keeps the object loaded before, if any.
    if (std::shared_ptr<T> obj = LoadRes<T>(CfgAttribute<T>::path)) cfgDic[t] = std::move(obj);
  }
}

template <class T>
std::shared_ptr<T> ConfigMgr::LoadRes(const std::string& path) {
  std::shared_ptr<T> obj;
  const bool isXml = EndsWith(path, TYPE_XML);
  if (isXml || EndsWith(path, TYPE_JSON)) {
    if (std::optional<std::string> text = m_assets.LoadText(path)) {
      resQeuue.push(path);
      obj = std::make_shared<T>();
      // Reads the text into `obj`; returns the reason it could not.
      auto read = [&]() -> std::string {
        if (isXml) {
          if constexpr (requires(const pugi::xml_node& n, T& o) { FromXml(n, o); }) {
            engine::Parsed<pugi::xml_document> doc = engine::ParseXml(*text);
            if (!doc) return doc.error;
            FromXml(doc->document_element(), *obj);
            return {};
          }
          return TypeName(typeid(T)) + " cannot be read from XML";
        }
        if constexpr (requires(const nlohmann::json& j, T& o) { from_json(j, o); }) {
          engine::Parsed<engine::Json> doc = engine::ParseJson(*text);
          if (!doc) return doc.error;
          from_json(*doc, *obj);
          return {};
        }
        return TypeName(typeid(T)) + " cannot be read from JSON";
      };
      std::string error;
      try {
        error = read();
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!error.empty()) {
        LogError(path + ": " + error);
        obj.reset();
      }
    } else {
      LogError(path + ": no such text asset");
    }
  } else if (EndsWith(path, TYPE_ASSET)) {
    if (std::shared_ptr<const void> asset = m_assets.LoadAsset(path, std::type_index(typeid(T)))) {
      resQeuue.push(path);
      obj = std::make_shared<T>(*static_cast<const T*>(asset.get()));
    } else {
      LogError(path + ": no " + TypeName(typeid(T)) + " asset");
    }
  } else {
    obj = std::make_shared<T>();
  }
  if (obj) {
    if constexpr (requires(T & o) { o.Init(); }) obj->Init();
  }
  if (openrelease_) ClearCacheRes();
  return obj;
}

}  // namespace TarvoBasic::Common
