// The game's analytics events: one operation per event, each sending its fixed name to every
// analytics back-end and writing it on the "Statistics" log channel. The two results-screen
// events keep the "On" prefix in their names; the others do not.
#pragma once

#include <string_view>

#include "engine/object/Object.h"
#include "game/sdk/ICMgr.h"

class StatisticsManager {
 public:
  // The log channel of the analytics events.
  static constexpr uint32_t kStatisticsChannel = 4;

  explicit StatisticsManager(InformationCollection::ICMgr* mgr) : iCMgr(mgr) {}

  void OnMAIN_PAGE_001() { Send("MAIN_PAGE_001"); }
  void OnMAIN_PAGE_002() { Send("MAIN_PAGE_002"); }
  void OnMAIN_PAGE_003() { Send("MAIN_PAGE_003"); }
  void OnMAIN_PAGE_004() { Send("MAIN_PAGE_004"); }
  void OnMAIN_PAGE_005() { Send("MAIN_PAGE_005"); }
  void OnMAIN_PAGE_006() { Send("MAIN_PAGE_006"); }
  void OnMAIN_PAGE_007() { Send("MAIN_PAGE_007"); }
  void OnMAIN_PAGE_008() { Send("MAIN_PAGE_008"); }
  void OnMAIN_PAGE_009() { Send("MAIN_PAGE_009"); }
  void OnMAIN_PAGE_010() { Send("MAIN_PAGE_010"); }
  void OnMAIN_PAGE_011() { Send("MAIN_PAGE_011"); }
  void OnMAIN_PAGE_012() { Send("MAIN_PAGE_012"); }
  void OnMAIN_PAGE_013() { Send("MAIN_PAGE_013"); }
  void OnMAIN_PAGE_014() { Send("MAIN_PAGE_014"); }
  void OnMAIN_PAGE_015() { Send("MAIN_PAGE_015"); }
  void OnEND_PAGE_1() { Send("OnEND_PAGE_1"); }
  void OnEND_PAGE_2() { Send("OnEND_PAGE_2"); }
  void OnADV_RDA_SHOW_001() { Send("ADV_RDA_SHOW_001"); }
  void OnADV_RDA_SHOW_002() { Send("ADV_RDA_SHOW_002"); }
  void OnADV_RDA_SHOW_003() { Send("ADV_RDA_SHOW_003"); }
  void OnADV_RDA_SHOW_004() { Send("ADV_RDA_SHOW_004"); }
  void OnADV_RDA_SHOW_005() { Send("ADV_RDA_SHOW_005"); }
  void OnADV_RDA_CLICK_001() { Send("ADV_RDA_CLICK_001"); }
  void OnADV_RDA_CLICK_002() { Send("ADV_RDA_CLICK_002"); }
  void OnADV_RDA_CLICK_003() { Send("ADV_RDA_CLICK_003"); }
  void OnADV_RDA_CLICK_004() { Send("ADV_RDA_CLICK_004"); }
  void OnADV_RDA_CLICK_005() { Send("ADV_RDA_CLICK_005"); }

  // Empty once the fan-out's object is gone; events are then only logged.
  engine::Ref<InformationCollection::ICMgr> iCMgr;

 private:
  void Send(std::string_view eventName);
};
