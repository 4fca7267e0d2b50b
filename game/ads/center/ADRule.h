// A placement rule: its ad entries in priority order and a cool-down between plays.
// A load asks every entry; the first to load wins, and failure is reported (with the
// last error) only when all failed. Results go to OnLoadResult / OnPlayResult.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/center/ADOuterwear.h"

namespace TarvoBasic::AD {

class ADCenter;

class ADRule : public std::enable_shared_from_this<ADRule> {
 public:
  using ResultCall = std::function<void(int rule, const std::string& error)>;

  ADRule(ADCenter* center, int id, std::vector<std::shared_ptr<ADOuterwear>> ads, float playDur)
      : adcenter(center), Id(id), Ads(std::move(ads)), PlayDur(playDur) {}
  ~ADRule() { Clear(); }
  ADRule(const ADRule&) = delete;
  ADRule& operator=(const ADRule&) = delete;

  void Init();
  void Load();
  void Play();
  void Close();
  void Clear();
  // The first entry whose unit has finished loading, or null.
  std::shared_ptr<ADOuterwear> GetCanUse() const;

  ResultCall OnPlayResult;
  ResultCall OnLoadResult;

  ADCenter* adcenter;
  int Id;
  std::vector<std::shared_ptr<ADOuterwear>> Ads;
  float PlayDur;
  double nextPlayTime = 0;
  bool isPlaying = false;
  bool loaded = true;
  int loadcount = 0;
  std::shared_ptr<ADOuterwear> cur;

 private:
  void OnLoadOverCall(const std::shared_ptr<ADOuterwear>& entry, const std::string& error);
  void OnResult(const std::shared_ptr<ADOuterwear>& entry, const std::string& error);
  // Copied first: the call may re-apply the configuration and so clear this rule.
  void Report(const ResultCall& call, const std::string& error) {
    if (ResultCall c = call) c(Id, error);
  }
};

}  // namespace TarvoBasic::AD
