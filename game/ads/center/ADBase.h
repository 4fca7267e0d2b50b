// One ad unit identifier of one network, run through loading, showing and closing.
// A concrete network's unit implements LoadInner/PlayInner and reports through
// OnLoadOver, OnShow, OnShowFail, OnClose (and PlayResult for rewarded and
// interstitial units), from any thread: every report is carried to the main thread
// (at once there, else at the manager's next update, in order), so a unit's state,
// its statistics and its outcomes live on the main thread only. Units are held by
// shared_ptr; a report that arrives after its unit is gone is dropped.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/object/Object.h"
#include "game/ads/center/ADConfig.h"
#include "game/ads/center/ADTypes.h"
#include "game/ads/center/DalayDo.h"

namespace engine {
class Transform;
}

namespace TarvoBasic::AD {

class ADMgr;

class ADBase : public std::enable_shared_from_this<ADBase> {
 public:
  enum class LoadStateTypt { NoFile = 0, Loading = 1, LoadOver = 2 };
  enum class PlayStateTypt { NoPlay = 0, Playing = 1 };

  static constexpr float LoadOutTime = 600.0f;

  virtual ~ADBase() = default;

  void Init(ADType type) { adType = type; }
  void Load();
  void Play();
  // Flags the unit; its manager drops it on the next update.
  void Unload() { clear_ = true; }

  bool CanPlay() const { return loadstate == LoadStateTypt::LoadOver; }
  bool IsPlaying() const { return playstate == PlayStateTypt::Playing; }
  const std::string& Id() const;
  ADType GetADType() const { return adType; }
  LoadStateTypt LoadState() const { return loadstate; }
  bool Flagged() const { return clear_; }

  std::function<void(const std::string& error)> OnResult;
  std::function<void(ADBase& unit, const std::string& error)> OnLoadOverCall;

  // The network's answers, from any thread.
  void OnLoadOver(const std::string& error);
  void OnClose();
  void OnShow();
  void OnShowFail(const std::string& error);

 protected:
  friend class ADMgr;
  // What the answers do, on the main thread.
  virtual void HandleLoadOver(const std::string& error);
  virtual void HandleClose();
  virtual void HandleShow() {}
  virtual void HandleShowFail(const std::string& error);
  // Runs `work` on the main thread: at once when called there, else queued.
  void OnMain(std::function<void(ADBase&)> work);

  virtual void InnerOnLoad();
  virtual void InnerOnLoadBefore() {}
  virtual void InnerOnUpdate();
  virtual void InnerOnUnLoad();
  virtual void LoadInner() = 0;
  virtual void PlayInner() = 0;

  void SendResult(const std::string& error);
  void SendStatistic(int step);

  std::unique_ptr<DalayDo> dalaydo;
  std::weak_ptr<ADMgr> m_mgr;
  ADConfig::ADStruct* m_cfg = nullptr;
  std::shared_ptr<ADConfig> cfgOwner;  // keeps m_cfg's asset alive
  LoadStateTypt loadstate = LoadStateTypt::NoFile;
  PlayStateTypt playstate = PlayStateTypt::NoPlay;
  double loadTimer = 0;
  ADType adType = ADType::None;
  bool clear_ = false;
};

// Rewarded and interstitial units learn from the network whether the ad was seen through.
class ADCompletable : public ADBase {
 public:
  void PlayResult(bool complete);

 protected:
  bool _complete = false;
};

class ADRewardedVideo : public ADCompletable {
 protected:
  void HandleClose() override;
};

class ADInterstitial : public ADCompletable {
 protected:
  void HandleClose() override;
};

class ADInterstitialVideo : public ADBase {
 protected:
  void HandleClose() override;
};

// Banner and native units show and then refresh themselves at most every minSwithDur.
class ADRefreshing : public ADBase {
 public:
  void Close() { OnClose(); }
  float minSwithDur = 10.0f;

 protected:
  void HandleShow() override;
  void HandleClose() override;
  void HandleLoadOver(const std::string& error) override;
  void InnerOnUpdate() override;
  // Shows the freshly loaded ad in place of the one on screen.
  virtual void RefreshAD() { Play(); }
  double swithTimer = 0;
};

class ADBanner : public ADRefreshing {};

class ADNative : public ADRefreshing {
 public:
  engine::Ref<engine::Transform> windowParent;
};

}  // namespace TarvoBasic::AD
