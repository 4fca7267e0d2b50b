// The HTTP client in the browser, on Emscripten's fetch (the page's own fetch/XHR). The
// browser answers between frames; answers wait here until Poll delivers them, so callbacks
// run from Poll on the main thread as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/net/Http.h"

namespace engine {
namespace {

struct Transfer {
  HttpRequestId id = 0;
  emscripten_fetch_t* fetch = nullptr;
  std::string method;
  std::string body;
  std::vector<std::string> headerText;  // name, value, name, value...
  std::vector<const char*> headers;     // the same, null-terminated, as fetch takes them
  Http::Callback onDone;
  HttpResponse response;
  bool done = false;
};

class Client {
 public:
  HttpRequestId Send(HttpRequest request, Http::Callback onDone) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->onDone = std::move(onDone);
    if (std::string problem = Start(*t, std::move(request)); !problem.empty()) {
      t->done = true;
      t->response.error = problem;
    }
    HttpRequestId id = t->id;
    transfers_.emplace(id, std::move(t));
    return id;
  }

  void Cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Release(*it->second);
    transfers_.erase(it);
  }

  void CancelAll() {
    for (auto& [id, t] : transfers_) Release(*t);
    transfers_.clear();
  }

  void Poll() {
    std::vector<HttpRequestId> done;
    for (auto& [id, t] : transfers_)
      if (t->done) done.push_back(id);
    std::sort(done.begin(), done.end());
    for (HttpRequestId id : done) {
      auto it = transfers_.find(id);
      if (it == transfers_.end()) continue;  // cancelled by an earlier callback
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      if (t->onDone) t->onDone(t->response);
    }
  }

  size_t InFlight() const { return transfers_.size(); }

 private:
  std::string Start(Transfer& t, HttpRequest request) {
    if (request.method != "GET" && request.method != "POST")
      return "unsupported method \"" + request.method + "\"";
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
      return "not a web address: \"" + request.url + "\"";
    for (auto& [name, value] : request.headers) {
      if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        return "malformed header \"" + name + "\"";
      t.headerText.push_back(name);
      t.headerText.push_back(value);
    }
    for (const std::string& s : t.headerText) t.headers.push_back(s.c_str());
    t.headers.push_back(nullptr);
    t.method = request.method;
    t.body = std::move(request.body);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = &t;
    attr.onsuccess = &Finished;
    attr.onerror = &Finished;
    attr.requestHeaders = t.headers.data();
    if (t.method == "POST") {
      attr.requestData = t.body.data();
      attr.requestDataSize = t.body.size();
    }
    if (request.timeoutSeconds > 0 && std::isfinite(request.timeoutSeconds))
      attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, std::lround(request.timeoutSeconds * 1000.0f)));
    t.fetch = emscripten_fetch(&attr, request.url.c_str());
    if (!t.fetch) return "the browser refused the request";
    return {};
  }

  // Runs from the browser's event loop; only records the outcome for Poll.
  static void Finished(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (!t) {
      emscripten_fetch_close(fetch);
      return;
    }
    HttpResponse& r = t->response;
    // A status of 0 is a network error, a refused cross-origin answer or a time-out.
    r.status = fetch->status;
    if (fetch->status != 0) {
      r.body.assign(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes));
      r.error.clear();
    } else {
      r.error = fetch->statusText[0] ? fetch->statusText : "request failed";
    }
    t->fetch = nullptr;
    t->done = true;
    emscripten_fetch_close(fetch);
  }

  static void Release(Transfer& t) {
    if (!t.fetch) return;
    t.fetch->userData = nullptr;
    emscripten_fetch_close(t.fetch);  // aborts the request in flight
    t.fetch = nullptr;
  }

  std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  HttpRequestId nextId_ = 1;
};

Client& TheClient() {
  static Client client;
  return client;
}

}  // namespace

HttpRequestId Http::Send(HttpRequest request, Callback onDone) {
  return TheClient().Send(std::move(request), std::move(onDone));
}
void Http::Cancel(HttpRequestId id) { TheClient().Cancel(id); }
void Http::CancelAll() { TheClient().CancelAll(); }
void Http::Poll() { TheClient().Poll(); }
size_t Http::InFlight() { return TheClient().InFlight(); }

}  // namespace engine
