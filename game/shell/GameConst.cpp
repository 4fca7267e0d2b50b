/*
 * Builds the service addresses from environment settings, with local defaults. The three host and
 * address getters read the environment at each call, while the two composed URLs are built once,
 * on first use, and keep the host seen then.
 */
#include "game/shell/GameConst.h"

#include <cstdlib>

namespace {

std::string Setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable set to an empty text counts as unset and gives the fallback.
  return v && *v ? std::string(v) : std::string(fallback);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement containing the pattern cannot
  // loop.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::string GameConst::AdRuleHost() { return Setting("SKIFFS_AD_HOST", "127.0.0.1"); }
std::string GameConst::RankServiceUrl() { return Setting("SKIFFS_RANK_URL", "http://127.0.0.1/"); }
std::string GameConst::StatisticsHost() { return Setting("SKIFFS_STATS_HOST", "127.0.0.1"); }

const std::vector<std::string>& GameConst::ADCfgUrl() {
  static const std::vector<std::string> urls = [] {
    std::vector<std::string> templates{"http://" + AdRuleHost() + ":8830/Config/{0}/{1}/ADRuleCfg_{2}.json"};
    // The filled path reads /Config/19/1/ADRuleCfg_Android.json.
    for (auto& t : templates) {
      t = ReplaceAll(t, "{0}", std::to_string(GameKind));
      t = ReplaceAll(t, "{1}", std::to_string(Platfrom));
      t = ReplaceAll(t, "{2}", "Android");
    }
    return templates;
  }();
  return urls;
}

const std::string& GameConst::GameDataUrl() {
  static const std::string url = "http://" + StatisticsHost() + "/GameStatic.asmx/GameStaticData";
  return url;
}
