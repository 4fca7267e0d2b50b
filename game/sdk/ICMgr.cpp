/*
 * Sends each analytics call to a list of back-ends built from configuration assets. Init walks the
 * asset keys, reads the configurations, and creates and starts the back-end that each enabled one
 * names. The public calls then pack their arguments into a FunctionStruct, and FiltrationSdk
 * delivers it to the back-ends the mask admits. Frame, pause and close calls ignore the mask and
 * go to the whole list in order. Further names must be registered before Init runs, since it looks
 * them up in both registries.
 */
#include "game/sdk/ICMgr.h"

#include <map>

#include "engine/assets/Assets.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "game/sdk/TJMgr.h"

namespace InformationCollection {
namespace {

// The map is built on first use, so a registration made during another source file's static
// initialisation already finds it with its built-in entry. std::less<> allows lookups by
// string_view.
std::map<std::string, ICMgr::BackendFactory, std::less<>>& Backends() {
  static std::map<std::string, ICMgr::BackendFactory, std::less<>> backends = {
      {TJ::TJMgr::kClassName, [] { return std::make_unique<TJ::TJMgr>(); }},
  };
  return backends;
}

std::map<std::string, ICMgr::ConfigFactory, std::less<>>& ConfigTypes() {
  static std::map<std::string, ICMgr::ConfigFactory, std::less<>> types = {
      {TJ::TJConfig::kTypeName, [](const engine::Json&) { return std::make_unique<TJ::TJConfig>(); }},
  };
  return types;
}

// The class by its full name, else by its plain name (the part after the last '.').
std::unique_ptr<ICMgrBase> CreateBackend(const std::string& path) {
  auto& backends = Backends();
  auto it = backends.find(path);
  if (it == backends.end()) {
    // For "a.b.C" the second lookup uses "C"; a name without a dot gets no second lookup.
    size_t dot = path.rfind('.');
    if (dot != std::string::npos) it = backends.find(std::string_view(path).substr(dot + 1));
  }
  return it == backends.end() ? nullptr : it->second();
}

bool IsConfigKey(const std::string& key) {
  // The slash keeps out sibling folders that merely begin alike: "InformationCollectionOld/x.json"
  // does not match.
  std::string prefix = std::string(ICMgr::kConfigFolder) + "/";
  if (key.rfind(prefix, 0) != 0) return false;
  auto kind = engine::Assets::KindOf(key);
  return kind == engine::AssetKind::Config || (kind == engine::AssetKind::Text && key.ends_with(".json"));
}

// The configuration asset of `key`, or null (logged) when it is none of a known type.
std::unique_ptr<ICConfigBase> ReadConfig(const std::string& key) {
  auto handle = engine::Assets::Load<engine::ConfigAsset>(key);
  std::unique_ptr<ICConfigBase> config;
  if (handle) {
    const engine::Json& value = handle->value;
    std::string type = engine::JsonField(value, "type", "");
    auto it = ConfigTypes().find(type);
    if (it == ConfigTypes().end()) {
      engine::Log::Warning("analytics: " + key + " names no known configuration type \"" + type + "\"");
    } else if ((config = it->second(value))) {
      // Read here for all configuration types, so a factory need not do it. An asset without the
      // field counts as disabled.
      config->isEnabled = engine::JsonField<bool>(value, "isEnabled", false);
    }
  }
  // The JSON value refers into the loaded asset, so the release waits until the factory and the
  // field reads are done. A factory must copy what it wants to keep.
  engine::Assets::Release(handle);
  return config;
}

}  // namespace

ICMgr* ICMgr::Creat() {
  if (ICMgr* existing = _ins.Get()) return existing;
  // The game has one scene for the whole run, so the object lives as long as the app.
  ICMgr* mgr = engine::GameObject::Create(kObjectName)->AddComponent<ICMgr>();
  // Stored before Init, so that code reached from a back-end's Init gets this instance from Creat
  // and does not make a second one.
  _ins = mgr;
  mgr->Init();
  return mgr;
}

void ICMgr::Init() {
  // Back-ends are destroyed first because they hold references to the objects in configs_.
  ICBases.clear();
  configs_.clear();
  for (const std::string& key : engine::Assets::Keys()) {
    if (!IsConfigKey(key)) continue;
    std::unique_ptr<ICConfigBase> config = ReadConfig(key);
    if (!config || !config->isEnabled) continue;
    std::string path = config->IcMgrPath();
    std::unique_ptr<ICMgrBase> backend = CreateBackend(path);
    if (!backend) {
      engine::Log::Warning("analytics: " + key + " enables the unknown back-end \"" + path + "\"");
      continue;
    }
    ICMgrBase* raw = backend.get();
    // Both lists grow together, so equal positions belong together. The configuration is stored
    // before the back-end's Init takes a reference to it, and the reference stays valid when the
    // vector grows, because only the unique_ptr moves and not the object.
    ICBases.push_back(std::move(backend));
    configs_.push_back(std::move(config));
    raw->Init(*configs_.back());
  }
}

bool ICMgr::Reaches(IcSdkEnum mask, IcSdkEnum bits) {
  // For a back-end with bits 6, mask 7 passes (7 & 6 is 6) but mask 2 fails (2 & 6 is 2, not 6). A
  // back-end without bits passes with every mask.
  return mask == IcSdkEnum::All || (mask & bits) == bits;
}

void ICMgr::FiltrationSdk(const FunctionStruct& call, FunctionStructEnum kind) {
  for (auto& backend : ICBases) {
    if (!Reaches(call.icSdkEnum, backend->GetIcSdkEnum())) continue;
    // Each case reads just the fields its own public call fills in; the rest hold defaults. A new
    // kind needs both a case here and a call that sets its fields.
    switch (kind) {
      case FunctionStructEnum::SendEvent_KEY:
        backend->SendEvent(call.key);
        break;
      case FunctionStructEnum::SendEvent_KEY_VALUE:
        backend->SendEvent(call.key, call.value);
        break;
      case FunctionStructEnum::SendEvent_DICT:
        backend->SendEvent(call.eventName, call.dict);
        break;
      case FunctionStructEnum::BuyEvent:
        backend->BuyEvent(call.commodityName, call.price, call.currencyEnum);
        break;
    }
  }
}

void ICMgr::SendEvent(const std::string& key, IcSdkEnum mask) {
  FunctionStruct call;
  call.icSdkEnum = mask;
  call.key = key;
  FiltrationSdk(call, FunctionStructEnum::SendEvent_KEY);
}

void ICMgr::SendEvent(const std::string& key, const std::string& value, IcSdkEnum mask) {
  FunctionStruct call;
  call.icSdkEnum = mask;
  call.key = key;
  call.value = value;
  FiltrationSdk(call, FunctionStructEnum::SendEvent_KEY_VALUE);
}

void ICMgr::SendEvent(const std::string& eventName, const EventDict& dict, IcSdkEnum mask) {
  FunctionStruct call;
  call.icSdkEnum = mask;
  call.eventName = eventName;
  call.dict = dict;
  FiltrationSdk(call, FunctionStructEnum::SendEvent_DICT);
}

void ICMgr::BuyEvent(const std::string& commodityName, float price, IcSdkEnum mask, CurrencyEnum currency) {
  FunctionStruct call;
  call.icSdkEnum = mask;
  call.commodityName = commodityName;
  call.price = price;
  call.currencyEnum = currency;
  FiltrationSdk(call, FunctionStructEnum::BuyEvent);
}

void ICMgr::Close() {
  // The list is kept after closing, so an explicit Close followed by the app's quit reaches each
  // back-end twice.
  for (auto& backend : ICBases) backend->Close();
}

void ICMgr::Update() {
  for (auto& backend : ICBases) backend->OnUpdate();
}

void ICMgr::OnApplicationPause(bool pauseStatus) {
  for (auto& backend : ICBases) backend->OnApplicationPause(pauseStatus);
}

void ICMgr::OnApplicationQuit() { Close(); }

void ICMgr::RegisterBackend(std::string className, BackendFactory factory) {
  // A name already present is overwritten, so a later registration can replace a built-in one.
  // Back-ends already created stay as they are until Init runs again.
  Backends()[std::move(className)] = std::move(factory);
}

void ICMgr::RegisterConfigType(std::string typeName, ConfigFactory factory) {
  ConfigTypes()[std::move(typeName)] = std::move(factory);
}

}  // namespace InformationCollection
