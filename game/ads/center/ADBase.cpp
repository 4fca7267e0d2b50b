/*
 * Runs an ad unit through two separate states, one for loading and one for playing. Load and Play
 * lead to the network's LoadInner and PlayInner; the network's reports return through OnMain to
 * the Handle methods, which change the states and pass the outcome on. An empty error string means
 * success throughout. The kinds of unit differ in what a close means and in whether they refresh
 * themselves.
 */
#include "game/ads/center/ADBase.h"

#include "engine/time/Time.h"
#include "game/ads/center/ADMgr.h"
#include "game/ads/center/MSynchronizationContext.h"

namespace TarvoBasic::AD {

const std::string& ADBase::Id() const {
  static const std::string none;
  return m_cfg ? m_cfg->adUnitId : none;
}

void ADBase::InnerOnLoad() {
  dalaydo = std::make_unique<DalayDo>();
  InnerOnLoadBefore();
}

void ADBase::InnerOnUpdate() {
  if (dalaydo) dalaydo->OnUpdata();
  // A load the network never answers is given up silently.
  if (loadstate == LoadStateTypt::Loading && engine::Time::RealtimeSinceStartup() > loadTimer)
    loadstate = LoadStateTypt::NoFile;
}

void ADBase::InnerOnUnLoad() {
  if (m_cfg) m_cfg->used = false;
}

void ADBase::Load() {
  switch (loadstate) {
    case LoadStateTypt::NoFile:
      loadstate = LoadStateTypt::Loading;
      LoadInner();
      SendStatistic(0);
      loadTimer = engine::Time::RealtimeSinceStartup() + LoadOutTime;
      break;
    case LoadStateTypt::LoadOver:
      // A unit that is already loaded reports success again, so the caller gets its answer without
      // a second network load.
      if (auto call = OnLoadOverCall) call(*this, "");
      break;
    case LoadStateTypt::Loading:
      break;
  }
}

void ADBase::OnMain(std::function<void(ADBase&)> work) {
  MSynchronizationContext& context = MSynchronizationContext::Instance();
  if (context.OnMainThread()) {
    work(*this);
    return;
  }
  context.Post([self = weak_from_this(), work = std::move(work)] {
    if (auto unit = self.lock()) work(*unit);
  });
}

void ADBase::OnLoadOver(const std::string& error) {
  OnMain([error](ADBase& unit) { unit.HandleLoadOver(error); });
}
void ADBase::OnClose() {
  OnMain([](ADBase& unit) { unit.HandleClose(); });
}
void ADBase::OnShow() {
  OnMain([](ADBase& unit) { unit.HandleShow(); });
}
void ADBase::OnShowFail(const std::string& error) {
  OnMain([error](ADBase& unit) { unit.HandleShowFail(error); });
}

void ADCompletable::PlayResult(bool complete) {
  // The cast holds because OnMain hands back the same unit it was called on. A network must report
  // this before OnClose, since the rewarded HandleClose reads the flag.
  OnMain([complete](ADBase& unit) { static_cast<ADCompletable&>(unit)._complete = complete; });
}

void ADBase::HandleLoadOver(const std::string& error) {
  if (error.empty()) {
    loadstate = LoadStateTypt::LoadOver;
    SendStatistic(1);
  } else {
    loadstate = LoadStateTypt::NoFile;
  }
  // While an ad is on screen the listener is not told; a refreshing unit uses the new ad itself.
  if (playstate == PlayStateTypt::Playing) return;
  // Copied: the answer may rebind this unit (a new configuration applied in the call).
  if (auto call = OnLoadOverCall) call(*this, error);
}

void ADBase::Play() {
  if (loadstate != LoadStateTypt::LoadOver) return;
  loadstate = LoadStateTypt::NoFile;  // a loaded ad is shown once
  // Set before PlayInner, so a failure reported from inside that call on the main thread ends at
  // NoPlay and is not overwritten.
  playstate = PlayStateTypt::Playing;
  PlayInner();
  SendStatistic(2);
}

void ADBase::HandleShowFail(const std::string& error) {
  playstate = PlayStateTypt::NoPlay;
  SendResult(error.empty() ? "ShowFail" : error);
}

void ADBase::HandleClose() { playstate = PlayStateTypt::NoPlay; }

void ADBase::SendResult(const std::string& error) {
  if (error.empty()) SendStatistic(3);
  std::weak_ptr<ADBase> self = weak_from_this();
  MSynchronizationContext::Instance().Post([self, error] {
    if (auto unit = self.lock()) {
      // OnResult is read when the posted work runs, so a listener replaced in the meantime gets
      // the outcome.
      if (auto call = unit->OnResult) call(error);
    }
  });
}

void ADBase::SendStatistic(int step) {
  if (auto mgr = m_mgr.lock()) mgr->SendStatistic(step, adType, Id());
}

void ADRewardedVideo::HandleClose() {
  // A repeated close, or one after a failed show, finds the unit no longer playing and sends no
  // second result.
  if (playstate != PlayStateTypt::Playing) return;
  playstate = PlayStateTypt::NoPlay;
  SendResult(_complete ? "" : "no play complete");
  _complete = false;
}

void ADInterstitial::HandleClose() {
  playstate = PlayStateTypt::NoPlay;
  SendResult("");
}

void ADInterstitialVideo::HandleClose() {
  playstate = PlayStateTypt::NoPlay;
  SendResult("");
}

void ADRefreshing::HandleShow() { SendResult(""); }

void ADRefreshing::HandleClose() {
  playstate = PlayStateTypt::NoPlay;
  SendResult("");
}

void ADRefreshing::InnerOnUpdate() {
  ADBase::InnerOnUpdate();
  if (IsPlaying() && engine::Time::RealtimeSinceStartup() > swithTimer) {
    // Pushed out of reach so that later updates do not ask again while this load runs. A
    // successful answer at 100 s sets it to 110 s with the default minSwithDur.
    swithTimer = std::numeric_limits<float>::max();
    Load();
  }
}

void ADRefreshing::HandleLoadOver(const std::string& error) {
  // The base runs first because it sets LoadOver, without which the Play behind RefreshAD would
  // return at once.
  ADBase::HandleLoadOver(error);
  if (error.empty() && IsPlaying()) {
    swithTimer = engine::Time::RealtimeSinceStartup() + minSwithDur;
    RefreshAD();
  }
}

}  // namespace TarvoBasic::AD
