// The desktop's HTTP backend on libcurl's multi interface. Transfers advance only inside
// Http::Poll, which never blocks, so everything (callbacks included) stays on the main thread.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/net/HttpBackend.h"

namespace engine {
namespace {

struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string requestBody;
  std::string responseBody;
  size_t maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (n > t->maxBodyBytes - t->responseBody.size()) {
    t->tooLarge = true;
    return 0;  // anything short of n makes libcurl end the transfer with a write error
  }
  t->responseBody.append(data, n);
  return n;
}

bool HasHeader(const std::map<std::string, std::string>& headers, std::string_view name) {
  for (const auto& [k, v] : headers)
    if (std::equal(k.begin(), k.end(), name.begin(), name.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return true;
  return false;
}

class CurlBackend : public HttpBackend {
 public:
  CurlBackend() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlBackend() override {
    for (auto& [id, t] : transfers_) Drop(*t);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  std::string Start(HttpRequestId id, HttpRequest request) override {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    std::string problem = Begin(*t, std::move(request));
    transfers_.emplace(id, std::move(t));
    return problem;
  }

  void Advance(const Ended& ended) override {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (t) ended(t->id, Outcome(*t, msg->data.result));
    }
  }

  void Release(HttpRequestId id) override {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Drop(*it->second);
    transfers_.erase(it);
  }

 private:
  // Empty on success, otherwise why the request cannot be made.
  std::string Begin(Transfer& t, HttpRequest request) {
    if (!multi_ && !(multi_ = curl_multi_init())) return "the HTTP client could not start";
    t.easy = curl_easy_init();
    if (!t.easy) return "the HTTP client could not start";
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Addresses come from configuration: nothing but web addresses, also after a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    long timeoutMs = request.timeoutSeconds > 0 && std::isfinite(request.timeoutSeconds)
                         ? std::max(1L, std::lround(request.timeoutSeconds * 1000.0f))
                         : 0L;  // no limit
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    t.maxBodyBytes = request.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // An announced length past the limit fails before any byte is read.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<size_t>(request.maxBodyBytes, INT64_MAX)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // No peer of ours compresses: ask for no encoding and inflate nothing, so the size
    // limit holds for what is kept, not for what a small compressed answer unpacks to.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    if (request.method == "POST") {
      t.requestBody = std::move(request.body);
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    }
    // An empty value removes a header libcurl would otherwise add of its own accord.
    std::map<std::string, std::string> headers = request.headers;
    if (!HasHeader(headers, "Accept")) headers["Accept"] = "";
    if (request.method == "POST") {
      if (!HasHeader(headers, "Content-Type")) headers["Content-Type"] = "";
      if (!HasHeader(headers, "Expect")) headers["Expect"] = "";
    }
    for (auto& [name, value] : headers) {
      const std::string line = value.empty() ? name + ":" : name + ": " + value;
      curl_slist* grown = curl_slist_append(t.headers, line.c_str());
      if (!grown) return "the HTTP client is out of memory";
      t.headers = grown;
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) return "the HTTP client could not start the request";
    return {};
  }

  static HttpResponse Outcome(Transfer& t, CURLcode result) {
    HttpResponse r;
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the answer is larger than " + std::to_string(t.maxBodyBytes) + " bytes";
      t.responseBody = std::string();
    } else if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      r.status = static_cast<int>(status);
      r.body = std::move(t.responseBody);
    } else {
      r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
      if (r.error.empty()) r.error = "request failed";
    }
    return r;
  }

  void Drop(Transfer& t) {
    if (t.easy) {
      if (multi_) curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  CURLM* multi_ = nullptr;
  std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakeHttpBackend() { return std::make_unique<CurlBackend>(); }

}  // namespace engine
