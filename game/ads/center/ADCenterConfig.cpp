/*
 * Turns a rule text into an ADCenterConfig or an error message. FromJson walks the two lists and
 * leaves the checks to Array, Take and Value, which throw the JSON library's exceptions; one catch
 * turns these into the error text. Entries gather in a local object, so a single bad entry rejects
 * the whole text instead of yielding half a configuration.
 */
#include "game/ads/center/ADCenterConfig.h"

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace TarvoBasic::AD {
namespace {

using nlohmann::json;

// One number or string of the text; `place` names it ("RuleInfo[2].PlayDur").
template <class T>
T Value(const json& v, const std::string& place) {
  if (std::optional<T> got = engine::JsonAs<T>(v)) return *got;
  // Reached only when JsonAs gave nothing: a number meant for a numeric T is reported as out of
  // range, any other mismatch as the wrong kind.
  if (v.is_number() && !std::is_same_v<T, std::string>)
    throw json::out_of_range::create(406, place + " " + v.dump() + " is out of range", nullptr);
  throw json::type_error::create(
      302, place + " is not a " + (std::is_same_v<T, std::string> ? "string" : "number"), nullptr);
}

// A missing key keeps the default; a key of the wrong kind or out of range throws.
template <class T>
void Take(const json& o, const char* key, const std::string& at, T& out) {
  auto it = o.find(key);
  // An explicit null counts as missing, so "PlayDur": null leaves PlayDur at 0.
  if (it == o.end() || it->is_null()) return;
  const std::string place = at + "." + key;
  if constexpr (std::is_same_v<T, std::vector<int>>) {
    if (!it->is_array()) throw json::type_error::create(302, place + " is not a list", nullptr);
    // A list that is present replaces the default; a bad element throws under its full place, such
    // as RuleInfo[2].Ads[1].
    out.clear();
    for (size_t i = 0; i < it->size(); ++i)
      out.push_back(Value<int>((*it)[i], place + "[" + std::to_string(i) + "]"));
  } else {
    out = Value<T>(*it, place);
  }
}

// The result refers into `o` or to one shared empty array, so `o` must outlive it. A missing or
// null list reads as no entries.
const json& Array(const json& o, const char* key) {
  static const json empty = json::array();
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return empty;
  if (!it->is_array()) throw json::type_error::create(302, std::string(key) + " is not a list", nullptr);
  return *it;
}

}  // namespace

std::optional<ADCenterConfig> ADCenterConfig::FromJson(const std::string& text, std::string& error) {
  try {
    json j = json::parse(text);
    if (!j.is_object()) throw json::type_error::create(302, "the text is not an object", nullptr);
    ADCenterConfig cfg;
    const json& ads = Array(j, "ADInfo");
    for (size_t i = 0; i < ads.size(); ++i) {
      const json& e = ads[i];
      if (!e.is_object()) throw json::type_error::create(302, "an ADInfo entry is not an object", nullptr);
      const std::string at = "ADInfo[" + std::to_string(i) + "]";
      ADStruct s;
      Take(e, "Id", at, s.Id);
      Take(e, "ADMgrType", at, s.ADMgrType);
      Take(e, "ADId", at, s.ADId);
      cfg.ADInfo.push_back(std::move(s));
    }
    const json& rules = Array(j, "RuleInfo");
    for (size_t i = 0; i < rules.size(); ++i) {
      const json& e = rules[i];
      if (!e.is_object()) throw json::type_error::create(302, "a RuleInfo entry is not an object", nullptr);
      const std::string at = "RuleInfo[" + std::to_string(i) + "]";
      RuleStruct r;
      Take(e, "Id", at, r.Id);
      Take(e, "Ads", at, r.Ads);
      Take(e, "PlayDur", at, r.PlayDur);
      cfg.RuleInfo.push_back(std::move(r));
    }
    return cfg;
  } catch (const json::exception& e) {
    // `error` is written only on failure, so callers should test the returned optional, not the
    // string.
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace TarvoBasic::AD
