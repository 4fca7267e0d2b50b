/*
 * Runs keyed cool-downs on real time since startup. _SetCD starts or restarts a CD; when Update
 * finds one run out, its callback queues the key in removeCD and reports it through OnCDOver.
 * Queued entries are erased only after every CD has been updated.
 */
#include "game/core/CDMgr.h"

#include <vector>

#include "engine/time/Time.h"

namespace TarvoBasic::Common {
namespace {
float Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }
}  // namespace

void CD::Start(float length) {
  time = length;
  startTime = Now();
  isOver = false;
}

void CD::Update() {
  // isOver keeps the callback to one call per Start.
  if (isOver || Now() - startTime < time) return;
  isOver = true;
  if (auto fn = OnCDOver) fn();
}

// Goes below 0 after the end: length 5 started at 10 gives -1 at 16.
float CD::LeftTime() const { return time - (Now() - startTime); }

float CD::Percent() const { return time == 0 ? 0.0f : LeftTime() / time; }

void CDMgr::_SetCD(const std::string& key, float time, float cur) {
  auto it = cdDic.find(key);
  // A time of 0 ends a running cool-down at once and reports it; an unknown key is ignored.
  if (time == 0) {
    if (it == cdDic.end()) return;
    cdDic.erase(it);
    OnCDOver(key);
    return;
  }
  std::shared_ptr<CD> cd;
  if (it != cdDic.end()) {
    cd = it->second;
  } else {
    cd = std::make_shared<CD>();
    cd->OnCDOver = [this, key] {
      removeCD.push_back(key);
      OnCDOver(key);
    };
    cdDic[key] = cd;
  }
  cd->cur = cur;
  cd->Start(time);
}

float CDMgr::_LeftTime(const std::string& key) const {
  auto it = cdDic.find(key);
  return it == cdDic.end() ? 0.0f : it->second->LeftTime();
}

float CDMgr::_Percent(const std::string& key) const {
  auto it = cdDic.find(key);
  return it == cdDic.end() ? 0.0f : it->second->Percent();
}

bool CDMgr::_HaveCD(const std::string& key) const {
  auto it = cdDic.find(key);
  // False as soon as the time is up, even before Update erases the entry.
  return it != cdDic.end() && it->second->LeftTime() > 0;
}

void CDMgr::Update() {
  // A snapshot: an over-callback may set or drop cool-downs.
  std::vector<std::shared_ptr<CD>> all;
  all.reserve(cdDic.size());
  for (auto& [key, cd] : cdDic) all.push_back(cd);
  for (auto& cd : all) cd->Update();
  while (!removeCD.empty()) {
    std::string key = std::move(removeCD.front());
    removeCD.pop_front();
    auto it = cdDic.find(key);
    // A cool-down restarted by its own over-callback stays.
    if (it != cdDic.end() && it->second->isOver) cdDic.erase(it);
  }
}

}  // namespace TarvoBasic::Common
