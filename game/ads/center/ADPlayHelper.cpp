/*
 * Plays a list of rules as one chain. Load subscribes to the center's two result events and loads
 * every rule; Play starts only the first, and each play result then moves the chain on until
 * Finish unsubscribes and reports.
 */
#include "game/ads/center/ADPlayHelper.h"

namespace TarvoBasic::AD {

void ADPlayHelper::Load() {
  if (useing || m_ruleids.empty()) return;
  useing = true;
  // Subscribed before loading, because an already loaded unit can answer inside Load.
  loadHandle_ = m_adcenter.OnLoadResult.Add([this](int r, const std::string& e) { OnLoadResult(r, e); });
  playHandle_ = m_adcenter.OnResult.Add([this](int r, const std::string& e) { OnPlayResult(r, e); });
  auto ids = m_ruleids;
  for (int id : ids) m_adcenter.Load(id);
}

void ADPlayHelper::Play() {
  if (!m_ruleids.empty()) m_adcenter.Play(m_ruleids.front());
}

void ADPlayHelper::Release() {
  if (!useing) return;
  m_adcenter.OnLoadResult.Remove(loadHandle_);
  m_adcenter.OnResult.Remove(playHandle_);
  useing = false;
}

void ADPlayHelper::Finish(const Report& call, const std::optional<std::string>& error) {
  Release();
  // Released and copied first, so the handler may start a new Load or replace the callback.
  if (Report c = call) c(error);
}

void ADPlayHelper::OnLoadResult(int rule, const std::string& error) {
  if (!useing || rule != m_ruleids.front()) return;
  if (!error.empty()) Release();
  if (Report c = OnLoad) c(error.empty() ? std::nullopt : std::optional<std::string>(error));
}

void ADPlayHelper::OnPlayResult(int rule, const std::string& error) {
  if (!useing) return;
  // Positions are found by rule number, so the numbers in the list must be distinct.
  auto at = std::find(m_ruleids.begin(), m_ruleids.end(), rule);
  if (at == m_ruleids.end()) return;
  size_t i = static_cast<size_t>(at - m_ruleids.begin());
  if (i == 0) {
    if (!error.empty()) return Finish(OnPlay, error);
    return PlayFrom(1);
  }
  // Follow-ups' errors are not reported.
  if (i == m_ruleids.size() - 1) return Finish(OnPlay, std::nullopt);
  PlayFrom(i + 1);
}

// With rules {5, 8, 9}, a success of 5 starts at position 1; if OnCheck refuses 8, rule 9 plays.
// When none passes, the chain ends as a success.
void ADPlayHelper::PlayFrom(size_t position) {
  for (size_t p = position; p < m_ruleids.size(); ++p) {
    if (!OnCheck || OnCheck(p)) {
      m_adcenter.Play(m_ruleids[p]);
      return;
    }
  }
  Finish(OnPlay, std::nullopt);
}

}  // namespace TarvoBasic::AD
