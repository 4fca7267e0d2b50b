// Runs the message channel's HTTP requests on the engine's client and hands the
// finished ones back, in order, during the owner's per-frame OnUpdate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "game/net/JsonMessage.h"

namespace TarvoBasic::Common {

class WebChannel {
 public:
  // (error text or nothing, body or nothing): exactly one of the two is set.
  using Callback = std::function<void(const std::string* error, const Bytes* body)>;

  static constexpr float SendTimeout = 30.0f;
  static constexpr float QuestTimeout = 15.0f;
  static constexpr float GetTimeout = 600.0f;

  // Time-outs in seconds; settings, so that a test or a slow link can change them.
  float sendTimeout = SendTimeout;
  float questTimeout = QuestTimeout;
  float getTimeout = GetTimeout;
  // Longest answer body kept; a longer one fails the request like a network error.
  size_t maxAnswerBytes = engine::HttpRequest::kDefaultMaxBodyBytes;

  // A request in flight that expects an answer.
  struct SendStruct {
    engine::HttpRequestId request = 0;
    Callback callback;
    std::optional<engine::HttpResponse> done;  // set once the engine's client finished it
    void Dispose();
  };

  WebChannel() = default;
  WebChannel(const WebChannel&) = delete;
  WebChannel& operator=(const WebChannel&) = delete;
  ~WebChannel() { Clear(); }

  // POST; with no callback the request is not tracked and its outcome is never heard.
  void Send(const std::string& url, Bytes data, Callback callback);
  void Get(const std::string& url, Callback callback);
  void OnUpdate();
  // Drops every tracked request; their callbacks never run.
  void Clear();

  size_t InFlight() const { return ssPool.size(); }

 private:
  void Track(engine::HttpRequest request, Callback callback);
  std::vector<std::shared_ptr<SendStruct>> ssPool;
};

// The error text of a finished request, or nothing when it succeeded.
std::optional<std::string> HttpErrorText(const engine::HttpResponse& r);

}  // namespace TarvoBasic::Common
