// Client of the online leaderboard: submits scores, asks for a board and sets the
// player's country and nickname, over a NetMgr whose owner drives OnUpdate. The
// listeners for (2, 6), (2, 7) and (2, 8) are held from construction to destruction,
// so the NetMgr must outlive the client.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/net/MessageID.h"
#include "game/net/NetMgr.h"

namespace Tarvo::Base {

using TarvoBasic::Common::JsonFields;
using TarvoBasic::Common::JsonMessage;
using TarvoBasic::Common::MessageIDAttribute;

// The numbers go into the messages as plain ints, so changing one changes what the server is sent.
enum class RankType : int32_t { Score = 1, Star = 2 };

// A score submission, sent without expecting an answer. The member RankType hides the enum of that
// name inside this struct, so it holds a plain int and the caller casts.
struct GameRank : JsonMessage {
  static constexpr MessageIDAttribute ID{MessageID::MainID_Game, MessageID::SubID_RankSend};
  int KindID = GameKindID;
  // As a default member initialiser, MachineID() runs anew for each message built.
  std::string Machine = MachineID();
  std::string NickName;
  int RankType = 1;
  float Num = 0;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("NickName", NickName);
    f.Field("RankType", RankType), f.Field("Num", Num);
  }
};

// Asks for one board. Its field key is rankType with a small r where GameRank has RankType; JSON
// keys are case-sensitive, so the two are different fields.
struct PlayerRankDataQuest : JsonMessage {
  static constexpr MessageIDAttribute ID{MessageID::MainID_Game, MessageID::SubID_RankQuest};
  int KindID = GameKindID;
  std::string Machine = MachineID();
  int rankType = 1;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("rankType", rankType);
  }
};

// Needs its ID to pass NetMgr's IdentifiedMessage check; the listener for the answer is registered
// under the same pair.
struct GameRankCountry : JsonMessage {
  static constexpr MessageIDAttribute ID{MessageID::MainID_Game, MessageID::SubID_RankSendCountryID};
  int KindID = GameKindID;
  std::string Machine = MachineID();
  int CountryID = 0;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("CountryID", CountryID);
  }
};

struct GameRankNickName : JsonMessage {
  static constexpr MessageIDAttribute ID{MessageID::MainID_Game, MessageID::SubID_RankSendNickName};
  int KindID = GameKindID;
  std::string Machine = MachineID();
  std::string NickName;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("NickName", NickName);
  }
};

// One leaderboard row.
struct GameRankListInfo {
  int Rank = 0;
  std::string NickName;
  float Num = 0;
  int CountryID = 0;
  std::string Machine;
  void Fields(JsonFields& f) {
    f.Field("Rank", Rank), f.Field("NickName", NickName), f.Field("Num", Num);
    f.Field("CountryID", CountryID), f.Field("Machine", Machine);
  }
};

// The answer to PlayerRankDataQuest: the rows, plus a separate set of User fields. It has no ID,
// as it is only parsed and cannot be passed to NetMgr's Send or Quest templates.
struct GameRankList : JsonMessage {
  std::vector<GameRankListInfo> list;
  int UserRank = 0;
  std::string UserNickName;
  float UserNum = 0;
  int UserCountryID = 0;
  // Starts at 0, which is no value of the enum.
  int RankType = 0;
  void Fields(JsonFields& f) override {
    f.Field("list", list), f.Field("UserRank", UserRank), f.Field("UserNickName", UserNickName);
    f.Field("UserNum", UserNum), f.Field("UserCountryID", UserCountryID), f.Field("RankType", RankType);
  }
};

// Shares its name with a RankConnect method, so inside that class the struct must be written with
// its namespace, as the method bodies do; the same goes for NickNameBack.
struct CountryBack : JsonMessage {
  int KindID = 0;
  std::string Machine;
  int CountryID = 0;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("CountryID", CountryID);
  }
};

struct NickNameBack : JsonMessage {
  int KindID = 0;
  std::string Machine;
  std::string NickName;
  void Fields(JsonFields& f) override {
    f.Field("KindID", KindID), f.Field("Machine", Machine), f.Field("NickName", NickName);
  }
};

// Not copyable, because the registered listeners point at this one object.
class RankConnect {
 public:
  RankConnect(TarvoBasic::Common::NetMgr& net, int country, std::string nick);
  ~RankConnect();
  RankConnect(const RankConnect&) = delete;
  RankConnect& operator=(const RankConnect&) = delete;

  void SendRequest(float value, RankType type = RankType::Score);
  void SendQuest(RankType type);
  void SendCountryID(int countryID);
  void SendNickname(const std::string& nickName);

  void RankQuestCallBack(const TarvoBasic::Common::Bytes* bytes);
  void CountryBack(const TarvoBasic::Common::Bytes* bytes);
  void NickNameBack(const TarvoBasic::Common::Bytes* bytes);

  const std::string& NickName() const { return nickName; }
  int CountryID() const { return countryID; }

  // These three run inside NetMgr::OnUpdate, when an answer is delivered; an empty one is skipped.
  std::function<void(const GameRankList&)> afterGetResult;
  std::function<void(int)> changeCountry;
  std::function<void(const std::string&)> changeNickName;

 private:
  TarvoBasic::Common::NetMgr& net_;
  // This and countryID hold the value last set locally or last answered by the server, whichever
  // came later.
  std::string nickName;
  int countryID;
};

}  // namespace Tarvo::Base
