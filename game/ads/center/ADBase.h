// One ad unit identifier of one network, run through loading, showing and closing.
// A concrete network's unit implements LoadInner/PlayInner and reports through
// OnLoadOver, OnShow, OnShowFail, OnClose (and PlayResult for rewarded and
// interstitial units), from any thread. Play outcomes reach OnResult on the main
// thread; load outcomes run on the reporting thread. Units are held by shared_ptr.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "ads/center/ADConfig.h"
#include "ads/center/ADTypes.h"
#include "ads/center/DalayDo.h"
#include "engine/object/Object.h"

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

  // The network's answers.
  virtual void OnLoadOver(const std::string& error);
  virtual void OnClose();
  virtual void OnShow() {}
  virtual void OnShowFail(const std::string& error);

 protected:
  friend class ADMgr;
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

class ADRewardedVideo : public ADBase {
 public:
  void PlayResult(bool complete) { _complete = complete; }
  void OnClose() override;

 protected:
  bool _complete = false;
};

class ADInterstitial : public ADBase {
 public:
  void PlayResult(bool complete) { _complete = complete; }
  void OnClose() override;

 protected:
  bool _complete = false;
};

class ADInterstitialVideo : public ADBase {
 public:
  void OnClose() override;
};

// Banner and native units show and then refresh themselves at most every minSwithDur.
class ADRefreshing : public ADBase {
 public:
  void OnShow() override;
  void OnClose() override;
  void OnLoadOver(const std::string& error) override;
  void Close() { OnClose(); }
  float minSwithDur = 10.0f;

 protected:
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
