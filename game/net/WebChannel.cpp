/*
 * Starts HTTP requests on the engine's client and holds their outcomes back until OnUpdate. The
 * client's completion handler only stores the response in the pooled entry; OnUpdate then takes
 * the entry out, turns the response into an error text or a body and runs the callback. Requests
 * still waiting are stepped over, so a slow one does not hold up those behind it.
 */
#include "game/net/WebChannel.h"

namespace TarvoBasic::Common {

std::optional<std::string> HttpErrorText(const engine::HttpResponse& r) {
  if (!r.error.empty()) return r.error;
  if (r.status < 200 || r.status >= 300) return "HTTP " + std::to_string(r.status);
  return std::nullopt;
}

void WebChannel::SendStruct::Dispose() {
  // Only an unfinished request is cancelled; once OnUpdate has delivered one, this just clears the
  // entry.
  if (request && !done) engine::Http::Cancel(request);
  request = 0;
  callback = nullptr;
}

void WebChannel::Send(const std::string& url, Bytes data, Callback callback) {
  engine::HttpRequest req;
  req.method = "POST";
  req.url = url;
  req.body.assign(data.begin(), data.end());
  req.maxBodyBytes = maxAnswerBytes;
  if (!callback) {
    req.timeoutSeconds = sendTimeout;
    engine::Http::Send(std::move(req), [](const engine::HttpResponse&) {});
    return;
  }
  req.timeoutSeconds = questTimeout;
  Track(std::move(req), std::move(callback));
}

void WebChannel::Get(const std::string& url, Callback callback) {
  engine::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = getTimeout;
  req.maxBodyBytes = maxAnswerBytes;
  Track(std::move(req), std::move(callback));
}

void WebChannel::Track(engine::HttpRequest request, Callback callback) {
  auto ss = std::make_shared<SendStruct>();
  ss->callback = std::move(callback);
  // Weak, so a completion that comes after Clear finds no entry and does nothing.
  std::weak_ptr<SendStruct> weak = ss;
  ssPool.push_back(ss);
  ss->request = engine::Http::Send(std::move(request), [weak](const engine::HttpResponse& r) {
    if (auto s = weak.lock()) s->done = r;
  });
}

void WebChannel::OnUpdate() {
  // One finished request at a time: a callback may Send, Get or Clear.
  for (size_t i = 0; i < ssPool.size();) {
    if (!ssPool[i]->done) {
      ++i;
      continue;
    }
    std::shared_ptr<SendStruct> ss = ssPool[i];
    // Removed before the callback runs, and i stays put because the next entry slides into its
    // place.
    ssPool.erase(ssPool.begin() + static_cast<std::ptrdiff_t>(i));
    Callback cb = std::move(ss->callback);
    const engine::HttpResponse& r = *ss->done;
    if (cb) {
      if (auto err = HttpErrorText(r)) {
        cb(&*err, nullptr);
      } else {
        Bytes body(r.body.begin(), r.body.end());
        cb(nullptr, &body);
      }
    }
    ss->Dispose();
  }
}

void WebChannel::Clear() {
  std::vector<std::shared_ptr<SendStruct>> pool;
  pool.swap(ssPool);
  for (auto& ss : pool) ss->Dispose();
}

}  // namespace TarvoBasic::Common
