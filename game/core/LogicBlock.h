// Logic blocks: string-keyed states that may own an asset cache, switched through one
// static machine. Leaving a block clears its cache; the manager keeps driving the block it
// left until that clear has finished. Main thread.
#pragma once

#include <memory>
#include <string>

#include "game/core/Boxed.h"
#include "game/core/CacheCenter.h"
#include "game/core/StateMachine.h"
#include "game/core/XDebug.h"

namespace TarvoBasic::Common {

class LogicBlockBase : public StateBase<std::string> {
 public:
  explicit LogicBlockBase(std::string id) : StateBase<std::string>(std::move(id)) {}

  bool HaveCache() const { return cc && cc->HaveData(); }
  void OnUpdate() override;
  void OnEnd() override;

  // The cached entry under `key` as a T; null when missing or of another kind (logged).
  template <class T>
  T* GetRes(const std::string& key) const {
    if (!cc) return nullptr;
    CacheBase* entry = cc->Get(key);
    if (!entry) return nullptr;
    T* typed = dynamic_cast<T*>(entry);
    if (!typed) XDebug::LogError("LogicBlock wrong entry type:" + key, 0x40000);
    return typed;
  }

  std::unique_ptr<CacheCenter> cc;
  bool clearing = false;
};

class LogicBlockMgr {
 public:
  static void AddState(LogicBlockBase* block) { Machine().AddState(block); }
  static LogicBlockBase* Goto(const std::string& name);
  static void OnUpdate();
  static LogicBlockBase* CurBlock() { return static_cast<LogicBlockBase*>(Machine().CurState()); }
  // A slot for handing one value to the block just entered; Goto empties it.
  static Boxed& Parameter() { return _parameter; }
  static LogicBlockBase* LastCloseBlock() { return _lastCloseBlock; }

  static StateMachine<std::string>& Machine() {
    static StateMachine<std::string> machine;
    return machine;
  }

 private:
  static inline Boxed _parameter;
  static inline LogicBlockBase* _lastCloseBlock = nullptr;
};

}  // namespace TarvoBasic::Common
