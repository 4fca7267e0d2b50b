// Temporary: stands in for the engine's HTTP client until it lands; requests never finish.
#include "engine/net/Http.h"

namespace engine {
namespace {
HttpRequestId g_next = 1;
}
HttpRequestId Http::Send(HttpRequest, Callback) { return g_next++; }
HttpRequestId Http::Get(const std::string&, float, Callback) { return g_next++; }
HttpRequestId Http::Post(const std::string&, std::string, float, Callback) { return g_next++; }
void Http::Cancel(HttpRequestId) {}
void Http::CancelAll() {}
void Http::Poll() {}
size_t Http::InFlight() { return 0; }
}  // namespace engine
