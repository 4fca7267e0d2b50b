// Named cool-downs on real time since start-up (they run on while game time is paused).
// The manager is a scene singleton that checks its cool-downs every frame.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Delegate.h"
#include "game/core/MonoSingletion.h"

namespace TarvoBasic::Common {

class CD {
 public:
  std::function<void()> OnCDOver;
  float time = 0;
  float startTime = 0;
  float cur = 0;
  bool isOver = false;

  void Start(float length);
  // Calls OnCDOver once when the elapsed real time reaches the length.
  void Update();
  float LeftTime() const;
  // 1 at the start, falling to 0; 0 for a zero length.
  float Percent() const;
};

class CDMgr : public MonoSingletion<CDMgr> {
 public:
  engine::Multicast<void(const std::string&)> OnCDOver;

  void _SetCD(const std::string& key, float time, float cur = 0);
  float _LeftTime(const std::string& key) const;
  float _Percent(const std::string& key) const;
  bool _HaveCD(const std::string& key) const;

  static void SetCD(const std::string& key, float time, float cur = 0) { Instance()->_SetCD(key, time, cur); }
  static float LeftTime(const std::string& key) { return Instance()->_LeftTime(key); }
  static float Percent(const std::string& key) { return Instance()->_Percent(key); }
  static bool HaveCD(const std::string& key) { return Instance()->_HaveCD(key); }

  void Update() override;

  std::unordered_map<std::string, std::shared_ptr<CD>> cdDic;
  std::deque<std::string> removeCD;
};

}  // namespace TarvoBasic::Common
