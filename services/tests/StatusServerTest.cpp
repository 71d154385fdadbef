#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "services/ServiceLog.h"
#include "services/status/StatusServer.h"

namespace lurk {
namespace {

namespace fs = std::filesystem;

const std::string RECORD = R"({"servers": ["127.0.0.1:7481"], "matchmaker": "127.0.0.1:7480", "version": "1.97"})";

class StatusServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServiceLogQuiet(true);
    _dir = fs::temp_directory_path() / ("lurk-status-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(_dir);
    _file = (_dir / "status.json").string();
  }

  void TearDown() override {
    _stop = true;
    if (_thread.joinable()) _thread.join();
    fs::remove_all(_dir);
  }

  void Write(const std::string& text) {
    std::ofstream(_file, std::ios::binary | std::ios::trunc) << text;
  }

  bool Start(std::string& error) {
    StatusOptions options;
    options.port = 0;
    options.statusFile = _file;
    _server = std::make_unique<StatusServer>(options);
    if (!_server->Start(error)) return false;
    _thread = std::thread([this] { _server->Run(_stop); });
    return true;
  }

  std::string Get(const std::string& path) {
    httplib::Client client("127.0.0.1", _server->Port());
    auto response = client.Get(path.c_str());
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

}  // namespace
}  // namespace lurk
