// The HTTP channel's finished requests: a rank quest goes to a loopback peer that answers
// with the input, byte for byte, as its whole HTTP response (status line, headers, body),
// then hangs up. Whatever the peer sends, the quest ends within its time-out in exactly
// one outcome: an answer for a listener, an error, or an answer dropped for its key.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/Http.h"
#include "fuzz/FuzzSupport.h"
#include "game/net/NetMgr.h"
#include "game/net/RankConnect.h"

namespace {

// Serves one prepared answer per connection, from its own thread, for the whole run.
class RawPeer {
 public:
  RawPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      std::abort();
    port_ = ntohs(addr.sin_port);
    std::thread([this] { Serve(); }).detach();  // lives as long as the process
  }
  int Port() const { return port_; }
  void Answer(std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(bytes);
  }

 private:
  void Serve() {
    for (;;) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ReadRequest(fd);
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = answer_;
      }
      for (size_t sent = 0; sent < answer.size();) {
        ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
    }
  }
  // Up to the end of the headers and the announced body, so the client is done sending.
  static void ReadRequest(int fd) {
    std::string got;
    char buffer[4096];
    size_t need = std::string::npos;
    while (got.size() < need) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      got.append(buffer, static_cast<size_t>(n));
      size_t end = got.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      size_t length = 0;
      if (size_t at = got.find("Content-Length: "); at != std::string::npos && at < end)
        length = std::strtoul(got.c_str() + at + 16, nullptr, 10);
      need = end + 4 + length;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static RawPeer peer;
  peer.Answer(fuzz::Text(data, size));
  TarvoBasic::Common::NetMgr net("http://127.0.0.1:" + std::to_string(peer.Port()) + "/rank/");
  net.Channel().questTimeout = 2.0f;
  int outcomes = 0;
  net.ResisterErrorListener([&](const std::string&) { ++outcomes; });
  {
    Tarvo::Base::RankConnect rank(net, 1, "ann");
    rank.afterGetResult = [&](const Tarvo::Base::GameRankList&) { ++outcomes; };
    rank.SendQuest(Tarvo::Base::RankType::Score);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (net.Channel().InFlight() > 0) {
      if (std::chrono::steady_clock::now() > until) std::abort();  // the time-out did not hold
      engine::Http::Poll();
      net.OnUpdate();
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  if (outcomes > 1) std::abort();
  return 0;
}
