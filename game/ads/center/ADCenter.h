// The rule-driven ad center: obtains its configuration from a list of URLs (falling
// back to the local resource "ADRuleCfg_Android"), makes one manager per network
// named there, wraps every configured unit, builds the placement rules and reports
// per rule number the outcome of loading and playing. Its owner calls OnUpdate once
// per frame and Load / Play / Close with rule numbers. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "game/ads/center/ADCenterConfig.h"
#include "game/ads/center/ADMgr.h"
#include "game/ads/center/ADOuterwear.h"
#include "game/ads/center/ADRule.h"

namespace TarvoBasic::AD {

class ADCenter {
 public:
  static constexpr const char* LocalCfg = "ADRuleCfg_Android";
  static constexpr const char* OnADStatisticFormat = "A--D--S+{0}+{1}+{2}+{3}";
  static constexpr float DownloadTimeout = 10.0f;

  using ResultCall = std::function<void(int rule, const std::string& error)>;
  // Where the statistics go. By default each key goes to the analytics fan-out as a
  // single-key event for the Halden service; an owner may pass its own, or none.
  using StatisticSink = std::function<void(const std::string& key)>;
  static StatisticSink FanOutStatistics();

  // Combined result handlers, called in the order they were added.
  class ResultEvent {
   public:
    int Add(ResultCall call) {
      calls_.emplace_back(next_, std::move(call));
      return next_++;
    }
    void Remove(int handle) {
      std::erase_if(calls_, [handle](const auto& c) { return c.first == handle; });
    }
    bool Empty() const { return calls_.empty(); }
    // Copied first: a handler may add or remove handlers.
    void operator()(int rule, const std::string& error) const {
      auto calls = calls_;
      for (auto& [h, call] : calls) call(rule, error);
    }

   private:
    std::vector<std::pair<int, ResultCall>> calls_;
    int next_ = 1;
  };

  struct ADMgrStateStruct {
    std::shared_ptr<ADMgr> mgr;
    bool state = false;
  };

  explicit ADCenter(std::optional<std::vector<std::string>> urls = std::nullopt,
                    StatisticSink icmgr = FanOutStatistics());
  ~ADCenter();
  ADCenter(const ADCenter&) = delete;
  ADCenter& operator=(const ADCenter&) = delete;

  void OnUpdate();
  void Load(int ruleid);
  void Play(int ruleid);
  void Close(int ruleid);

  std::shared_ptr<ADRule> GetRule(int id) const;
  std::shared_ptr<ADOuterwear> GetADOByADId(const std::string& id) const;

  void InitLocalConfig();
  void DownloadConfig();
  void OnDownOver(const std::string& body, const std::string& source);
  void LoadCfg(const ADCenterConfig& cfg);
  void Clear();

  void OnADResult(int id, const std::string& error);
  void OnADLoadOver(int id, const std::string& error);
  void OnStatisticData(ADMgrType t, ADType adt, const std::string& id, int v);

  const std::optional<ADCenterConfig>& m_cfg() const { return cfg_; }
  const std::vector<std::shared_ptr<ADMgr>>& ADMgrs() const { return mgrs_; }
  const std::vector<std::shared_ptr<ADOuterwear>>& ados() const { return ados_; }
  const std::vector<std::shared_ptr<ADRule>>& rules() const { return rules_; }
  bool Downloading() const { return webquest_.has_value(); }

  ResultEvent OnResult;
  ResultEvent OnLoadResult;
  // The parent handed to native ads when they play; nothing in the game sets it.
  engine::Ref<engine::Transform> Data_Transform;

 private:
  // Reads a rule text; text that is not a configuration is logged with its source.
  std::optional<ADCenterConfig> Parse(const std::string& text, const std::string& source);
  void ReleaseWebquest();

  std::vector<std::shared_ptr<ADMgr>> mgrs_;
  std::map<int, ADMgrStateStruct> admgrDic;
  std::vector<std::shared_ptr<ADOuterwear>> ados_;
  std::vector<std::shared_ptr<ADRule>> rules_;
  std::optional<ADCenterConfig> cfg_;
  std::optional<std::vector<std::string>> cfgurls;
  std::string localpath;
  size_t curcurindex = 0;
  struct WebQuest {
    engine::HttpRequestId id = 0;
    std::string url;
    std::optional<engine::HttpResponse> done;
  };
  std::optional<WebQuest> webquest_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  StatisticSink icmgr_;
};

// "A--D--S+<network>+<kind>+<unit id>+<step>".
std::string ADStatisticKey(ADMgrType t, ADType adt, const std::string& id, int v);

}  // namespace TarvoBasic::AD
