// Base of every screen: the layer it opens on, its depth, whether closing destroys it or
// hides it for reuse, and the identity and resource key the screen manager gave it.
// Overrides of OnClose should call UIBase::OnClose so OnCloseCall still runs. Inside a
// screen class UIType names the virtual; the layer enumeration is TarvoBasic::UI::UIType.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "game/ui/UIType.h"

namespace TarvoBasic::UI {

class UIMgr;

class UIBase : public engine::Behaviour {
 public:
  // 0: destroyed on close; 1: hidden on close and kept for the next open of its key.
  static constexpr int32_t kCloseDestroy = 0;
  static constexpr int32_t kCloseHide = 1;

  std::function<void()> OnCloseCall;
  int64_t GUID = 0;
  std::string UIPath;
  UIMgr* mgr = nullptr;  // cleared by the manager when it goes first

  virtual TarvoBasic::UI::UIType UIType() const { return TarvoBasic::UI::UIType::WindowUI; }
  virtual int32_t UIDepth() const { return static_cast<int32_t>(UIType()); }
  virtual int32_t CloseType() const { return kCloseDestroy; }
  virtual void OnClose();

  void Init(UIMgr* manager) { mgr = manager; }
  // Asks the manager to close this screen (not forced).
  void Close();
  // Gives the screen a canvas of its own at its depth when that differs from its layer's.
  void SetChangeDepth();
};

}  // namespace TarvoBasic::UI
