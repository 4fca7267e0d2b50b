// A rank service answer's payload (the JSON after the message key) as each of the three
// answer handlers receives it.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/net/NetMgr.h"
#include "game/net/RankConnect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static TarvoBasic::Common::NetMgr net("http://127.0.0.1:1/");
  Tarvo::Base::RankConnect rank(net, 1, "ann");
  size_t rows = 0;
  rank.afterGetResult = [&](const Tarvo::Base::GameRankList& list) { rows += list.list.size(); };
  rank.changeCountry = [](int) {};
  rank.changeNickName = [](const std::string&) {};
  const TarvoBasic::Common::Bytes payload(data, data + size);
  rank.RankQuestCallBack(&payload);
  rank.CountryBack(&payload);
  rank.NickNameBack(&payload);
  return 0;
}
