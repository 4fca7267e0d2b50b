// The browser's HTTP backend on Emscripten's fetch (the page's XMLHttpRequest). The browser
// answers between frames; outcomes wait here until Http::Poll collects them, so callbacks
// run from Poll on the main thread as on the desktop.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/net/HttpBackend.h"

namespace engine {
namespace {

// Emscripten's close frees a fetch without stopping its request, whose answer would then be
// written into freed memory: the request is stopped first (its state becomes "done").
EM_JS(void, AbortXhr, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

struct Transfer {
  HttpRequestId id = 0;
  emscripten_fetch_t* fetch = nullptr;
  std::string body;
  size_t maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes;
  double startMs = 0;
  double timeoutMs = 0;  // 0: no limit
  std::optional<HttpResponse> outcome;
};

class FetchBackend : public HttpBackend {
 public:
  ~FetchBackend() override {
    for (auto& [id, t] : transfers_) Close(*t);
  }

  std::string Start(HttpRequestId id, HttpRequest request) override {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->body = std::move(request.body);
    t->maxBodyBytes = request.maxBodyBytes;
    t->startMs = emscripten_get_now();
    // Names and values side by side, null-terminated; fetch copies them.
    std::vector<const char*> headers;
    for (const auto& [name, value] : request.headers) {
      headers.push_back(name.c_str());
      headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = t.get();
    attr.onsuccess = &OnEnded;
    attr.onerror = &OnEnded;
    attr.onprogress = &OnProgress;
    attr.requestHeaders = headers.data();
    if (request.method == "POST") {
      attr.requestData = t->body.data();
      attr.requestDataSize = t->body.size();
    }
    if (request.timeoutSeconds > 0 && std::isfinite(request.timeoutSeconds)) {
      const long ms = std::max(1L, std::lround(request.timeoutSeconds * 1000.0f));
      attr.timeoutMSecs = static_cast<unsigned long>(ms);
      t->timeoutMs = static_cast<double>(ms);
    }
    t->fetch = emscripten_fetch(&attr, request.url.c_str());
    const bool started = t->fetch != nullptr;
    transfers_.emplace(id, std::move(t));
    return started ? std::string() : "the browser refused the request";
  }

  void Advance(const Ended& ended) override {
    for (auto& [id, t] : transfers_)
      if (t->outcome) ended(id, *std::exchange(t->outcome, std::nullopt));
  }

  void Release(HttpRequestId id) override {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Close(*it->second);
    transfers_.erase(it);
  }

 private:
  static HttpResponse TooLarge(const Transfer& t) {
    return {0, {}, "the answer is larger than " + std::to_string(t.maxBodyBytes) + " bytes"};
  }

  // From the browser's event loop: records the outcome for the next Poll.
  static void OnEnded(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (!t || t->outcome) return;  // closed by us (the closer frees it), or already too large
    HttpResponse r;
    // A status of 0 is a network error, a refused cross-origin answer or a time-out.
    if (fetch->status != 0) {
      if (fetch->numBytes > t->maxBodyBytes) {
        r = TooLarge(*t);
      } else {
        r.status = fetch->status;
        r.body.assign(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes));
      }
    } else if (t->timeoutMs > 0 && emscripten_get_now() - t->startMs >= t->timeoutMs) {
      r.error = "the request timed out after " + std::to_string(static_cast<long>(t->timeoutMs)) + " ms";
    } else {  // the browser says no more than that (its status text is not about this request)
      r.error = "no answer (nobody there, a network error, or an answer refused for its origin)";
    }
    t->outcome = std::move(r);
  }

  // An answer growing past the limit is stopped as it arrives, not once all of it is in.
  static void OnProgress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (!t || t->outcome) return;
    if (fetch->dataOffset > t->maxBodyBytes || fetch->totalBytes > t->maxBodyBytes) {
      t->outcome = TooLarge(*t);
      AbortXhr(fetch->id);
    }
  }

  static void Close(Transfer& t) {
    if (!t.fetch) return;
    t.fetch->userData = nullptr;
    if (t.fetch->readyState != 4) AbortXhr(t.fetch->id);  // 4: done
    emscripten_fetch_close(t.fetch);
    t.fetch = nullptr;
  }

  std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakeHttpBackend() { return std::make_unique<FetchBackend>(); }

}  // namespace engine
