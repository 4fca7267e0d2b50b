/*
 * Carries purchase requests to the Java class and decodes the list of owned products that comes
 * back. Param2Json files the request's handler set with CallbackManager and writes the identifier
 * into the JSON, which lets the native answer reach those handlers. QueryAll puts a decoding text
 * handler in place of the caller's Complete handlers, and ParseOwned gives it the Param objects to
 * pass on to them.
 */
#include "game/sdk/IAP.h"

#include <charconv>

#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/JavaBridge.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/SdkJson.h"
#include "game/sdk/SdkPlatform.h"

namespace TJ::IAP {
namespace {

engine::JavaClass Java() { return engine::JavaClass(Api::kJavaClass); }

void Announce(const char* name) { engine::Log::Info(std::string("IAP.") + name); }

// A missing key, a null and a value of another type all give nullopt, which keeps them apart from
// an empty text.
std::optional<std::string> OptionalText(const engine::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The tick count as text (the native form) or as a number; 0 for anything else.
int64_t ReadTicks(const engine::Json& order) {
  auto it = order.find("date");
  if (it == order.end()) return 0;
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    int64_t ticks = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // from_chars may stop early, so the end is checked as well: "120" is accepted, while "120x"
    // leaves end before the last character and gives 0. A number too large for int64_t sets ec and
    // gives 0 too.
    if (ec == std::errc{} && end == text.data() + text.size()) return ticks;
    engine::Log::Warning("IAP order date \"" + text + "\" is no tick count; using 0");
    return 0;
  }
  if (auto ticks = engine::JsonAs<int64_t>(*it)) return *ticks;
  engine::Log::Warning("IAP order date " + engine::DumpJson(*it) + " is no tick count; using 0");
  return 0;
}

// The product's price, or 0 with a warning when it is there but no number a float holds.
float ReadPrice(const engine::Json& product) {
  auto it = product.find("price");
  if (it == product.end()) return 0.0f;
  if (auto price = engine::JsonAs<float>(*it)) return *price;
  engine::Log::Warning("IAP product price " + engine::DumpJson(*it) + " is out of range; using 0");
  return 0.0f;
}

}  // namespace

int64_t Order::TicksOf(std::chrono::system_clock::time_point time) {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  // A time one second after the 1970 epoch adds 10,000,000 ticks and gives 621355968010000000.
  return kUnixEpochTicks + std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count();
}

std::string Api::Param2Json(const Param& param) {
  const Product& p = param.product;
  engine::OrderedJson product;
  product["id"] = NullableText(p.id);
  product["name"] = NullableText(p.name);
  product["description"] = NullableText(p.description);
  product["price"] = ShortestDouble(p.price);
  product["restore"] = p.restore;
  product["subs"] = p.subs;
  engine::OrderedJson order;
  order["id"] = NullableText(param.order.id);
  // Present-day tick counts are far above 2^53, so as a JSON number they could lose digits in a
  // reader that uses doubles. ReadTicks takes the text form back.
  order["date"] = std::to_string(param.order.date);
  engine::OrderedJson j;
  // The table shares ownership of the set, so the handlers outlive the caller's param and are
  // still there when the answer comes.
  j["cbi"] = CallbackManager::Set(param.cbi);
  j["product"] = std::move(product);
  j["order"] = std::move(order);
  return engine::DumpJson(j);
}

std::optional<std::vector<Param>> Api::ParseOwned(const std::string& json) {
  engine::Parsed<engine::Json> parsed = engine::ParseJson(json);
  if (!parsed || !parsed->is_array()) {
    engine::Log::Error("IAP.QueryAll: the answer is no JSON array: " + json);
    return std::nullopt;
  }
  std::vector<Param> owned;
  for (const engine::Json& element : *parsed) {
    if (!element.is_object()) {
      engine::Log::Warning("IAP.QueryAll: skipped an owned product that is no object");
      continue;
    }
    Param param;
    // A missing key yields an empty object, so the fields get their defaults. A value of another
    // type skips the block with the same result, and the element is still added to the list.
    const engine::Json product = element.value("product", engine::Json::object());
    if (product.is_object()) {
      param.product.id = OptionalText(product, "id");
      param.product.name = OptionalText(product, "name");
      param.product.description = OptionalText(product, "description");
      param.product.price = ReadPrice(product);
      param.product.restore = engine::JsonField<bool>(product, "restore", false);
      param.product.subs = engine::JsonField<bool>(product, "subs", false);
    }
    const engine::Json order = element.value("order", engine::Json::object());
    if (order.is_object()) {
      param.order.id = OptionalText(order, "id");
      param.order.date = ReadTicks(order);
    }
    owned.push_back(std::move(param));
  }
  return owned;
}

void Api::Purchase(const Param& param) {
  Announce("Purchase");
  // Off Android the Reward handlers without arguments run before Purchase returns, so the caller's
  // state must be ready for them beforehand.
  if (SdkPlatform::IsAndroid())
    Java().CallStatic("Purchase", Param2Json(param));
  else
    param.cbi->Run(EventType::Reward);
}

void Api::QueryAll(const Param& param) {
  Announce("QueryAll");
  if (!SdkPlatform::IsAndroid()) return;
  // The caller's own Complete handlers want the decoded list; the native answer is text.
  std::shared_ptr<CallbackInfo> callerHandlers = param.cbi->Clone();
  // The clone has to be taken before this Set, which clears the one-argument Complete handlers:
  // text and list handlers share that table, as it is chosen by arity and not by type. The set
  // behind cbi changes although param is const, so each query needs a set of its own. Since
  // callerHandlers is a separate object, running its Complete does not call this lambda again.
  param.cbi->Set<std::string>(EventType::Complete, [callerHandlers](const std::string& answer) {
    if (std::optional<std::vector<Param>> owned = ParseOwned(answer))
      callerHandlers->Run(EventType::Complete, *owned);
  });
  Java().CallStatic("QueryAll", Param2Json(param));
}

void Api::Consume(const Param& param) {
  Announce("Consume");
  if (SdkPlatform::IsAndroid()) Java().CallStatic("Consume", Param2Json(param));
}

bool Api::exist() {
  return SdkPlatform::IsAndroid() ? Java().CallStatic<bool>("Exist") : SdkPlatform::SimulatedCoin();
}

}  // namespace TJ::IAP
