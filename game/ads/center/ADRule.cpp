/*
 * Runs a rule's load race and its plays. Init routes the units' callbacks here and must come
 * before Load; the load attempt settles on one entry in cur, Play needs that entry, and the end of
 * the play or Close drops it, so each play needs a fresh Load.
 */
#include "game/ads/center/ADRule.h"

#include "engine/time/Time.h"

namespace TarvoBasic::AD {

void ADRule::Init() {
  // Weak, because the rule owns the entries whose units store these callbacks; a strong pointer
  // would form a cycle. The rule must already be held by a shared_ptr here.
  std::weak_ptr<ADRule> self = weak_from_this();
  for (auto& entry : Ads) {
    std::weak_ptr<ADOuterwear> e = entry;
    entry->ADPlayer->OnLoadOverCall = [self, e](ADBase&, const std::string& error) {
      auto rule = self.lock();
      auto wrapper = e.lock();
      if (rule && wrapper) rule->OnLoadOverCall(wrapper, error);
    };
    entry->ADPlayer->OnResult = [self, e](const std::string& error) {
      auto rule = self.lock();
      auto wrapper = e.lock();
      if (rule && wrapper) rule->OnResult(wrapper, error);
    };
  }
}

void ADRule::Load() {
  loaded = false;
  loadcount = 0;
  cur = nullptr;
  // Copied: a unit that is already loaded answers at once and may close the attempt.
  auto ads = Ads;
  for (auto& entry : ads) entry->ADPlayer->Load();
}

void ADRule::OnLoadOverCall(const std::shared_ptr<ADOuterwear>& entry, const std::string& error) {
  if (loaded) return;
  ++loadcount;
  // With three entries, the first two errors are only counted and the third is reported. A success
  // at any point closes the attempt, and later answers are ignored.
  if (!error.empty() && loadcount < static_cast<int>(Ads.size())) return;
  loaded = true;
  cur = error.empty() ? entry : nullptr;
  auto keep = shared_from_this();
  Report(OnLoadResult, error);
}

void ADRule::Play() {
  auto keep = shared_from_this();
  double now = engine::Time::RealtimeSinceStartup();
  // The cool-down is checked before the loaded entry and runs from the start of a play: with
  // PlayDur 30, a play at 100 refuses further ones until 130.
  if (now < nextPlayTime) {
    Report(OnPlayResult, "ADRule In CD");
  } else if (cur) {
    isPlaying = true;
    nextPlayTime = now + PlayDur;
    cur->Play();
  } else {
    Report(OnPlayResult, "ADRule no load");
  }
}

void ADRule::OnResult(const std::shared_ptr<ADOuterwear>& entry, const std::string& error) {
  if (!cur || cur->Id != entry->Id) return;
  auto keep = shared_from_this();
  if (isPlaying) {
    // While the unit is still playing, the entry stays current, so one play can report more than
    // one result.
    if (!cur->IsPlaying()) {
      isPlaying = false;
      cur = nullptr;
    }
    Report(OnPlayResult, error);
  } else {
    cur = nullptr;
  }
}

void ADRule::Close() {
  if (!cur) return;
  auto keep = shared_from_this();
  // Close may call back into OnResult, which can reset cur; the copy keeps the wrapper alive
  // meanwhile.
  std::shared_ptr<ADOuterwear> closing = cur;
  closing->Close();
  isPlaying = false;
  cur = nullptr;
}

void ADRule::Clear() {
  for (auto& entry : Ads) {
    entry->ADPlayer->OnLoadOverCall = nullptr;
    entry->ADPlayer->OnResult = nullptr;
  }
  Ads.clear();
  loadcount = 0;
  isPlaying = false;
  // Marks the attempt as closed, so a late load answer is ignored.
  loaded = true;
}

std::shared_ptr<ADOuterwear> ADRule::GetCanUse() const {
  for (auto& entry : Ads)
    if (entry->CanPlay()) return entry;
  return nullptr;
}

}  // namespace TarvoBasic::AD
