// HTTP GET and POST with time-outs, run in the background and polled for completion
// once per frame on the main thread (the app's AfterUpdate hook calls Http::Poll).
// Completion callbacks always run on the main thread, from Poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class App;

struct HttpResponse {
  // 0 when no answer came (connection refused, time-out, bad address); see `error`.
  int status = 0;
  std::string body;
  std::string error;  // empty when an answer came, whatever its status
  bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::string body;
  // The only headers sent besides Host and Content-Length: nothing else is added for the
  // caller (no content type, no compressed encodings, no "Expect"). An empty value sends
  // no such header.
  std::map<std::string, std::string> headers;
  float timeoutSeconds = 10.0f;  // 0 or less: no limit
  // An answer body longer than this fails the request: a peer cannot make us hold more.
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  static constexpr size_t kDefaultMaxBodyBytes = 1 << 20;
};

using HttpRequestId = uint64_t;

class Http {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  static HttpRequestId Send(HttpRequest request, Callback onDone);
  static HttpRequestId Get(const std::string& url, float timeoutSeconds, Callback onDone);
  static HttpRequestId Post(const std::string& url, std::string body, float timeoutSeconds, Callback onDone);
  // Drops a request in flight; its callback is never called.
  static void Cancel(HttpRequestId id);
  static void CancelAll();
  // Delivers finished requests' callbacks. Called once per frame by the app loop.
  static void Poll();
  static size_t InFlight();
};

// Registers Http::Poll as an AfterUpdate hook of `app` (once per app); returns the hook id.
int InstallHttpPolling(App& app);

}  // namespace engine
