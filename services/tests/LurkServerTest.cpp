#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "services/tests/LineClient.h"

namespace lurk {
namespace {

// Runs lurk-server with its stderr in a pipe.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> arguments) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(pipeFds[1], STDERR_FILENO);
      ::close(pipeFds[0]);
      std::vector<char*> argv;
      std::string program = LURK_SERVER_PATH;
      argv.push_back(program.data());
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    _log = pipeFds[0];
  }
  ~ServerProcess() {
    if (_pid > 0 && !_exited) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
    ::close(_log);
  }

  // Reads the log until a line (also one read before) matches; returns its first group.
  std::string WaitForLog(const std::string& pattern) {
    std::regex wanted(pattern);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t searched = 0;
    while (true) {
      for (size_t end; (end = all.find('\n', searched)) != std::string::npos; searched = end + 1) {
        std::string line = all.substr(searched, end - searched);
        std::smatch match;
        if (std::regex_search(line, match, wanted)) return match.size() > 1 ? match[1].str() : line;
      }
      if (std::chrono::steady_clock::now() >= deadline) return "";
      pollfd fd{_log, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char chunk[1024];
      ssize_t got = ::read(_log, chunk, sizeof chunk);
      if (got <= 0) return "";
      all.append(chunk, static_cast<size_t>(got));
    }
  }

  int Stop(int signal) {
    ::kill(_pid, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string all;  // the log read so far

 private:
  pid_t _pid = -1;
  int _log = -1;
  bool _exited = false;
};

TEST(LurkServer, AllServesLobbyAndStatusAndStopsOnSignal) {
  std::string file = std::filesystem::temp_directory_path() / ("lurk-server-test-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"version": "1.97", "matchmaker": "127.0.0.1:7480"})";
  ServerProcess server({"all", "--lobby-port", "0", "--relay-port", "0", "--status-port", "0", "--status-file", file});
  std::string lobbyPort = server.WaitForLog("lobby: listening on TCP 127\\.0\\.0\\.1:(\\d+)");
  std::string statusPort = server.WaitForLog("status: listening on HTTP 127\\.0\\.0\\.1:(\\d+)");
  ASSERT_FALSE(lobbyPort.empty()) << server.all;
  ASSERT_FALSE(statusPort.empty()) << server.all;
  EXPECT_FALSE(server.WaitForLog("relay: listening on 127\\.0\\.0\\.1:(\\d+)").empty()) << server.all;

  LineClient lobby(static_cast<uint16_t>(std::stoi(lobbyPort)));
  ASSERT_TRUE(lobby.Send("1|aaaaaaaaaaaaaaaa|0,16,1\n"));
  EXPECT_EQ(lobby.ReadLine().value_or("<none>"), "aaaaaaaaaaaaaaaa|");
  httplib::Client status("127.0.0.1", std::stoi(statusPort));
  auto record = status.Get("/status");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->body, R"({"version": "1.97", "matchmaker": "127.0.0.1:7480"})");

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  std::filesystem::remove(file);
}

TEST(LurkServer, BadCommandLinesAndFilesAreRefused) {
  const std::vector<std::string> cases[] = {
      {}, {"everything"}, {"lobby", "--lobby-port", "70000"}, {"lobby", "--lobby-port"},
      {"lobby", "--colour", "red"}, {"relay", "--relay-drop", "2"}, {"all", "--relay-delay-ms", "x"},
      {"lobby", "--max-per-address", "0"}, {"all", "--max-connections", "many"}};
  for (const auto& arguments : cases) {
    ServerProcess server(arguments);
    EXPECT_EQ(server.Wait(), 2);
    server.WaitForLog("$^");
    EXPECT_NE(server.all.find("usage: lurk-server"), std::string::npos) << server.all;
  }
  ServerProcess missing({"status", "--status-port", "0", "--status-file", "/nonexistent/status.json"});
  EXPECT_EQ(missing.Wait(), 1);
  missing.WaitForLog("$^");
  EXPECT_NE(missing.all.find("/nonexistent/status.json: cannot be read"), std::string::npos) << missing.all;
}

}  // namespace
}  // namespace lurk
