/*
 * Reads the configuration text with nlohmann::json in one pass, entries first and rules second.
 * Take and Array tolerate absent and null keys, while wrong shapes throw; FromJson catches both
 * these and parse errors, so callers see only an empty optional and a message.
 */
#include "ads/center/ADCenterConfig.h"

#include <nlohmann/json.hpp>

namespace TarvoBasic::AD {
namespace {

using nlohmann::json;

// A missing key keeps the default; a key of the wrong kind throws.
template <class T>
void Take(const json& o, const char* key, T& out) {
  // "PlayDur": null leaves 0, while "PlayDur": "5" throws.
  if (auto it = o.find(key); it != o.end() && !it->is_null()) out = it->get<T>();
}

// Returns a reference into `o` or to the shared empty list, so `o` must outlive its use.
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
    // Filled locally, so one bad entry rejects the whole text and no half-read configuration gets
    // out.
    ADCenterConfig cfg;
    for (const json& e : Array(j, "ADInfo")) {
      if (!e.is_object()) throw json::type_error::create(302, "an ADInfo entry is not an object", nullptr);
      ADStruct s;
      Take(e, "Id", s.Id);
      Take(e, "ADMgrType", s.ADMgrType);
      Take(e, "ADId", s.ADId);
      cfg.ADInfo.push_back(std::move(s));
    }
    for (const json& e : Array(j, "RuleInfo")) {
      if (!e.is_object()) throw json::type_error::create(302, "a RuleInfo entry is not an object", nullptr);
      RuleStruct r;
      Take(e, "Id", r.Id);
      Take(e, "Ads", r.Ads);
      Take(e, "PlayDur", r.PlayDur);
      cfg.RuleInfo.push_back(std::move(r));
    }
    return cfg;
  } catch (const json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace TarvoBasic::AD
