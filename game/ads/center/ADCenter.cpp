/*
 * Holds the ad rules in force and passes load, play and close requests to them by rule number. The
 * configuration comes from a list of download addresses tried in turn, or from the local text if a
 * request arrives before one has been applied. LoadCfg matches it against the managers and wrapped
 * units already held, then rebuilds the rules. OnUpdate drives the managers and picks up finished
 * downloads, so an HTTP answer is only stored by its callback and applied there.
 */
#include "game/ads/center/ADCenter.h"

#include <algorithm>

#include "game/ads/center/ADResources.h"
#include "game/net/ChannelLog.h"
#include "game/net/WebChannel.h"
#include "game/sdk/ICMgr.h"

namespace TarvoBasic::AD {

using TarvoBasic::Common::ChannelLogError;
using TarvoBasic::Common::LogChannel::Sys;

// Type 1, ad type 2, id "abc" and step 3 give "A--D--S+1+2+abc+3".
std::string ADStatisticKey(ADMgrType t, ADType adt, const std::string& id, int v) {
  return "A--D--S+" + std::to_string(static_cast<int>(t)) + "+" + std::to_string(static_cast<int>(adt)) +
         "+" + id + "+" + std::to_string(v);
}

ADCenter::StatisticSink ADCenter::FanOutStatistics() {
  // Looked up at each send: the fan-out the game shell made, when there is one.
  return [](const std::string& key) {
    if (InformationCollection::ICMgr* ic = InformationCollection::ICMgr::Ins())
      ic->SendEvent(key, InformationCollection::IcSdkEnum::Halden);
  };
}

ADCenter::ADCenter(std::optional<std::vector<std::string>> urls, StatisticSink icmgr)
    : cfgurls(std::move(urls)), localpath(LocalCfg) {
  DownloadConfig();
  icmgr_ = std::move(icmgr);
}

// The flag goes down first: an HTTP answer arriving during or after destruction finds it false or
// expired and leaves this object alone.
ADCenter::~ADCenter() {
  *alive_ = false;
  ReleaseWebquest();
  for (auto& rule : rules_) rule->Clear();
}

void ADCenter::ReleaseWebquest() {
  if (webquest_ && !webquest_->done) engine::Http::Cancel(webquest_->id);
  webquest_.reset();
}

void ADCenter::DownloadConfig() {
  // The index only grows, so an address is tried at most once. With two addresses, a failure of
  // the first requests the second, and a failure of that one ends the search with the current
  // rules untouched.
  if (!cfgurls || curcurindex >= cfgurls->size()) {
    webquest_.reset();
    return;
  }
  WebQuest q;
  q.url = (*cfgurls)[curcurindex++];
  // Stored before Get, because the callback may run inside that call and writes its answer here.
  webquest_ = q;
  std::weak_ptr<bool> alive = alive_;
  engine::HttpRequestId id =
      engine::Http::Get(q.url, DownloadTimeout, [this, alive](const engine::HttpResponse& r) {
        if (auto a = alive.lock(); a && *a && webquest_ && !webquest_->done) webquest_->done = r;
      });
  // The engine may answer at once (a bad address); keep what it said.
  if (webquest_) webquest_->id = id;
}

void ADCenter::OnUpdate() {
  auto mgrs = mgrs_;  // a manager's update may re-apply the configuration
  for (auto& mgr : mgrs) mgr->OnUpdate();
  if (webquest_ && webquest_->done) {
    // Moved out before handling, because DownloadConfig puts the next request into webquest_ and a
    // reset after it would lose that request.
    WebQuest q = std::move(*webquest_);
    webquest_.reset();
    if (auto err = TarvoBasic::Common::HttpErrorText(*q.done)) {
      DownloadConfig();
    } else {
      OnDownOver(q.done->body, q.url);
    }
  }
}

std::optional<ADCenterConfig> ADCenter::Parse(const std::string& text, const std::string& source) {
  std::string error;
  if (auto cfg = ADCenterConfig::FromJson(text, error)) return cfg;
  ChannelLogError(Sys, "ADRule config from " + source + " is not valid: " + error);
  return std::nullopt;
}

void ADCenter::OnDownOver(const std::string& body, const std::string& source) {
  // A server answering with an error page must not wipe the rules in force: such an
  // answer counts as a failed download.
  if (auto cfg = Parse(body, source)) {
    LoadCfg(*cfg);
  } else {
    DownloadConfig();
  }
}

void ADCenter::InitLocalConfig() {
  // A configuration already applied, downloaded or local, is not replaced by the local one.
  if (cfg_) return;
  ADCenterConfig cfg;
  if (auto text = ADResources::LoadText(localpath)) {
    cfg = Parse(*text, localpath).value_or(ADCenterConfig{});
  } else {
    ChannelLogError(Sys, "InitLocalConfig NO File:" + localpath);
  }
  // Applied even when empty: cfg_ is then set, so a missing or invalid local text is not read
  // again at every request.
  LoadCfg(cfg);
}

// Works by marking and sweeping. Wrappers get Id -1 and managers state false, the entries mark
// what they name, and whatever stays unmarked is released. With units A and B held and a
// configuration naming B and C, B keeps its wrapper under its new Id, C is created and A is
// unloaded.
void ADCenter::LoadCfg(const ADCenterConfig& cfg) {
  cfg_ = cfg;
  std::map<int, std::shared_ptr<ADOuterwear>> adIDic;
  for (auto& w : ados_) w->Id = -1;
  for (auto& [type, rec] : admgrDic) rec.state = false;

  for (const auto& entry : cfg_->ADInfo) {
    auto found = admgrDic.find(entry.ADMgrType);
    if (found == admgrDic.end()) {
      std::shared_ptr<ADMgr> mgr = ADMgr::Creat(static_cast<ADMgrType>(entry.ADMgrType));
      // A network without a manager ends the apply: later entries are not read.
      if (!mgr) break;
      mgr->OnStatistic = [this](ADMgrType t, ADType adt, const std::string& id, int v) {
        OnStatisticData(t, adt, id, v);
      };
      found = admgrDic.emplace(entry.ADMgrType, ADMgrStateStruct{mgr, false}).first;
      mgrs_.push_back(mgr);
    }
    ADMgrStateStruct& rec = found->second;
    // Marked before the unit is looked up, so the manager stays even when this entry's unit is
    // refused below.
    rec.state = true;

    std::shared_ptr<ADOuterwear> wrapper = GetADOByADId(entry.ADId);
    if (wrapper) {
      wrapper->Id = entry.Id;
    } else {
      ADType type = rec.mgr->GetADType(entry.ADId);
      switch (type) {
        case ADType::RewardedVideo:
          wrapper = std::make_shared<ADOuterwear_RewardedVideo>();
          break;
        case ADType::InterstitialVideo:
          wrapper = std::make_shared<ADOuterwear_InterstitialVideo>();
          break;
        case ADType::Interstitial:
          wrapper = std::make_shared<ADOuterwear_Interstitial>();
          break;
        case ADType::Native:
          wrapper = std::make_shared<ADOuterwear_Native>();
          break;
        case ADType::Banner:
          wrapper = std::make_shared<ADOuterwear_Banner>();
          break;
        case ADType::None:
          break;
      }
      if (!wrapper) {
        ChannelLogError(Sys, "NO AD:" + entry.ADId);
        continue;
      }
      std::shared_ptr<ADBase> unit = rec.mgr->CreatAD(type, entry.ADId);
      if (!unit) {
        ChannelLogError(Sys, "AD be used:" + entry.ADId);
        continue;
      }
      wrapper->adcenter = this;
      wrapper->Id = entry.Id;
      wrapper->admgr = rec.mgr;
      wrapper->Init(unit);
      ados_.push_back(wrapper);
    }
    // The first entry with a given Id wins; rules naming that number never reach the later one.
    if (adIDic.count(entry.Id)) {
      ChannelLogError(Sys, "adIDic contain:" + std::to_string(entry.Id));
    } else {
      adIDic[entry.Id] = wrapper;
    }
  }

  // -1 is reserved as the unmarked value: an entry carrying it as its Id would have its wrapper
  // released here.
  std::erase_if(ados_, [](const std::shared_ptr<ADOuterwear>& w) {
    if (w->Id != -1) return false;
    w->OnUnload();
    return true;
  });
  for (auto it = admgrDic.begin(); it != admgrDic.end();) {
    if (it->second.state) {
      ++it;
      continue;
    }
    // When a manager's update caused this apply, OnUpdate is still walking its copy of the list,
    // so a removed manager may get one more update after Clear.
    it->second.mgr->Clear();
    std::erase(mgrs_, it->second.mgr);
    it = admgrDic.erase(it);
  }

  for (auto& rule : rules_) rule->Clear();
  rules_.clear();

  for (const auto& r : cfg_->RuleInfo) {
    std::vector<std::shared_ptr<ADOuterwear>> ads;
    for (int n : r.Ads)
      if (auto it = adIDic.find(n); it != adIDic.end()) ads.push_back(it->second);
    // Numbers without a unit are skipped: Ads 1, 5, 2 with 5 unknown gives units 1 and 2 in that
    // order. A rule left with none is not made, and requests for it answer "no rule".
    if (ads.empty()) continue;
    auto rule = std::make_shared<ADRule>(this, r.Id, std::move(ads), r.PlayDur);
    rule->OnLoadResult = [this](int id, const std::string& e) { OnADLoadOver(id, e); };
    rule->OnPlayResult = [this](int id, const std::string& e) { OnADResult(id, e); };
    rules_.push_back(rule);
    // Comes after the callbacks are bound, so an outcome reported during Init is not lost.
    rule->Init();
  }
}

void ADCenter::Load(int ruleid) {
  // Makes sure some configuration is applied before the lookup; an unknown rule is then answered
  // within this call, not on a later update.
  InitLocalConfig();
  if (auto rule = GetRule(ruleid))
    rule->Load();
  else
    OnADLoadOver(ruleid, "no rule");
}

void ADCenter::Play(int ruleid) {
  InitLocalConfig();
  if (auto rule = GetRule(ruleid))
    rule->Play();
  else
    OnADResult(ruleid, "no rule");
}

void ADCenter::Close(int ruleid) {
  InitLocalConfig();
  if (auto rule = GetRule(ruleid)) rule->Close();
}

std::shared_ptr<ADRule> ADCenter::GetRule(int id) const {
  for (auto& r : rules_)
    if (r->Id == id) return r;
  return nullptr;
}

std::shared_ptr<ADOuterwear> ADCenter::GetADOByADId(const std::string& id) const {
  for (auto& w : ados_)
    if (w->ADId() == id) return w;
  return nullptr;
}

void ADCenter::Clear() {
  for (auto& w : ados_) w->OnUnload();
  ados_.clear();
}

void ADCenter::OnADResult(int id, const std::string& error) { OnResult(id, error); }

void ADCenter::OnADLoadOver(int id, const std::string& error) { OnLoadResult(id, error); }

void ADCenter::OnStatisticData(ADMgrType t, ADType adt, const std::string& id, int v) {
  // Without a sink, statistics are dropped.
  if (icmgr_) icmgr_(ADStatisticKey(t, adt, id, v));
}

}  // namespace TarvoBasic::AD
