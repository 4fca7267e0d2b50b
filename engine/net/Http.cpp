// The request table every HTTP backend shares: ids in the order requests were made,
// outcomes held until Poll hands them to their callbacks in that order, and a cancel that
// silences a callback even when its outcome is already in.
#include "engine/net/Http.h"

#include <map>
#include <optional>
#include <vector>

#include "engine/app/App.h"
#include "engine/net/HttpBackend.h"
#include "engine/platform/OpenUrl.h"

namespace engine {
namespace {

// Empty when a backend may try the request, otherwise why no backend will.
std::string Refusal(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "POST")
    return "unsupported method \"" + request.method + "\"";
  // Addresses come from configuration: nothing but web addresses.
  if (!IsWebUrl(request.url)) return "not a web address: \"" + request.url + "\"";
  for (const auto& [name, value] : request.headers)
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      return "malformed header \"" + name + "\"";
  return {};
}

class Requests {
 public:
  Requests() : backend_(MakeHttpBackend()) {}
  ~Requests() { CancelAll(); }

  HttpRequestId Send(HttpRequest request, Http::Callback onDone) {
    const HttpRequestId id = nextId_++;
    Pending& p = pending_[id];
    p.onDone = std::move(onDone);
    std::string problem = Refusal(request);
    if (problem.empty()) problem = backend_->Start(id, std::move(request));
    if (!problem.empty()) {
      // Reported from the next Poll like any other outcome, never from inside Send.
      backend_->Release(id);
      p.outcome = HttpResponse{0, {}, std::move(problem)};
    }
    return id;
  }

  void Cancel(HttpRequestId id) {
    if (pending_.erase(id)) backend_->Release(id);
  }

  void CancelAll() {
    for (auto& [id, p] : pending_) backend_->Release(id);
    pending_.clear();
  }

  void Poll() {
    if (pending_.empty()) return;
    backend_->Advance([this](HttpRequestId id, HttpResponse r) {
      if (auto it = pending_.find(id); it != pending_.end()) it->second.outcome = std::move(r);
    });
    std::vector<HttpRequestId> ended;  // in id order: answers that end together arrive as asked
    for (auto& [id, p] : pending_)
      if (p.outcome) ended.push_back(id);
    for (HttpRequestId id : ended) {
      auto it = pending_.find(id);
      if (it == pending_.end()) continue;  // an earlier callback cancelled it
      Pending p = std::move(it->second);
      pending_.erase(it);
      backend_->Release(id);
      if (p.onDone) p.onDone(*p.outcome);
    }
  }

  size_t InFlight() const { return pending_.size(); }

 private:
  struct Pending {
    Http::Callback onDone;
    std::optional<HttpResponse> outcome;
  };
  std::unique_ptr<HttpBackend> backend_;
  std::map<HttpRequestId, Pending> pending_;
  HttpRequestId nextId_ = 1;
};

Requests& TheRequests() {
  static Requests requests;
  return requests;
}

}  // namespace

HttpRequestId Http::Send(HttpRequest request, Callback onDone) {
  return TheRequests().Send(std::move(request), std::move(onDone));
}

HttpRequestId Http::Get(const std::string& url, float timeoutSeconds, Callback onDone) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(onDone));
}

HttpRequestId Http::Post(const std::string& url, std::string body, float timeoutSeconds, Callback onDone) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = std::move(body);
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(onDone));
}

void Http::Cancel(HttpRequestId id) { TheRequests().Cancel(id); }
void Http::CancelAll() { TheRequests().CancelAll(); }
void Http::Poll() { TheRequests().Poll(); }
size_t Http::InFlight() { return TheRequests().InFlight(); }

int InstallHttpPolling(App& app) { return app.AddHook(FramePhase::AfterUpdate, &Http::Poll); }

}  // namespace engine
