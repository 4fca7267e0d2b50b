// One ad network: reads its configuration asset ("<network>Config_Android"), makes
// units for configured identifiers, drives them each frame and reports every load and
// play step. Concrete networks register "TarvoBasic.AD.ADMgr_<network>" and their unit
// classes "TarvoBasic.AD.<kind>_<network>" in ClassRegistry; Creat finds them by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/center/ADBase.h"
#include "game/ads/center/ADConfig.h"
#include "game/ads/center/ADTypes.h"
#include "game/ads/center/ClassRegistry.h"

namespace TarvoBasic::AD {

class ADMgr : public std::enable_shared_from_this<ADMgr> {
 public:
  static constexpr const char* ADCLASSNAMEFORMAT = "TarvoBasic.AD.{0}_{1}";

  virtual ~ADMgr() = default;

  static std::shared_ptr<ADMgr> Creat(ADMgrType type = ADMgrType::ADMOB);

  ADType GetADType(const std::string& id);
  std::shared_ptr<ADBase> CreatAD(ADType type, const std::string& id = "");
  void OnUpdate();
  virtual void Clear();
  virtual void OnApplicationPause(bool /*isPaused*/) {}
  void SendStatistic(int state, ADType adtype, const std::string& id);

  ADMgrType Type() const { return m_type; }
  const std::vector<std::shared_ptr<ADBase>>& Items() const { return adItems; }

  std::function<void(ADMgrType, ADType, const std::string&, int)> OnStatistic;

 protected:
  virtual void OnInit();
  void OnLoadCfg();
  std::shared_ptr<ADBase> OnCreatAD(ADType type);

  ADMgrType m_type = ADMgrType::ADMOB;
  std::vector<std::shared_ptr<ADBase>> adItems;
  std::shared_ptr<ADConfig> adconfig;
  std::optional<std::map<std::string, ADType>> TypeDic;
  std::map<ADType, std::string> ADTypeCache;  // empty name: looked up, none found
};

using ADMgrRegistry = ClassRegistry<ADMgr>;
using ADUnitRegistry = ClassRegistry<ADBase>;

// "TarvoBasic.AD.ADMgr_<network>".
std::string ADMgrClassName(ADMgrType type);
// "TarvoBasic.AD.<kind>_<network>".
std::string ADUnitFullName(ADType type, ADMgrType network);

}  // namespace TarvoBasic::AD
