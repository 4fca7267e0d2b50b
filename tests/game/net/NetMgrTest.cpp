/*
 * Tests the JSON messages, the byte substitution and the request path of the net client, mostly
 * against a real HTTP server on a loopback port. A quest leaves as a POST whose path carries the
 * message number and whose body is substituted; the answer starts with a four-byte key that picks
 * the listener. Server handlers run off the test thread, so what they record is shared under a
 * mutex or in atomics, while the pump polls the client and updates the NetMgr on the test thread.
 * Routes are set before the server starts, and listeners before the quest whose answer they await.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "game/net/NetMgr.h"
#include "game/net/RankConnect.h"
#include "tests/game/net/LogChannels.h"
#include "tests/game/net/LoopbackServer.h"
#include "tests/support/LogCapture.h"

using namespace TarvoBasic::Common;
using namespace Tarvo::Base;
using test::LogCapture;
using test::LoopbackServer;
using test::PumpUntil;

namespace {

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What a server that shares our tables sends: the key, then the payload, encoded so
// that the client's receive table restores it.
std::string Answer(uint32_t key, const std::string& payload) {
  // Least significant byte first: 30004 is 0x7534, so the key goes out as 34 75 00 00 before
  // substitution.
  Bytes b{uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
  b.insert(b.end(), payload.begin(), payload.end());
  // The key is substituted along with the payload, so the client has to decode before it can read
  // either.
  for (auto& x : b) x = NetMgr::g_SendByteMap[x];
  return std::string(b.begin(), b.end());
}
// What the server reads out of a request body.
std::string Decode(const std::string& body) {
  std::string out = body;
  // The cast to uint8_t matters where char is signed: a byte above 127 would otherwise index the
  // table with a negative number. No key is stripped, since a request body is payload alone.
  for (auto& c : out) c = static_cast<char>(NetMgr::g_RecvByteMap[static_cast<uint8_t>(c)]);
  return out;
}

struct Row {
  int Rank = 0;
  std::string Name;
  // One function serves both directions: the order of the Field calls is the order in the written
  // JSON, and the same names are looked up on reading.
  void Fields(JsonFields& f) { f.Field("Rank", Rank), f.Field("Name", Name); }
};
struct Board : JsonMessage {
  // Main 3, sub 4. On the wire the two become main * 10000 + sub, here 30004, in both the request
  // path and the answer's key.
  static constexpr MessageIDAttribute ID{3, 4};
  std::string Title = "t";
  std::vector<Row> Rows;
  float Score = 1.5f;
  void Fields(JsonFields& f) override {
    f.Field("Title", Title), f.Field("Rows", Rows), f.Field("Score", Score);
  }
};

TEST(JsonMessageTest, FieldsInDeclarationOrderAndReadBack) {
  test::LibraryChannels channels;
  Board b;
  b.Rows = {{1, "ann"}, {2, "bo"}};
  EXPECT_EQ(Text(b.GetBytes()),
            R"({"Title":"t","Rows":[{"Rank":1,"Name":"ann"},{"Rank":2,"Name":"bo"}],"Score":1.5})");
  Bytes data;
  b.ToData(data);
  auto back = JsonMessage::Deserialize<Board>(&data);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Rows.size(), 2u);
  EXPECT_EQ(back->Rows[1].Name, "bo");

  LogCapture log;
  // A null payload is refused too, but without the logged line: the capture is already running,
  // and the count below allows for just the four bad texts.
  EXPECT_FALSE(JsonMessage::Deserialize<Board>(nullptr));
  // In turn: cut-off JSON, a number in place of an array, a string in place of an int inside a
  // row, and an array where the message object belongs.
  for (const char* bad : {"{", R"({"Rows": 3})", R"({"Rows": [{"Rank": "x"}]})", "[]"}) {
    Bytes bytes = ToBytes(bad);
    EXPECT_FALSE(JsonMessage::Deserialize<Board>(&bytes)) << bad;
  }
  EXPECT_EQ(log.Matching("[net]Deserialize failed").size(), 4u);
}

// Numbers an answer may hold that the fields' types cannot: refused, with the place named.
TEST(JsonMessageTest, OutOfRangeNumbersAreRefusedWithTheirField) {
  test::LibraryChannels channels;
  struct Case {
    const char* text;
    const char* log;
  };
  // Each text breaks one rule, and the log must name the path to the value, with the array index
  // for rows. 2147483648 is one more than an int32 holds, and 1e300 is far past a float's limit of
  // about 3.4e38.
  for (const Case& c : {
           Case{R"({"Score": 1e300})", "Score: 1e+300 is out of range"},
           Case{R"({"Rows": [{"Rank": 1}, {"Rank": 1e30}]})", "Rows[1].Rank: 1e+30 is out of range"},
           Case{R"({"Rows": [{"Rank": 2147483648}]})", "Rows[0].Rank: 2147483648 is out of range"},
           Case{R"({"Rows": [{"Rank": 1.5}]})", "Rows[0].Rank: 1.5 is not a whole number"},
           Case{R"({"Rows": [{"Name": 3}]})", "Rows[0].Name: expected a string, found number"},
           Case{R"({"Rows": 3})", "Rows: expected an array, found number"},
           Case{"[]", "expected an object, found array"},
       }) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    Bytes bytes = ToBytes(c.text);
    EXPECT_FALSE(JsonMessage::Deserialize<Board>(&bytes));
    EXPECT_EQ(log.Matching(std::string("[net]Deserialize failed: ") + c.log).size(), 1u);
  }
  // Both sides of the limits on a real message: -1e39 is too low for a float and sinks the whole
  // answer, while 3.4e38 just fits. 2147483647.0 is written as a fraction but is whole, so it is
  // accepted as an int, unlike 1.5 above.
  Bytes answer = ToBytes(R"({"list": [{"Rank": 1, "Num": -1e39}], "UserRank": 2})");
  EXPECT_FALSE(JsonMessage::Deserialize<GameRankList>(&answer));
  answer = ToBytes(R"({"list": [{"Rank": 1, "Num": 3.4e38}], "UserRank": 2147483647.0})");
  auto list = JsonMessage::Deserialize<GameRankList>(&answer);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->UserRank, INT32_MAX);
}

TEST(NetMgrTest, SubstitutionTablesArePermutationAndInverse) {
  std::set<uint8_t> images(NetMgr::g_SendByteMap.begin(), NetMgr::g_SendByteMap.end());
  // 256 entries with 256 different images means no two bytes share a code, without which no
  // inverse could exist.
  EXPECT_EQ(images.size(), 256u);
  int fixed = 0;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(NetMgr::g_RecvByteMap[NetMgr::g_SendByteMap[b]], b);
    fixed += NetMgr::g_SendByteMap[b] == b;
  }
  // Up to three bytes may map to themselves; a table left as the identity would pass the checks
  // above but fail here.
  EXPECT_LT(fixed, 4);
}

// An error handler with identity, as an owner would register one of its own methods.
struct Heard {
  std::vector<std::string> lines;
  void On(const std::string& e) { lines.push_back(e); }
};

class NetMgrHttpTest : public ::testing::Test {
 protected:
  // The server goes first: stopping it joins its thread, so no handler can touch the mutex or the
  // vectors while they are destroyed. Cancelling then keeps leftover requests in the engine's
  // client from running on into the next test.
  void TearDown() override {
    server.Stop();
    engine::Http::CancelAll();
  }
  // Each round polls the HTTP client first and then updates the NetMgr, so done sees the state
  // after both. It returns false if the time runs out, hence the ASSERT_TRUE around most calls.
  bool Pump(NetMgr& net, const std::function<bool()>& done, double seconds = 5) {
    return PumpUntil(
        done, [&] { net.OnUpdate(); }, seconds);
  }

  test::LibraryChannels channels;
  LoopbackServer server;
  std::mutex mutex;
  // Pushed together under the mutex, so one index means the same request in both.
  std::vector<std::string> paths, bodies;  // what the server received
};

// The handler picks an answer by message number, one case each: a full message, a bare key, a
// truncated key and a key without a listener. 30008 matches no branch and gets an empty response.
TEST_F(NetMgrHttpTest, QuestAnswersReachTheirListeners) {
  server.Http().Post(R"(/api/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
    {
      // The lock covers just the shared vectors and is released before the answer is built.
      std::lock_guard g(mutex);
      paths.push_back(req.path);
      bodies.push_back(Decode(req.body));
    }
    std::string q = req.get_param_value("q");
    const std::string& key = req.matches[1];
    if (key == "30004")
      res.set_content(Answer(30004, R"({"Title":"back"})"), "application/octet-stream");
    else if (key == "30005")
      res.set_content(Answer(30005, ""), "application/octet-stream");
    else if (key == "30006")
      res.set_content(Answer(30006, "x").substr(0, 3), "application/octet-stream");
    else if (key == "30007")
      res.set_content(Answer(99999, "{}"), "application/octet-stream");
  });
  server.Start();

  LogCapture log;
  NetMgr net(server.Base() + "/api/");
  std::vector<std::string> heard;
  net.RegisterListener(3, 4, [&](const Bytes* p) {
    auto b = JsonMessage::Deserialize<Board>(p);
    heard.push_back("board " + (b ? b->Title : "?"));
  });
  net.RegisterListener(3, 4, [&](const Bytes*) { heard.push_back("second"); });  // refused
  // With no bytes after the key the listener is still called, but with a null pointer, so a
  // listener must be ready for null.
  net.RegisterListener(3, 5, [&](const Bytes* p) { heard.push_back(p ? "payload" : "nothing"); });
  net.RegisterListener(3, 6, [&](const Bytes*) { heard.push_back("short"); });
  std::vector<std::string> errors;
  net.ResisterErrorListener([&](const std::string& e) { errors.push_back(e); });

  EXPECT_EQ(log.Matching("[net]listener already registered for main 3 sub 4").size(), 1u);
  Board msg;
  net.Quest(msg);
  ASSERT_TRUE(Pump(net, [&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0], "board back");

  net.Quest(3, 5, {});
  ASSERT_TRUE(Pump(net, [&] { return heard.size() == 2; }));
  EXPECT_EQ(heard[1], "nothing");  // exactly the four key bytes

  net.Quest(3, 6, {});  // three bytes: no key to read
  net.Quest(3, 7, {});  // a key nobody listens to
  // No listener fires for the short answer, so the log line is the sign that it has been handled.
  ASSERT_TRUE(
      Pump(net, [&] { return log.Matching("[net]answer of 3 bytes has no message key").size() == 1; }));
  net.Send(3, 8, ToBytes("fire"));
  // Five requests in all, 30004 to 30008. The predicate takes the lock because server threads may
  // be appending at that moment.
  ASSERT_TRUE(Pump(net, [&] {
    std::lock_guard g(mutex);
    return paths.size() == 5;
  }));
  // Neither the short answer, the unknown key nor the empty response reached a listener, and none
  // of them counts as an error.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(errors.empty());
  std::lock_guard g(mutex);
  EXPECT_EQ(paths[0], "/api/30004");
  // The decoded body is the message's JSON and nothing else: on the way out the number travels in
  // the path.
  EXPECT_EQ(bodies[0], Text(msg.GetBytes()));
  EXPECT_EQ(paths[4], "/api/30008");
  EXPECT_EQ(bodies[4], "fire");
}

TEST_F(NetMgrHttpTest, TransportFailuresReachErrorHandlersOnly) {
  // Answers after 0.8 s, well past the 0.3 s quest timeout set below.
  server.Http().Post("/slow/20006", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    res.set_content(Answer(20006, "{}"), "application/octet-stream");
  });
  server.Start();

  struct Case {
    const char* what;
    std::string base;
  };
  // Each name is also the text looked for in the error message. The first has no matching route,
  // the second a port with no listener, the third the slow handler.
  std::vector<Case> cases = {
      {"404", server.Base() + "/missing/"},
      {"connect", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/"},
      {"timed out", server.Base() + "/slow/"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    NetMgr net(c.base);
    net.Channel().questTimeout = 0.3f;
    bool handled = false;
    net.RegisterListener(2, 6, [&](const Bytes*) { handled = true; });
    Heard first;
    std::vector<std::string> b;
    // Bind yields a delegate that compares by object and method, so it can be removed later with
    // another one built from the same pair.
    net.ResisterErrorListener(engine::Bind(&first, &Heard::On));
    net.ResisterErrorListener([&](const std::string& e) { b.push_back(e); });
    net.Quest(2, 6, ToBytes("{}"));
    ASSERT_TRUE(Pump(net, [&] { return !b.empty(); }));
    EXPECT_EQ(first.lines.size(), 1u);
    EXPECT_NE(b[0].find(c.what), std::string::npos) << b[0];
    EXPECT_FALSE(handled);

    net.UnResisterErrorListener(engine::Bind(&first, &Heard::On));  // a fresh delegate of the same handler
    net.Quest(2, 6, ToBytes("{}"));
    // The remaining handler hears the second failure, which proves it was reported; the removed
    // one must still stand at one line.
    ASSERT_TRUE(Pump(net, [&] { return b.size() == 2; }));
    EXPECT_EQ(first.lines.size(), 1u);
  }
}

TEST_F(NetMgrHttpTest, ClearWithAQuestInFlightDropsItsAnswer) {
  // Atomic because the handler writes them on a server thread while the pump reads them here.
  std::atomic<int> served{0}, entered{0};
  server.Http().Post("/q/20006", [&](const httplib::Request&, httplib::Response& res) {
    ++entered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content(Answer(20006, "{}"), "application/octet-stream");
    ++served;
  });
  server.Start();
  NetMgr net(server.Base() + "/q/");
  bool handled = false, failed = false;
  net.RegisterListener(2, 6, [&](const Bytes*) { handled = true; });
  net.ResisterErrorListener([&](const std::string&) { failed = true; });
  net.Quest(2, 6, {});
  // Clearing any earlier could catch the quest before it reached the server, and the test would
  // then not cover an answer that is already being made.
  ASSERT_TRUE(Pump(net, [&] { return entered == 1; }));  // the server is working on it
  net.Clear();
  // Without a new listener for the same message, a late answer would go unheard simply for lack of
  // one, and the check below would prove nothing.
  net.RegisterListener(2, 6, [&](const Bytes*) { handled = true; });  // listeners were forgotten too
  ASSERT_TRUE(Pump(net, [&] { return served == 1; }));
  // The predicate is never true, so this just pumps for 0.2 s to give a late answer time to
  // arrive; the false result is expected and ignored.
  Pump(
      net, [] { return false; }, 0.2);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(failed);
  EXPECT_EQ(net.Channel().InFlight(), 0u);

  // The error handlers were forgotten with the rest: a later failure reaches only new ones.
  bool heard = false;
  net.ResisterErrorListener([&](const std::string&) { heard = true; });
  net.Quest(2, 7, {});  // no such path: 404
  ASSERT_TRUE(Pump(net, [&] { return heard; }));
  EXPECT_FALSE(failed);
}

// A rank server double speaking the substituted wire format.
TEST_F(NetMgrHttpTest, RankClientTalksToRankServer) {
  server.Http().Post(R"(/rank/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string body = Decode(req.body);
    {
      std::lock_guard g(mutex);
      paths.push_back(req.path);
      bodies.push_back(body);
    }
    auto j = nlohmann::json::parse(body);
    const std::string& key = req.matches[1];
    if (key == "20006") {
      // The requested type is echoed back so that the test can tell the two boards apart. Type 1
      // gets a row and the other stays empty.
      nlohmann::json list = {{"list", nlohmann::json::array()}, {"UserRank", 3}, {"RankType", j["rankType"]}};
      if (j["rankType"] == 1)
        list["list"] = {{{"Rank", 1}, {"NickName", "top"}, {"Num", 99.5}, {"CountryID", 86}}};
      res.set_content(Answer(20006, list.dump()), "application/octet-stream");
    } else if (key == "20007") {
      // The server has its own idea of the player's country.
      res.set_content(Answer(20007, nlohmann::json{{"KindID", 19}, {"CountryID", 44}}.dump()), "text/plain");
    } else if (key == "20008") {
      res.set_content(
          Answer(20008, nlohmann::json{{"NickName", j["NickName"].get<std::string>() + "#1"}}.dump()),
          "text/plain");
    }
  });
  server.Start();
  NetMgr net(server.Base() + "/rank/");
  std::vector<GameRankList> boards;
  std::vector<int> countries;
  std::vector<std::string> names;
  {
    RankConnect rank(net, 1, "ann");
    rank.afterGetResult = [&](const GameRankList& l) { boards.push_back(l); };
    rank.changeCountry = [&](int c) { countries.push_back(c); };
    rank.changeNickName = [&](const std::string& n) { names.push_back(n); };

    rank.SendRequest(1500);
    rank.SendQuest(RankType::Score);
    rank.SendQuest(RankType::Star);
    ASSERT_TRUE(Pump(net, [&] { return boards.size() == 2; }));
    rank.SendCountryID(7);
    // The client takes the new value without waiting, then lets the server's answer overrule it:
    // country 7 becomes 44, and "bo" becomes "bo#1".
    EXPECT_EQ(rank.CountryID(), 7);  // at once
    rank.SendNickname("bo");
    EXPECT_EQ(rank.NickName(), "bo");
    ASSERT_TRUE(Pump(net, [&] { return countries.size() == 1 && names.size() == 1; }));
    EXPECT_EQ(rank.CountryID(), 44);
    EXPECT_EQ(rank.NickName(), "bo#1");
  }
  // Sorting by type frees the checks below from the order in which the answers came in; type 1,
  // the board with a row, comes first.
  std::sort(boards.begin(), boards.end(), [](auto& a, auto& b) { return a.RankType < b.RankType; });
  ASSERT_EQ(boards[0].list.size(), 1u);
  EXPECT_EQ(boards[0].list[0].NickName, "top");
  EXPECT_FLOAT_EQ(boards[0].list[0].Num, 99.5f);
  EXPECT_TRUE(boards[1].list.empty());  // an empty board still arrives
  EXPECT_EQ(countries, std::vector<int>{44});
  EXPECT_EQ(names, std::vector<std::string>{"bo#1"});

  std::lock_guard g(mutex);
  // The score upload is found by its path, and the same index then gives its body.
  auto sent = std::find(paths.begin(), paths.end(), "/rank/20005");
  ASSERT_NE(sent, paths.end());
  // ordered_json keeps the fields as they were sent, so comparing the dumps checks their order as
  // well as their values. The score is given as 1500.0 since a floating-point number is dumped
  // with its decimal point.
  auto score = nlohmann::ordered_json::parse(bodies[sent - paths.begin()]);
  EXPECT_EQ(
      score.dump(),
      nlohmann::ordered_json(
          {{"KindID", 19}, {"Machine", MachineID()}, {"NickName", "ann"}, {"RankType", 1}, {"Num", 1500.0}})
          .dump());
  EXPECT_EQ(MachineID().size(), 32u);
}

// The rank bodies are bytes of our own substitution: no content type, no encoding, nothing
// a proxy or the server might act on beyond what HTTP itself needs.
TEST_F(NetMgrHttpTest, RankBodiesGoOutWithNoHeaderOfTheirOwn) {
  std::vector<std::string> headers;
  server.Http().Post(R"(/rank/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    std::string names;
    // The server library adds REMOTE_ and LOCAL_ entries for the connection to the header map
    // itself; they were not sent by the client and are left out.
    for (const auto& [name, value] : req.headers)
      if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0) names += name + ";";
    {
      std::lock_guard g(mutex);
      headers.push_back(names);
    }
    // The score upload receives this board answer too, yet the wait below is for exactly one
    // board, the one that was asked for.
    res.set_content(Answer(20006, R"({"UserRank":1})"), "application/octet-stream");
  });
  server.Start();
  NetMgr net(server.Base() + "/rank/");
  int boards = 0;
  {
    RankConnect rank(net, 1, "ann");
    rank.afterGetResult = [&](const GameRankList&) { ++boards; };
    rank.SendRequest(1500);
    rank.SendQuest(RankType::Score);
    ASSERT_TRUE(Pump(net, [&] {
      std::lock_guard g(mutex);
      return boards == 1 && headers.size() == 2;
    }));
  }
  std::lock_guard g(mutex);
  // One entry for each of the two requests. The names come out of a sorted map, so the string does
  // not depend on the order on the wire.
  EXPECT_EQ(headers, std::vector<std::string>(2, "Content-Length;Host;"));
}

// A rank answer is bounded like every answer: past the channel's limit it is an error.
TEST_F(NetMgrHttpTest, OversizedAnswerIsAnError) {
  server.Http().Post("/big/20006", [](const httplib::Request&, httplib::Response& res) {
    // Four key bytes, two brackets and 4096 spaces make 4102 bytes, about four times the limit set
    // below.
    res.set_content(Answer(20006, "[" + std::string(4096, ' ') + "]"), "application/octet-stream");
  });
  server.Start();
  NetMgr net(server.Base() + "/big/");
  net.Channel().maxAnswerBytes = 1024;
  bool handled = false;
  std::vector<std::string> errors;
  net.RegisterListener(2, 6, [&](const Bytes*) { handled = true; });
  net.ResisterErrorListener([&](const std::string& e) { errors.push_back(e); });
  net.Quest(2, 6, {});
  ASSERT_TRUE(Pump(net, [&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0], "the answer is larger than 1024 bytes");
  EXPECT_FALSE(handled);
}

TEST(RankConnectTest, ListenersLiveAsLongAsTheClient) {
  test::LibraryChannels channels;
  NetMgr net("http://127.0.0.1:1/");
  { RankConnect rank(net, 1, "a"); }
  RankConnect again(net, 1, "a");  // registers cleanly: the first unregistered
  // The capture starts after the second client has registered, so the one line counted comes from
  // the third, which finds the board message still taken.
  LogCapture log;
  RankConnect third(net, 1, "a");
  EXPECT_EQ(log.Matching("[net]listener already registered for main 2 sub 6").size(), 1u);
}

}  // namespace
