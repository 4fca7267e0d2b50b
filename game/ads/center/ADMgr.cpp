/*
 * Makes a network's manager and its ad units by class name and runs the units frame by frame.
 * Creat loads the configuration, CreatAD claims a free entry of it for each new unit, and OnUpdate
 * drives the units and unloads those marked clear_. Without a configuration the manager still
 * exists but creates no units.
 */
#include "game/ads/center/ADMgr.h"

#include "game/ads/center/ADResources.h"
#include "game/ads/center/MSynchronizationContext.h"

namespace TarvoBasic::AD {

std::string ADMgrClassName(ADMgrType type) { return "TarvoBasic.AD.ADMgr_" + ADMgrTypeName(type); }

std::string ADUnitFullName(ADType type, ADMgrType network) {
  return "TarvoBasic.AD." + ADUnitClassName(type) + "_" + ADMgrTypeName(network);
}

std::shared_ptr<ADMgr> ADMgr::Creat(ADMgrType type) {
  std::shared_ptr<ADMgr> mgr = ADMgrRegistry::Create(ADMgrClassName(type));
  if (!mgr) return nullptr;
  // The type must be set before OnInit, which builds the asset key from it: ADMOB gives
  // "ADMOBConfig_Android".
  mgr->m_type = type;
  mgr->OnInit();
  return mgr;
}

void ADMgr::OnInit() {
  adItems.clear();
  OnLoadCfg();
}

void ADMgr::OnLoadCfg() { adconfig = ADResources::LoadConfig(ADMgrTypeName(m_type) + "Config_Android"); }

ADType ADMgr::GetADType(const std::string& id) {
  if (!adconfig) return ADType::None;
  // The index is built on the first call and then kept, so identifiers changed later are not seen.
  // An identifier listed under two kinds gets the one with the higher number.
  if (!TypeDic) {
    TypeDic.emplace();
    for (int t = static_cast<int>(ADType::None); t <= static_cast<int>(ADType::Banner); ++t) {
      auto* list = adconfig->GetADInfo(static_cast<ADType>(t));
      if (!list) continue;
      for (auto& e : *list) (*TypeDic)[e.adUnitId] = static_cast<ADType>(t);
    }
  }
  auto it = TypeDic->find(id);
  return it == TypeDic->end() ? ADType::None : it->second;
}

std::shared_ptr<ADBase> ADMgr::CreatAD(ADType type, const std::string& id) {
  if (!adconfig) return nullptr;
  auto* list = adconfig->GetADInfo(type);
  if (!list) return nullptr;
  ADConfig::ADStruct* entry = nullptr;
  for (auto& e : *list) {
    // An empty id accepts the first free entry; otherwise the identifier must match as well.
    if (!e.used && (id.empty() || e.adUnitId == id)) {
      entry = &e;
      break;
    }
  }
  if (!entry) return nullptr;
  std::shared_ptr<ADBase> unit = OnCreatAD(type);
  if (!unit) return nullptr;
  unit->m_mgr = weak_from_this();
  // The unit points at an element of the configuration's list, so that list must not be resized
  // while units hold entries.
  unit->m_cfg = entry;
  unit->cfgOwner = adconfig;
  // Claimed only once a unit exists, so a failed creation leaves the entry free.
  entry->used = true;
  unit->InnerOnLoad();
  adItems.push_back(unit);
  return unit;
}

std::shared_ptr<ADBase> ADMgr::OnCreatAD(ADType type) {
  auto cached = ADTypeCache.find(type);
  if (cached == ADTypeCache.end()) {
    std::string name = ADUnitFullName(type, m_type);
    // A failed lookup is remembered too: a unit class registered afterwards is not found by this
    // manager.
    cached = ADTypeCache.emplace(type, ADUnitRegistry::Has(name) ? name : std::string()).first;
  }
  if (cached->second.empty()) return nullptr;
  std::shared_ptr<ADBase> unit = ADUnitRegistry::Create(cached->second);
  if (unit) unit->Init(type);
  return unit;
}

void ADMgr::OnUpdate() {
  MSynchronizationContext::Instance().Update();
  // By index: a unit's update may create units (appended) but never removes any.
  for (size_t i = 0; i < adItems.size();) {
    // The copy keeps the unit alive through its own erasure and through a reallocation when an
    // update appends units.
    std::shared_ptr<ADBase> unit = adItems[i];
    if (unit->clear_) {
      unit->InnerOnUnLoad();
      adItems.erase(adItems.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      unit->InnerOnUpdate();
      ++i;
    }
  }
}

void ADMgr::Clear() {
  for (auto& unit : adItems) unit->clear_ = true;
  adItems.clear();
}

void ADMgr::SendStatistic(int state, ADType adtype, const std::string& id) {
  if (OnStatistic) OnStatistic(m_type, adtype, id, state);
}

}  // namespace TarvoBasic::AD
