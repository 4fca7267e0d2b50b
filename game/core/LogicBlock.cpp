/*
 * Switches between blocks and keeps updating the block just left while its cache is being cleared.
 */
#include "game/core/LogicBlock.h"

namespace TarvoBasic::Common {

void LogicBlockBase::OnUpdate() {
  if (cc) cc->OnUpdate();
}

void LogicBlockBase::OnEnd() {
  if (!cc) return;
  // Set before the call because Clear may run the callback before it returns.
  clearing = true;
  cc->Clear([this] { clearing = false; });
}

LogicBlockBase* LogicBlockMgr::Goto(const std::string& name) {
  if (LogicBlockBase* cur = CurBlock()) {
    if (cur->Id == name) return cur;
    // Noted before the switch, since leaving the block clears its cache and HaveCache would then
    // be false.
    if (cur->HaveCache()) _lastCloseBlock = cur;
  }
  Machine().GoState(name);
  _parameter = Boxed{};
  return CurBlock();
}

void LogicBlockMgr::OnUpdate() {
  Machine().OnUpdate();
  if (_lastCloseBlock) {
    if (_lastCloseBlock->clearing) {
      _lastCloseBlock->OnUpdate();
    } else {
      _lastCloseBlock = nullptr;
    }
  }
}

}  // namespace TarvoBasic::Common
