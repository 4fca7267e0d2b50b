// The game's constants: its kind and platform numbers and the addresses of its remote
// services. The hosts are settings (environment SKIFFS_AD_HOST / SKIFFS_STATS_HOST),
// since no server of ours is built into the game.
#pragma once

#include <string>
#include <vector>

class GameConst {
 public:
  static constexpr int GameKind = 19;
  static constexpr int Platfrom = 1;
  // The app's version string, shown in the version label.
  static constexpr const char* AppVersion = "1.2.0";

  // URL templates of the remote ad-rule file, formatted on the first read with
  // {0} = GameKind, {1} = Platfrom, {2} = "Android".
  static const std::vector<std::string>& ADCfgUrl();
  // The statistics web service (declared, never called).
  static const std::string& GameDataUrl();

  // Base address of the rank service's numbered messages (SKIFFS_RANK_URL).
  static std::string RankServiceUrl();

  // The hosts behind the two addresses.
  static std::string AdRuleHost();
  static std::string StatisticsHost();
};
