// Receives the native SDK's answers ("identifier|Event|argument") on the scene object
// "CallbackManager" and runs the handlers registered under that identifier. The table of
// identifiers lives for the whole run and only grows. Init() must run at start-up, before
// the first native answer: nothing else creates the object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/platform/NativeMessages.h"
#include "game/sdk/CallbackInfo.h"

namespace TJ {

class CallbackManager : public engine::Behaviour, public engine::INativeMessageReceiver {
 public:
  static constexpr const char* kObjectName = "CallbackManager";

  // Creates the scene object "CallbackManager" with this component unless one exists.
  static void Init();
  // The one instance; null before Init() or once its object is gone.
  static CallbackManager* Ins() { return ins.Get(); }

  // Stores `info` under a fresh identifier and returns the identifier.
  static std::string Set(std::shared_ptr<CallbackInfo> info);
  // The set stored under `guid`; a fresh empty one for an unknown identifier.
  static std::shared_ptr<CallbackInfo> Get(const std::string& guid);

  // One native answer: runs the argument-less handlers of its event, or the one-argument
  // (text) handlers when the argument is not empty.
  void ExternCallback(const std::string& msg);

  bool OnNativeMessage(std::string_view method, const std::string& message) override;

  static inline engine::Ref<CallbackManager> ins;
  static inline std::unordered_map<std::string, std::shared_ptr<CallbackInfo>> callbacks;
};

}  // namespace TJ
