/*
 * Turns leaderboard calls into messages and the server's answers into callbacks for the game.
 * Scores go out through Send and expect no answer; the board, country and nickname use Quest,
 * whose answers reach the three listeners the constructor registers. Each listener parses its
 * answer and drops it if parsing yields nothing; otherwise it calls the matching callback, if one
 * is set.
 */
#include "game/net/RankConnect.h"

namespace Tarvo::Base {

using TarvoBasic::Common::Bytes;

RankConnect::RankConnect(TarvoBasic::Common::NetMgr& net, int country, std::string nick)
    : net_(net), nickName(std::move(nick)), countryID(country) {
  // The lambdas hold a bare this, which is why the destructor must remove all three.
  net_.RegisterListener(MessageID::MainID_Game, MessageID::SubID_RankQuest,
                        [this](const Bytes* b) { RankQuestCallBack(b); });
  net_.RegisterListener(MessageID::MainID_Game, MessageID::SubID_RankSendCountryID,
                        [this](const Bytes* b) { CountryBack(b); });
  net_.RegisterListener(MessageID::MainID_Game, MessageID::SubID_RankSendNickName,
                        [this](const Bytes* b) { NickNameBack(b); });
}

RankConnect::~RankConnect() {
  net_.UnRegisterListener(MessageID::MainID_Game, MessageID::SubID_RankQuest);
  net_.UnRegisterListener(MessageID::MainID_Game, MessageID::SubID_RankSendCountryID);
  net_.UnRegisterListener(MessageID::MainID_Game, MessageID::SubID_RankSendNickName);
}

void RankConnect::SendRequest(float value, RankType type) {
  GameRank msg;
  msg.NickName = nickName;
  msg.RankType = static_cast<int>(type);
  msg.Num = value;
  net_.Send(msg);
}

void RankConnect::SendQuest(RankType type) {
  PlayerRankDataQuest msg;
  msg.rankType = static_cast<int>(type);
  net_.Quest(msg);
}

void RankConnect::SendCountryID(int id) {
  // Taken over at once; CountryBack later replaces it with the id the server answers.
  countryID = id;
  GameRankCountry msg;
  msg.CountryID = id;
  net_.Quest(msg);
}

void RankConnect::SendNickname(const std::string& name) {
  nickName = name;
  GameRankNickName msg;
  msg.NickName = name;
  net_.Quest(msg);
}

void RankConnect::RankQuestCallBack(const Bytes* bytes) {
  auto list = JsonMessage::Deserialize<GameRankList>(bytes);
  if (list && afterGetResult) afterGetResult(*list);
}

void RankConnect::CountryBack(const Bytes* bytes) {
  auto back = JsonMessage::Deserialize<Tarvo::Base::CountryBack>(bytes);
  if (!back) return;
  countryID = back->CountryID;
  if (changeCountry) changeCountry(countryID);
}

void RankConnect::NickNameBack(const Bytes* bytes) {
  auto back = JsonMessage::Deserialize<Tarvo::Base::NickNameBack>(bytes);
  if (!back) return;
  // Stored before the callback runs, so NickName() already gives the new name there.
  nickName = back->NickName;
  if (changeNickName) changeNickName(nickName);
}

}  // namespace Tarvo::Base
