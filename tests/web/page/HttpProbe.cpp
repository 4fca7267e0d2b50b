// A page that asks a local server for a few answers through the engine's HTTP interface,
// as the game's requests go in the browser, and prints one JSON line per answer as Poll
// delivers it, then a last line once a cancelled request has had time to answer and has
// stayed silent. tests/web/browser.py serves the answers and reads the lines.
// Arguments: the server's address (http://127.0.0.1:PORT) and a port nobody listens on.
#include <emscripten.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/net/Http.h"

namespace {

std::string base;
int answers = 0;
int expected = 0;
engine::HttpRequestId held = 0;  // cancelled once the first answer is in, the server holding it
double quietSince = -1;

void Print(const nlohmann::json& line) { std::printf("%s\n", line.dump().c_str()); }

void Ask(const char* name, engine::HttpRequest request) {
  ++expected;
  engine::Http::Send(std::move(request), [name](const engine::HttpResponse& r) {
    ++answers;
    Print({{"case", name}, {"status", r.status}, {"body", r.body}, {"error", r.error}});
  });
}

engine::HttpRequest Get(const std::string& path, float timeout = 5) {
  engine::HttpRequest r;
  r.url = base + path;
  r.timeoutSeconds = timeout;
  return r;
}

void Frame() {
  engine::Http::Poll();
  if (held && answers > 0) engine::Http::Cancel(std::exchange(held, 0));
  if (answers < expected) return;
  const double now = emscripten_get_now();
  if (quietSince < 0) quietSince = now;
  // The cancelled request's answer would have come by now (the server holds it 1 s).
  if (now - quietSince < 1500) return;
  Print({{"case", "done"}, {"in_flight", engine::Http::InFlight()}});
  emscripten_cancel_main_loop();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: http-probe BASE UNUSED_PORT\n");
    return 2;
  }
  base = argv[1];
  Ask("get", Get("/hello"));
  engine::HttpRequest post = Get("/echo");
  post.method = "POST";
  post.body = std::string("{\"a\":1}\0end", 11);
  post.headers["X-Kind"] = "json";
  Ask("post", post);
  Ask("not_found", Get("/missing"));
  engine::HttpRequest refused;
  refused.url = std::string("http://127.0.0.1:") + argv[2] + "/";
  Ask("refused", refused);
  Ask("timeout", Get("/slow", 0.3f));
  engine::HttpRequest big = Get("/sized?n=5000");
  big.maxBodyBytes = 4096;
  Ask("too_large", big);
  held = engine::Http::Send(Get("/slow"), [](const engine::HttpResponse&) {
    Print({{"case", "cancelled"}, {"error", "a cancelled request called back"}});
  });
  emscripten_set_main_loop(&Frame, 0, false);
  return 0;
}
