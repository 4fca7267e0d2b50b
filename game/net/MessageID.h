// Message identifiers of the game server, and the common head of the game's messages.
#pragma once

#include <cstdint>
#include <string>

#include "game/net/JsonMessage.h"

namespace Tarvo::Base {

struct MessageID {
  static constexpr uint32_t MainID_User = 1;
  static constexpr uint32_t MainID_Game = 2;
  static constexpr uint32_t SubID_RankSend = 5;
  static constexpr uint32_t SubID_RankQuest = 6;
  static constexpr uint32_t SubID_RankSendCountryID = 7;
  static constexpr uint32_t SubID_RankSendNickName = 8;
};

// The game kind every message of this game carries.
inline constexpr int GameKindID = 19;

// The device's machine identifier sent with every message (computed once).
const std::string& MachineID();

// Head fields of a game message; no message of the rank service derives from it.
class DataBase : public TarvoBasic::Common::JsonMessage {
 public:
  int KindID = GameKindID;
  int TypeID = 1;
  std::string Machine = MachineID();
  void Fields(TarvoBasic::Common::JsonFields& f) override {
    f.Field("KindID", KindID);
    f.Field("TypeID", TypeID);
    f.Field("Machine", Machine);
  }
};

}  // namespace Tarvo::Base
