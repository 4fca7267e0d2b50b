/*
 * Links native answers to the handlers of the call that caused them. Set files a handler set under
 * a new identifier, and an answer carrying it arrives through OnNativeMessage at ExternCallback,
 * which splits the text, finds the set with Get and runs the handlers of the named event. The
 * table is static, so Set and Get work without the component.
 */
#include "game/sdk/CallbackManager.h"

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "game/sdk/Guid.h"

namespace TJ {

void CallbackManager::Init() {
  if (ins) return;
  // The game has one scene for the whole run, so the object lives as long as the app.
  engine::GameObject* go = engine::GameObject::Create(kObjectName);
  ins = go->AddComponent<CallbackManager>();
}

std::string CallbackManager::Set(std::shared_ptr<CallbackInfo> info) {
  std::string guid = Guid::New();
  callbacks[guid] = info ? std::move(info) : std::make_shared<CallbackInfo>();
  return guid;
}

std::shared_ptr<CallbackInfo> CallbackManager::Get(const std::string& guid) {
  auto it = callbacks.find(guid);
  // Nothing is erased on lookup, so one identifier can answer several events, such as Reward and
  // then Close.
  return it == callbacks.end() ? std::make_shared<CallbackInfo>() : it->second;
}

void CallbackManager::ExternCallback(const std::string& msg) {
  // The argument is everything after the second separator: a JSON answer may itself hold '|'.
  size_t first = msg.find('|');
  // A missing first separator makes the second npos too, so one test covers both. For example,
  // "ab|Complete|[1|2]" splits into "ab", "Complete" and "[1|2]".
  size_t second = first == std::string::npos ? first : msg.find('|', first + 1);
  if (second == std::string::npos) {
    engine::Log::Warning("ExternCallback: \"" + msg + "\" is not identifier|event|argument; dropped");
    return;
  }
  std::string guid = msg.substr(0, first);
  std::string eventName = msg.substr(first + 1, second - first - 1);
  std::string arg = msg.substr(second + 1);
  engine::Log::Info("ExternCallback = " + guid + " - " + eventName + " - " + arg);

  std::shared_ptr<CallbackInfo> info = Get(guid);
  std::optional<EventType> event = ParseEventType(eventName);
  if (!event) {
    engine::Log::Warning("ExternCallback: unknown event \"" + eventName + "\"; dropped");
    return;
  }
  if (arg.empty())
    info->Run(*event);
  else
    info->Run(*event, arg);
}

bool CallbackManager::OnNativeMessage(std::string_view method, const std::string& message) {
  if (method != "ExternCallback") return false;
  ExternCallback(message);
  return true;
}

}  // namespace TJ
