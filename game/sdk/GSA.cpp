/*
 * Turns a parameter object into JSON text and hands it to the Java method named like the C++ call.
 * Every event call goes through Send, which logs the method name and builds the JSON on either
 * platform before it chooses between Java and the log.
 */
#include "game/sdk/GSA.h"

#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/JavaBridge.h"
#include "game/sdk/SdkJson.h"
#include "game/sdk/SdkPlatform.h"

namespace TJ::GSA {
namespace {

void Send(const char* method, const Param& param) {
  engine::Log::Info(std::string("GSA.") + method);
  std::string json = Api::Param2Json(param);
  if (SdkPlatform::IsAndroid())
    engine::JavaClass(Api::kJavaClass).CallStatic(method, json);
  else
    engine::Log::Info(json);
}

}  // namespace

std::string Api::Param2Json(const Param& param) {
  // Created as an explicit object, because with an empty map the loop assigns nothing and the
  // field must still be an object.
  engine::OrderedJson dic = engine::OrderedJson::object();
  for (const auto& [key, value] : param.dic) dic[key] = value;
  engine::OrderedJson j;
  j["id"] = NullableText(param.id);
  j["dic"] = std::move(dic);
  j["cash"] = ShortestDouble(param.cash);
  j["coin"] = ShortestDouble(param.coin);
  j["amount"] = param.amount;
  j["price"] = ShortestDouble(param.price);
  j["source"] = param.source;
  return engine::DumpJson(j);
}

// The text must match the Java method's name exactly: it is passed as a string, so the compiler
// cannot catch a misspelling.
void Api::Event(const Param& p) { Send("Event", p); }
void Api::EventBegin(const Param& p) { Send("EventBegin", p); }
void Api::EventEnd(const Param& p) { Send("EventEnd", p); }
void Api::PageBegin(const Param& p) { Send("PageBegin", p); }
void Api::PageEnd(const Param& p) { Send("PageEnd", p); }
void Api::LevelStart(const Param& p) { Send("LevelStart", p); }
void Api::LevelFinish(const Param& p) { Send("LevelFinish", p); }
void Api::LevelFail(const Param& p) { Send("LevelFail", p); }
void Api::Pay(const Param& p) { Send("Pay", p); }
void Api::Buy(const Param& p) { Send("Buy", p); }
void Api::Use(const Param& p) { Send("Use", p); }
void Api::Bonus(const Param& p) { Send("Bonus", p); }

}  // namespace TJ::GSA
