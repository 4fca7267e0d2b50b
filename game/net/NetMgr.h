// Numbered JSON messages to a game server over HTTP. A message's (main, sub) id picks
// the URL it is posted to (base address + main * 10000 + sub) and routes the server's
// answer to the listener registered for that key. Bodies pass through a fixed byte
// substitution both ways. Answers arrive only from OnUpdate, once per frame by the owner.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/net/JsonMessage.h"
#include "game/net/WebChannel.h"

namespace TarvoBasic::Common {

template <class M>
concept IdentifiedMessage = std::is_base_of_v<IMessage, M> && requires {
  { M::ID } -> std::convertible_to<MessageIDAttribute>;
};

class NetMgr {
 public:
  static constexpr uint32_t MAINNUM = 10000;
  // The payload after the four key bytes, or nothing for an answer of exactly four bytes.
  using Listener = std::function<void(const Bytes* payload)>;
  // Compared by identity: bind a member (engine::Bind) to remove it again.
  using ErrorListener = engine::Delegate<void(const std::string& error)>;

  static const std::array<uint8_t, 256> g_SendByteMap;
  static const std::array<uint8_t, 256> g_RecvByteMap;

  explicit NetMgr(std::string baseUrl) : url(std::move(baseUrl)) {}

  // Fire and forget.
  template <IdentifiedMessage M>
  void Send(M& data) {
    Bytes bytes;
    data.ToData(bytes);
    Send(M::ID.main, M::ID.sub, std::move(bytes));
  }
  // Expects an answer, routed to the listener of the message's own key.
  template <IdentifiedMessage M>
  void Quest(M& data) {
    Bytes bytes;
    data.ToData(bytes);
    Quest(M::ID.main, M::ID.sub, std::move(bytes));
  }
  void Send(uint32_t main, uint32_t sub, Bytes data);
  void Quest(uint32_t main, uint32_t sub, Bytes data);

  // A second listener for a key is refused (logged on "net"); the first stays.
  void RegisterListener(uint32_t main, uint32_t sub, Listener call);
  void UnRegisterListener(uint32_t main, uint32_t sub);
  // Error handlers are combined; removing takes the handler itself (the last equal one).
  void ResisterErrorListener(ErrorListener call) { ErrorCall += std::move(call); }
  void UnResisterErrorListener(const ErrorListener& call) { ErrorCall -= call; }

  void OnUpdate() { webchannel.OnUpdate(); }
  // Drops the quests in flight and every listener.
  void Clear();

  const std::string& Url() const { return url; }
  WebChannel& Channel() { return webchannel; }
  static uint32_t Key(uint32_t main, uint32_t sub) { return main * MAINNUM + sub; }

  static void MapperBuffer(Bytes& buffer);
  static void UnmapperBuffer(Bytes& buffer);

 private:
  std::string UrlFor(uint32_t main, uint32_t sub) const { return url + std::to_string(Key(main, sub)); }
  static Bytes HandleSendData(Bytes data);
  void OnDataCallBack(const std::string* error, const Bytes* data);

  std::map<uint32_t, Listener> callBackLiseners;
  engine::Multicast<void(const std::string& error)> ErrorCall;
  WebChannel webchannel;
  std::string url;
};

}  // namespace TarvoBasic::Common
