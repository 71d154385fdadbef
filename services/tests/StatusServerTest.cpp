/*
 * Runs a real status server on a loopback port and checks its answers over HTTP and over raw
 * sockets. Each test writes the status file first when it needs one, then calls Start, which runs
 * the server on a second thread until TearDown raises the shared stop flag and joins it.
 * Well-formed requests go through Get, while LineClient sends malformed, oversized or unfinished
 * ones. The tests cover reloading the file, refusing a bad one, and limits on heads, slow readers
 * and connections per address.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "services/ServiceLog.h"
#include "services/status/StatusServer.h"
#include "services/tests/LineClient.h"

namespace lurk {
namespace {

namespace fs = std::filesystem;

// The version must stay a quoted string, and "1.97" must occur only once: a later test finds it
// and changes its first digit.
const std::string RECORD = R"({"servers": ["127.0.0.1:7481"], "matchmaker": "127.0.0.1:7480", "version": "1.97"})";

class StatusServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServiceLogQuiet(true);
    // Process id and test name keep tests that run at the same time out of each other's
    // directories.
    _dir = fs::temp_directory_path() / ("lurk-status-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(_dir);
    _file = (_dir / "status.json").string();
  }

  void TearDown() override {
    // The flag goes up before the join, or the join would wait on a server still running. Tests
    // whose Start failed have no thread, hence the joinable check.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    fs::remove_all(_dir);
  }

  void Write(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Write returns.
    std::ofstream(_file, std::ios::binary | std::ios::trunc) << text;
  }

  bool Start(std::string& error, StatusLimits limits = {}) {
    StatusOptions options;
    // Port 0 lets the kernel choose; Get and the raw clients ask the server for the port it
    // received.
    options.port = 0;
    options.statusFile = _file;
    options.limits = limits;
    _server = std::make_unique<StatusServer>(options);
    if (!_server->Start(error)) return false;
    _thread = std::thread([this] { _server->Run(_stop); });
    return true;
  }

  std::string Get(const std::string& path) {
    httplib::Client client("127.0.0.1", _server->Port());
    auto response = client.Get(path.c_str());
    // A failed connection becomes text too, so a comparison fails with a readable message instead
    // of dereferencing an empty result.
    if (!response) return "<no answer>";
    return std::to_string(response->status) + " " + response->body;
  }

  fs::path _dir;
  std::string _file;
  std::unique_ptr<StatusServer> _server;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

TEST_F(StatusServerTest, ServesTheRecordHealthAndTheCallersAddress) {
  Write(RECORD);
  std::string error;
  ASSERT_TRUE(Start(error)) << error;
  EXPECT_EQ(Get("/status"), "200 " + RECORD);
  EXPECT_EQ(Get("/health"), "200 ok\n");
  EXPECT_EQ(Get("/address"), "200 127.0.0.1\n");
  EXPECT_EQ(Get("/other").substr(0, 3), "404");
}

TEST_F(StatusServerTest, AChangedFileIsServedAndABrokenOneIsNot) {
  Write(RECORD);
  std::string error;
  ASSERT_TRUE(Start(error)) << error;
  std::string changed = R"({"version": "1.98", "maintenance": true})";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Write(changed);
  EXPECT_EQ(Get("/status"), "200 " + changed);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // This is valid JSON, but the version is a number, not a string. The last good record stays in
  // service, on the second request as well as the first.
  Write(R"({"version": 1.99})");
  EXPECT_EQ(Get("/status"), "200 " + changed);
  EXPECT_EQ(Get("/status"), "200 " + changed);
}

TEST_F(StatusServerTest, ABrokenOrMissingFileStopsTheStart) {
  std::string error;
  EXPECT_FALSE(Start(error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  Write("{\n  \"servers\": [\"a:1\",\n}");
  EXPECT_FALSE(Start(error));
  EXPECT_NE(error.find(_file + ": "), std::string::npos) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST_F(StatusServerTest, ARewriteWithTheSameSizeAndTimeIsNoticed) {
  Write(RECORD);
  StatusLimits limits;
  limits.recheckSeconds = 0.05;
  std::string error;
  ASSERT_TRUE(Start(error, limits)) << error;
  struct stat before {};
  ASSERT_EQ(::stat(_file.c_str(), &before), 0);
  std::string same = RECORD;
  same[same.find("1.97")] = '2';  // "2.97": same size
  Write(same);
  // Access time comes first, then modification time, as utimensat expects. With both restored and
  // the size unchanged, neither can reveal the rewrite.
  timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, _file.c_str(), times, 0), 0);
  // Twice the recheck interval, so a recheck is due by the time of the request.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Get("/status"), "200 " + same);
}

// Raw requests as a hostile client writes them; the first line of each answer.
TEST_F(StatusServerTest, OversizedHeadsAreRefusedAndRangesIgnored) {
  Write(RECORD);
  std::string error;
  ASSERT_TRUE(Start(error)) << error;
  std::string manyHeaders = "GET /status HTTP/1.1\r\n";
  // All these headers come to under 1000 bytes, so the refusal is for their number; the 9000-byte
  // header in the next case is refused for size.
  for (int i = 0; i < 100; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
  std::string ranges = "bytes=0-0";
  // Cut to 7000 characters, the list holds whole ranges up to 900 and ends in the fragment
  // "901-90".
  for (int i = 1; i < 2700; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(i);
  // The expected lines keep their carriage return, because ReadLine leaves it on.
  const std::pair<std::string, std::string> cases[] = {
      {manyHeaders + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large\r"},
      {"GET /status HTTP/1.1\r\nX: " + std::string(9000, 'x') + "\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large\r"},
      {"GET /status HTTP/1.1\r\nRange: " + ranges.substr(0, 7000) + "\r\n\r\n", "HTTP/1.1 200 OK\r"},
      {"POST /status HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 413 Content Too Large\r"},
      {"DELETE /status HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r"},
      {"GET status\r\n\r\n", "HTTP/1.1 400 Bad Request\r"},
      {"GET /status HTTP/2.0\r\n\r\n", "HTTP/1.1 400 Bad Request\r"},
  };
  for (const auto& [request, answer] : cases) {
    LineClient client(_server->Port());
    client.Send(request);
    EXPECT_EQ(client.ReadLine().value_or("<none>"), answer) << request.substr(0, 40);
  }
  LineClient ranged(_server->Port());
  // Honouring the ranges would change the length, so the full record's Content-Length shows they
  // were ignored. Closing the connection is what ends the reading loop.
  ranged.Send("GET /status HTTP/1.1\r\nRange: bytes=0-3,5-9\r\nConnection: close\r\n\r\n");
  std::string all;
  while (auto line = ranged.ReadLine()) all += *line + "\n";
  EXPECT_NE(all.find("Content-Length: " + std::to_string(RECORD.size()) + "\r"), std::string::npos) << all;
}

TEST_F(StatusServerTest, SlowClientsNeitherBlockOthersNorStay) {
  Write(RECORD);
  StatusLimits limits;
  limits.readSeconds = 0.5;
  std::string error;
  ASSERT_TRUE(Start(error, limits)) << error;
  std::vector<std::unique_ptr<LineClient>> slow;
  for (int i = 0; i < 20; ++i) {
    // Ten connections from each address stay below the number at which the crowd further down is
    // turned away.
    slow.push_back(std::make_unique<LineClient>(_server->Port(), i < 10 ? "127.0.0.2" : "127.0.0.3"));
    slow.back()->Send("GET /hea");
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/health"), "200 ok\n");
  // The bound is under the 500 ms read limit, so the answer cannot have waited for the slow
  // clients to time out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  for (auto& client : slow) EXPECT_TRUE(client->ClosedByPeer());
  // One address cannot take every connection.
  std::vector<std::unique_ptr<LineClient>> crowd;
  // The vector keeps every connection open; the seventeenth is refused before it sends anything,
  // while another address is still served.
  for (int i = 0; i < 17; ++i) crowd.push_back(std::make_unique<LineClient>(_server->Port(), "127.0.0.4"));
  EXPECT_EQ(crowd.back()->ReadLine().value_or("<none>"), "HTTP/1.1 503 Service Unavailable\r");
  EXPECT_EQ(Get("/health"), "200 ok\n");
}

}  // namespace
}  // namespace lurk
