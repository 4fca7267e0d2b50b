// Chains rules into one request: play the main rule, then the follow-ups that pass
// OnCheck, one after another. Subscribes to the center while in use; released when it
// reports through OnPlay, on a failed main load, or when destroyed.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/center/ADCenter.h"

namespace TarvoBasic::AD {

class ADPlayHelper {
 public:
  // Nothing for success, otherwise the main rule's error.
  using Report = std::function<void(const std::optional<std::string>& error)>;

  ADPlayHelper(ADCenter& center, std::vector<int> ruleids)
      : m_adcenter(center), m_ruleids(std::move(ruleids)) {}
  ~ADPlayHelper() { Release(); }
  ADPlayHelper(const ADPlayHelper&) = delete;
  ADPlayHelper& operator=(const ADPlayHelper&) = delete;

  void Load();
  void Play();
  void Release();
  bool Subscribed() const { return useing; }

  Report OnLoad;
  Report OnPlay;
  // May the follow-up at this position of the rule list play? Unset: all may.
  std::function<bool(size_t position)> OnCheck;

 private:
  void OnLoadResult(int rule, const std::string& error);
  void OnPlayResult(int rule, const std::string& error);
  void PlayFrom(size_t position);
  void Finish(const Report& call, const std::optional<std::string>& error);

  ADCenter& m_adcenter;
  std::vector<int> m_ruleids;
  bool useing = false;
  int loadHandle_ = 0, playHandle_ = 0;
};

}  // namespace TarvoBasic::AD
