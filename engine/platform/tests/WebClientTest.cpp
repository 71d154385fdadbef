#include "engine/platform/WebClient.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lurk {
namespace {

using namespace std::chrono_literals;

// A small server on a free loopback port.
class WebClientTest : public testing::Test {
 protected:
  void SetUp() override {
    server.Get("/status", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"version\":\"1.97\"}", "application/json");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(20ms);
        return !release && sink.write(".", 1);
      });
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(WebClient::MAX_BODY_BYTES + 1, 'x'), "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    release = true;
    server.stop();
    thread.join();
  }

  std::string Address(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  // Pumps like a frame loop until the condition holds or five seconds pass.
  template <class Condition>
  bool PumpUntil(WebClient& client, Condition condition) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      client.Pump();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> release{false};
};

TEST_F(WebClientTest, AnswerArrivesOnlyThroughPumpOnThePumpingThread) {
  WebClient client;
  int calls = 0;
  WebResponse got;
  std::thread::id calledOn;
  WebRequest request = client.Get(Address("/status"), [&](const WebResponse& response) {
    ++calls;
    got = response;
    calledOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(request.pending());
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(calls, 0) << "called without Pump";

  ASSERT_TRUE(PumpUntil(client, [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_TRUE(got.Succeeded());
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "{\"version\":\"1.97\"}");
  EXPECT_EQ(got.error, "");
  EXPECT_GT(got.seconds, 0.0);
  EXPECT_FALSE(request.pending());
  client.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(WebClientTest, FailuresEndWithAnErrorNotAnAnswer) {
  // A port that was free a moment ago and has no listener now.
  int closedPort;
  {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    closedPort = ntohs(address.sin_port);
    close(probe);
  }
  struct Case {
    std::string url;
    int status;        // 0: no answer, an error instead
    const char* error; // a piece of it
  };
  const Case cases[] = {
      {Address("/missing"), 404, ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, "onnect"},
      {"http://[::1]:" + std::to_string(closedPort) + "/", 0, "onnect"},
      {"ftp://127.0.0.1/", 0, "not an http"},
      {"file:///etc/passwd", 0, "not an http"},
      {"http://", 0, "not an http"},
      {"http://127.0.0.1:99999/", 0, "not an http"},
      {Address("/big"), 0, "larger"},
  };
  WebClient client;
  for (const Case& c : cases) {
    bool done = false;
    WebResponse got;
    WebRequest request = client.Get(c.url, [&](const WebResponse& response) {
      done = true;
      got = response;
    });
    EXPECT_FALSE(done) << c.url << ": called inside Get";
    ASSERT_TRUE(PumpUntil(client, [&] { return done; })) << c.url;
    EXPECT_FALSE(got.Succeeded()) << c.url;
    EXPECT_EQ(got.status, c.status) << c.url;
    EXPECT_NE(got.error.find(c.error), std::string::npos) << c.url << ": " << got.error;
    EXPECT_EQ(got.error.empty(), c.status != 0) << c.url;
  }
}

TEST_F(WebClientTest, TimeOutHoldsAgainstSlowAndTricklingServers) {
  WebClient client;
  for (const char* path : {"/slow", "/drip"}) {
    bool done = false;
    WebResponse got;
    auto start = std::chrono::steady_clock::now();
    WebRequest request = client.Get(
        Address(path),
        [&](const WebResponse& response) {
          done = true;
          got = response;
        },
        300ms);
    ASSERT_TRUE(PumpUntil(client, [&] { return done; })) << path;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << path;
    EXPECT_EQ(got.error, "timed out") << path;
    EXPECT_EQ(got.status, 0) << path;
  }
  EXPECT_TRUE(PumpUntil(client, [&] { return client.activeCount() == 0; }))
      << "an aborted transfer kept its worker";
}

TEST_F(WebClientTest, RequesterThatGoesAwayIsNeverCalledBack) {
  WebClient client;
  int calls = 0;
  {
    WebRequest dropped = client.Get(Address("/slow"), [&](const WebResponse&) { ++calls; });
  }
  WebRequest cancelled = client.Get(Address("/status"), [&](const WebResponse&) { ++calls; });
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.pending());

  // One answer's callback cancels another that came in with it.
  WebRequest second;
  WebRequest first = client.Get(Address("/status"), [&](const WebResponse&) {
    ++calls;
    second.Cancel();
  });
  second = client.Get(Address("/status"), [&](const WebResponse&) { calls += 100; });
  std::this_thread::sleep_for(300ms);
  release = true;
  EXPECT_TRUE(PumpUntil(client, [&] { return client.activeCount() == 0; }));
  EXPECT_EQ(calls, 1);
}

TEST_F(WebClientTest, DestroyingTheClientAbortsTransfersWithoutCallingBack) {
  int calls = 0;
  WebRequest outlivesClient;
  auto start = std::chrono::steady_clock::now();
  {
    WebClient client;
    outlivesClient = client.Get(Address("/slow"), [&](const WebResponse&) { ++calls; });
    WebRequest other = client.Get(Address("/drip"), [&](const WebResponse&) { ++calls; });
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "waited for the server";
  EXPECT_EQ(calls, 0);
  outlivesClient.Cancel();
}

}  // namespace
}  // namespace lurk
