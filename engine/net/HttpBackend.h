// What an HTTP backend does for the request table in Http.cpp: start a transfer, move
// transfers along without blocking and tell which ended, drop one. The table keeps the ids,
// the callbacks and the outcomes, and delivers them from Http::Poll, the same on every
// backend (libcurl on the desktop, the browser's fetch on the page).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/Http.h"

namespace engine {

class HttpBackend {
 public:
  using Ended = std::function<void(HttpRequestId, HttpResponse)>;
  virtual ~HttpBackend() = default;
  // Starts `request` under `id`: empty, or why it cannot be made (the table reports that
  // from the next Poll and releases the id).
  virtual std::string Start(HttpRequestId id, HttpRequest request) = 0;
  // Moves the transfers along without blocking; each one that ended since is handed to
  // `ended` once, and stays held until Release.
  virtual void Advance(const Ended& ended) = 0;
  // Drops the transfer of `id`, in flight or ended (a known or unknown id alike).
  virtual void Release(HttpRequestId id) = 0;
};

// The backend this build links in (HttpCurl.cpp or web/HttpFetch.cpp).
std::unique_ptr<HttpBackend> MakeHttpBackend();

}  // namespace engine
