/*
 * Checks the Http client against a real httplib server on the loopback address, which answers on
 * its own threads while the test thread plays the frame loop. A request leaves through Http::Get
 * or Http::Send, and its callback runs later on the test thread from inside Http::Poll, so tests
 * wait with PollUntil instead of blocking. The second fixture adds routes that record the headers
 * received or send oversized and compressed bodies, and must register them before the base SetUp
 * starts listening. Handlers and tests share state only through atomics or under a mutex.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/app/App.h"
#include "engine/net/Http.h"

namespace {
using engine::Http;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

// A local server on a free port, answering from its own thread.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Kind") + ":" + req.body, "text/plain");
    });
    // Holds its answer back until releaseSlow is set, or for 3 seconds at most, so a test can act
    // while the request is known to be unanswered.
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slowArrived = true;
      auto until = Clock::now() + std::chrono::seconds(3);
      while (!releaseSlow && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    server.set_keep_alive_max_count(1);  // lets stop() return without waiting for idle connections
    // The port is bound before the thread starts, so Url has its final value as soon as SetUp
    // returns.
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // The order matters. Callbacks refer to locals of the test body, which are gone by now, so
    // pending requests are dropped first. Releasing the slow handler before stopping lets join
    // return without waiting out its 3 seconds.
    Http::CancelAll();
    releaseSlow = true;
    server.stop();
    thread.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Polls as the frame loop would until `done` holds or `seconds` pass.
  template <class Pred>
  bool PollUntil(Pred done, double seconds = 5) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds returns true without a
    // Poll, and one fulfilled by the last Poll still counts after the deadline.
    while (!done()) {
      if (Clock::now() > until) return false;
      Http::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Atomic because the handler runs on a server thread while the test thread reads or sets these.
  std::atomic<bool> slowArrived{false};
  std::atomic<bool> releaseSlow{false};
};

// Finds a port that refuses connections. Binding with port 0 lets the kernel choose a free one,
// getsockname reads back which, and the socket is closed without ever listening.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);  // nobody listens there any more
  return ntohs(addr.sin_port);
}

TEST_F(HttpTest, GetPostAndNotFound) {
  std::optional<HttpResponse> hello, echo, missing;
  Http::Get(Url("/hello"), 5, [&](const HttpResponse& r) { hello = r; });
  engine::HttpRequest post;
  post.method = "POST";
  post.url = Url("/echo");
  // The explicit length keeps the zero byte and what follows: 7 characters of JSON, the zero and
  // "end" make 11. Without it the string would stop after the JSON, and the echo could not show
  // that bodies may hold any byte.
  post.body = std::string("{\"a\":1}\0end", 11);
  post.headers["X-Kind"] = "json";
  Http::Send(post, [&](const HttpResponse& r) { echo = r; });
  Http::Get(Url("/missing"), 5, [&](const HttpResponse& r) { missing = r; });
  // No Poll has run yet, so all three still count, however quickly the server answered.
  EXPECT_EQ(Http::InFlight(), 3u);

  ASSERT_TRUE(PollUntil([&] { return hello && echo && missing; }));
  EXPECT_TRUE(hello->Ok());
  EXPECT_EQ(hello->status, 200);
  EXPECT_EQ(hello->body, "hi");
  EXPECT_EQ(echo->status, 200);
  EXPECT_EQ(echo->body, "json:" + post.body);
  // An answer came, so there is no error, but it is not a success either.
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->error, "");
  EXPECT_FALSE(missing->Ok());
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, FailuresReportStatusZeroWithAnError) {
  struct Case {
    const char* name;
    engine::HttpRequest request;
  };
  engine::HttpRequest refused{"GET", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", "", {}, 5};
  engine::HttpRequest notWeb{"GET", "file:///etc/hostname", "", {}, 5};
  engine::HttpRequest badMethod{"DELETE", Url("/hello"), "", {}, 5};
  // The line break in the value would start a second header line on the wire, so the request has
  // to fail instead of being sent that way.
  engine::HttpRequest badHeader{"GET", Url("/hello"), "", {{"X-A", "1\r\nX-Injected: 2"}}, 5};
  for (const Case& c : {Case{"refused", refused}, Case{"file url", notWeb}, Case{"method", badMethod},
                        Case{"header", badHeader}}) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResponse> got;
    // Even a request that is refused at once reports through Poll, so a caller never has its
    // callback run in the middle of Send.
    Http::Send(c.request, [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got) << "callbacks run from Poll only";
    ASSERT_TRUE(PollUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_FALSE(got->Ok());
  }
}

TEST_F(HttpTest, TimeOutReportsAnError) {
  std::optional<HttpResponse> got;
  auto start = Clock::now();
  Http::Get(Url("/slow"), 0.2f, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PollUntil([&] { return got.has_value(); }, 2.5));
  // The 2 second bound lies below the 3 seconds the handler may hold on, so only the 0.2 second
  // limit can have ended the request in time.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

TEST_F(HttpTest, CancelledRequestNeverCallsBack) {
  int slowCalls = 0;
  std::optional<HttpResponse> other;
  auto slow = Http::Get(Url("/slow"), 5, [&](const HttpResponse&) { ++slowCalls; });
  // Waits until the handler is running, so the cancel hits a request already under way and not one
  // still queued.
  ASSERT_TRUE(PollUntil([&] { return slowArrived.load(); }));
  Http::Cancel(slow);
  Http::Cancel(slow);  // twice is harmless
  releaseSlow = true;
  Http::Get(Url("/hello"), 5, [&](const HttpResponse& r) { other = r; });
  ASSERT_TRUE(PollUntil([&] { return other.has_value(); }));
  // A condition that never holds turns this into 0.2 seconds of plain polling, time for a stray
  // callback to show itself. The result is false by design and ignored.
  PollUntil([] { return false; }, 0.2);
  EXPECT_EQ(slowCalls, 0);
  EXPECT_EQ(other->body, "hi");
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, CallbackMayCancelAnotherFinishedRequest) {
  // Requests that cannot start both end in the first Poll; the first callback drops the
  // second, which must then stay silent although its outcome was already collected.
  int secondCalls = 0;
  // Declared ahead of the first Send because that callback captures it by reference. It is
  // assigned before Poll, and callbacks run only from there, so the first one sees the real id.
  engine::HttpRequestId second = 0;
  bool firstDone = false;
  engine::HttpRequest bad{"PUT", Url("/hello"), "", {}, 5};
  Http::Send(bad, [&](const HttpResponse&) {
    firstDone = true;
    Http::Cancel(second);
  });
  second = Http::Send(bad, [&](const HttpResponse&) { ++secondCalls; });
  Http::Poll();
  EXPECT_TRUE(firstDone);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, TheAppLoopDeliversAnswers) {
  std::optional<HttpResponse> got;
  {
    engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
    // Nothing in this test calls Http::Poll itself, so an answer can arrive only if app.Frame does
    // the polling.
    engine::InstallHttpPolling(app);
    Http::Get(Url("/hello"), 5, [&](const HttpResponse& r) { got = r; });
    auto until = Clock::now() + std::chrono::seconds(5);
    while (!got && Clock::now() < until) {
      app.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "hi");
}

}  // namespace

namespace {

// What reaches a peer and what a peer can make us hold.
class HttpLimitTest : public HttpTest {
 protected:
  // Adds its routes first and calls the base last, since the base starts the listening thread.
  void SetUp() override {
    server.Post("/capture", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      // The four names left out are added by httplib on the server side; the client never sent
      // them.
      for (const auto& [name, value] : req.headers)
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
          captured += name + ": " + value + "\n";
      res.set_content("ok", "text/plain");
    });
    server.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    // Endless: a chunked body that never ends (until the client hangs up).
    server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      // The provider never marks the body as done. It ends only when write fails, which happens
      // once the client has closed the connection.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'y');
        return sink.write(block.data(), block.size());
      });
    });
    // A 4 MB answer packed to a few kilobytes, sent whatever the client asked for.
    server.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(Gzip(std::string(4 << 20, '{')),
                      "application/octet-stream");  // not one the server packs itself
    });
    HttpTest::SetUp();
  }

  // Packs the text in a single deflate call. Window bits of 31 mean the largest window (15) plus
  // 16 for a gzip wrapper. deflateBound gives a buffer large enough for Z_FINISH to complete in
  // one go, and total_out then trims it to the real size.
  static std::string Gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  }

  // Sends one request and polls until it is answered. If no answer comes in 5 seconds the test is
  // marked failed and an empty response returned, so callers can still read its fields.
  HttpResponse Fetch(engine::HttpRequest request) {
    std::optional<HttpResponse> got;
    Http::Send(std::move(request), [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(PollUntil([&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }

  // The headers of the last request, taken out.
  std::string Captured() {
    // The handler appends on a server thread, hence the lock. Emptying the string keeps one
    // request's headers out of the next check.
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(captured, {});
  }

  std::mutex mutex;
  std::string captured;
};

TEST_F(HttpLimitTest, PostSendsNoHeaderTheCallerDidNotSet) {
  // Long enough that libcurl would otherwise ask the server to "Expect: 100-continue".
  engine::HttpRequest post{"POST", Url("/capture"), std::string(3000, 'b'), {}, 5};
  EXPECT_TRUE(Fetch(post).Ok());
  // The whole text is compared, so one extra header, such as a User-Agent or a default content
  // type, fails the test.
  EXPECT_EQ(Captured(), "Content-Length: 3000\nHost: 127.0.0.1:" + std::to_string(port) + "\n");
  post.headers["content-type"] = "application/json";
  post.body = "{}";
  EXPECT_TRUE(Fetch(post).Ok());
  EXPECT_NE(Captured().find("content-type: application/json\n"), std::string::npos);
}

TEST_F(HttpLimitTest, AnswersPastTheLimitFail) {
  // The limit is inclusive: 1048576 bytes pass under the default and one more fails, just as 100
  // bytes fail under a limit of 99.
  struct Case {
    const char* path;
    size_t limit;
    bool ok;
  };
  for (const Case& c : {Case{"/sized?n=1048576", engine::HttpRequest::kDefaultMaxBodyBytes, true},
                        Case{"/sized?n=1048577", engine::HttpRequest::kDefaultMaxBodyBytes, false},
                        Case{"/sized?n=100", 99, false}, Case{"/endless", 1 << 20, false}}) {
    SCOPED_TRACE(c.path);
    engine::HttpRequest get{"GET", Url(c.path), "", {}, 5};
    get.maxBodyBytes = c.limit;
    auto start = Clock::now();
    HttpResponse r = Fetch(get);
    // Less than the request's own 5 second timeout, so the endless body must be cut off by its
    // size and not by the clock.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(r.Ok(), c.ok) << r.error;
    if (!c.ok) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.body, "");
      EXPECT_EQ(r.error, "the answer is larger than " + std::to_string(c.limit) + " bytes");
    }
  }
}

TEST_F(HttpLimitTest, CompressedAnswersAreNotUnpacked) {
  HttpResponse r = Fetch({"GET", Url("/gzip"), "", {}, 5});
  ASSERT_TRUE(r.Ok()) << r.error;
  // The body is the packed bytes as sent. Unpacked it would be 4 MB, past the default limit that
  // the last test pins at 1048576 bytes, so success also shows that nothing was expanded and then
  // counted.
  EXPECT_EQ(r.body, Gzip(std::string(4 << 20, '{')));
}

}  // namespace
