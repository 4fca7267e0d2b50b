// Identifiers of the game's events on the event bus, with the payload each carries.
#pragma once

class EventConst {
 public:
  static constexpr int UpGameStatus = 100;               // SBGameStatus::GameStatus
  static constexpr int UpdateJoySticksVertical = 101;    // float, unused
  static constexpr int UpdateJoySticksHorizontal = 102;  // float, unused
  static constexpr int UpdateJoySticksAngel = 1020;      // float: joystick angle
  static constexpr int UpdateJoySticksBegin = 103;       // bool: touch begins / ends
  static constexpr int UpdateUIRank = 104;               // boxed int 0
  static constexpr int UpdatePlayerKillUI = 105;         // boxed int 0
  static constexpr int UpdateKillInfo = 106;             // KillInfo
  static constexpr int UpdateGold = 108;                 // int64: new gold
  static constexpr int UpdateLevel = 109;                // int: new level
  static constexpr int UpdateKillLeft = 110;             // boxed int 0
  static constexpr int UpdateShopSkill = 111;            // boxed int 0
  static constexpr int UpdateSkinIndex = 112;            // int: skin index
  static constexpr int UpdateColorIndex = 113;           // int: colour index
  static constexpr int UnLockNewSkin = 114;              // int: skin index
  static constexpr int UnLockNewMap = 115;               // int: map index
  static constexpr int UpdateChangeMap = 116;            // int: map index
};
