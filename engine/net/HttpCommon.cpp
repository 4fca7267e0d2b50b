// The parts of the HTTP interface that every client backend shares.
#include "engine/app/App.h"
#include "engine/net/Http.h"

namespace engine {

HttpRequestId Http::Get(const std::string& url, float timeoutSeconds, Callback onDone) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeoutSeconds;
  // The method stays at its "GET" default, and the answer body is limited to the default 1048576
  // bytes.
  return Send(std::move(r), std::move(onDone));
}

HttpRequestId Http::Post(const std::string& url, std::string body, float timeoutSeconds, Callback onDone) {
  HttpRequest r;
  // Must be set, as the default is "GET". No content type is given; callers needing one use Send
  // with headers.
  r.method = "POST";
  r.url = url;
  r.body = std::move(body);
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(onDone));
}

int InstallHttpPolling(App& app) { return app.AddHook(FramePhase::AfterUpdate, &Http::Poll); }

}  // namespace engine
