/*
 * Encodes outgoing bodies byte by byte, posts them through the web channel and routes each decoded
 * answer to one listener. Send gives the channel no callback, so nothing is heard of it again;
 * Quest leads back into OnDataCallBack. There a failure goes to the error handlers, while an
 * answer is matched by the key in its own first four bytes, not by the request that caused it.
 */
#include "game/net/NetMgr.h"

#include "game/net/ChannelLog.h"

namespace TarvoBasic::Common {
namespace {

// The substitution agreed with the server: an affine map of the byte values
// (multiplier odd, so every value has exactly one image) and its inverse.
constexpr std::array<uint8_t, 256> MakeSendMap() {
  std::array<uint8_t, 256> m{};
  // Byte 1 gives 167 + 91 = 258, which wraps to 2, so 1 travels as 2 and Invert stores 1 at index
  // 2.
  for (int b = 0; b < 256; ++b) m[b] = static_cast<uint8_t>((b * 167 + 91) & 0xFF);
  return m;
}
constexpr std::array<uint8_t, 256> Invert(const std::array<uint8_t, 256>& m) {
  std::array<uint8_t, 256> inv{};
  for (int b = 0; b < 256; ++b) inv[m[b]] = static_cast<uint8_t>(b);
  return inv;
}

}  // namespace

const std::array<uint8_t, 256> NetMgr::g_SendByteMap = MakeSendMap();
const std::array<uint8_t, 256> NetMgr::g_RecvByteMap = Invert(MakeSendMap());

void NetMgr::MapperBuffer(Bytes& buffer) {
  for (auto& b : buffer) b = g_SendByteMap[b];
}
void NetMgr::UnmapperBuffer(Bytes& buffer) {
  for (auto& b : buffer) b = g_RecvByteMap[b];
}

Bytes NetMgr::HandleSendData(Bytes data) {
  MapperBuffer(data);
  return data;
}

void NetMgr::Send(uint32_t main, uint32_t sub, Bytes data) {
  webchannel.Send(UrlFor(main, sub), HandleSendData(std::move(data)), nullptr);
}

void NetMgr::Quest(uint32_t main, uint32_t sub, Bytes data) {
  webchannel.Send(UrlFor(main, sub), HandleSendData(std::move(data)),
                  [this](const std::string* error, const Bytes* body) { OnDataCallBack(error, body); });
}

void NetMgr::OnDataCallBack(const std::string* error, const Bytes* data) {
  if (error) {
    ErrorCall(*error);  // walks a copy: a handler may unregister itself
    return;
  }
  Bytes body = data ? *data : Bytes{};
  if (body.size() < 4) {
    ChannelLogError(LogChannel::Net,
                    "answer of " + std::to_string(body.size()) + " bytes has no message key");
    return;
  }
  UnmapperBuffer(body);
  // Key bytes come lowest first: 26 4E 00 00 in hex is 0x4E26, or 20006, the key of main 2, sub 6.
  uint32_t key =
      uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
  auto it = callBackLiseners.find(key);
  if (it == callBackLiseners.end()) return;
  // Called through a copy, since a listener may unregister itself or call Clear, which would
  // destroy the function while it runs.
  Listener call = it->second;
  if (body.size() > 4) {
    Bytes payload(body.begin() + 4, body.end());
    call(&payload);
  } else {
    call(nullptr);
  }
}

void NetMgr::RegisterListener(uint32_t main, uint32_t sub, Listener call) {
  auto [it, added] = callBackLiseners.try_emplace(Key(main, sub), std::move(call));
  if (!added) {
    ChannelLogError(LogChannel::Net, "listener already registered for main " + std::to_string(main) +
                                         " sub " + std::to_string(sub));
  }
}

void NetMgr::UnRegisterListener(uint32_t main, uint32_t sub) { callBackLiseners.erase(Key(main, sub)); }

void NetMgr::Clear() {
  webchannel.Clear();
  callBackLiseners.clear();
  ErrorCall.Clear();
}

}  // namespace TarvoBasic::Common
