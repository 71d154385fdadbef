/*
 * Runs the lurk-server program as child processes and tests it from outside: by its TCP, HTTP and
 * relay ports, its log and its exit status. The servers are started on port 0, so a test first
 * reads the real port from the log with WaitForLog, which also shows that the service is
 * listening. LobbyNode wraps this for lobby servers that share one Redis, and Ask and AskUntil
 * exchange single lines with them. The tests cover all services in one process, lobby nodes with a
 * common store, separate relay nodes, and bad arguments or files.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/net/RelayPing.h"
#include "services/tests/LineClient.h"
#include "tests/support/RedisProcess.h"

namespace lurk {
namespace {

// Runs lurk-server with its stderr in a pipe.
class ServerProcess {
 public:
  // Forks and replaces the child with the server, its stderr sent into the pipe. When the program
  // cannot be run, the child leaves by _exit(127), which skips the exit handlers of the test
  // program; 127 differs from the statuses the tests expect.
  explicit ServerProcess(std::vector<std::string> arguments) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(pipeFds[1], STDERR_FILENO);
      ::close(pipeFds[0]);
      // execv() wants a list of char pointers closed by a null pointer. They point into `program`
      // and `arguments`, which stay alive until the program is replaced.
      std::vector<char*> argv;
      std::string program = LURK_SERVER_PATH;
      argv.push_back(program.data());
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end above. Without that, read() would not report the end of
    // the log when the server exits, and WaitForLog would sit out its deadline.
    _log = pipeFds[0];
  }
  ~ServerProcess() {
    // A process that Wait() has already reaped must not be signalled, since its id may belong to
    // another process by now.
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
    // Starts from the beginning of `all` on each call, so the log lines of several services can be
    // asked for in an order other than the one they were written in.
    size_t searched = 0;
    while (true) {
      // Looks at complete lines only. A line cut off by the end of a chunk stays in `all` and is
      // looked at again once its newline has arrived.
      for (size_t end; (end = all.find('\n', searched)) != std::string::npos; searched = end + 1) {
        std::string line = all.substr(searched, end - searched);
        std::smatch match;
        // Without a group in the pattern the whole line is returned. An empty result is what
        // callers take as not found.
        if (std::regex_search(line, match, wanted)) return match.size() > 1 ? match[1].str() : line;
      }
      if (std::chrono::steady_clock::now() >= deadline) return "";
      pollfd fd{_log, POLLIN, 0};
      // Waits in steps of 100 ms, so the 5 second deadline is checked even when the server logs
      // nothing.
      if (::poll(&fd, 1, 100) <= 0) continue;
      char chunk[1024];
      ssize_t got = ::read(_log, chunk, sizeof chunk);
      // The server has closed its end and its last lines were searched above, so waiting longer is
      // of no use.
      if (got <= 0) return "";
      all.append(chunk, static_cast<size_t>(got));
    }
  }

  int Stop(int signal) {
    ::kill(_pid, signal);
    return Wait();
  }
  // Blocks until the process ends, without a time limit. Gives its exit status, or -1 when a
  // signal ended it, so a server that handles SIGTERM gives 0 and one stopped by SIGKILL gives -1.
  int Wait() {
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Keeps lines that were already matched, for later searches, for Count() and for the messages of
  // failed checks.
  std::string all;  // the log read so far

 private:
  pid_t _pid = -1;
  int _log = -1;
  bool _exited = false;
};

TEST(LurkServer, AllServesLobbyAndStatusAndStopsOnSignal) {
  // The process id in the name keeps test runs at the same time from sharing the file.
  std::string file = std::filesystem::temp_directory_path() / ("lurk-server-test-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, destroyed at the end of this statement, so the file is written and
  // closed before the server starts to read it.
  std::ofstream(file) << R"({"version": "1.97", "matchmaker": "127.0.0.1:7480"})";
  ServerProcess server({"all", "--lobby-port", "0", "--relay-port", "0", "--status-port", "0", "--status-file", file});
  std::string lobbyPort = server.WaitForLog("lobby: listening on TCP 127\\.0\\.0\\.1:(\\d+)");
  std::string statusPort = server.WaitForLog("status: listening on HTTP 127\\.0\\.0\\.1:(\\d+)");
  ASSERT_FALSE(lobbyPort.empty()) << server.all;
  ASSERT_FALSE(statusPort.empty()) << server.all;
  EXPECT_FALSE(server.WaitForLog("relay: listening on 127\\.0\\.0\\.1:(\\d+)").empty()) << server.all;

  LineClient lobby(static_cast<uint16_t>(std::stoi(lobbyPort)));
  // Asks for the list of records. The answer repeats the 16 characters of the request, and nothing
  // after the bar means there are no records yet.
  ASSERT_TRUE(lobby.Send("1|aaaaaaaaaaaaaaaa|0,16,1\n"));
  EXPECT_EQ(lobby.ReadLine().value_or("<none>"), "aaaaaaaaaaaaaaaa|");
  httplib::Client status("127.0.0.1", std::stoi(statusPort));
  auto record = status.Get("/status");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->body, R"({"version": "1.97", "matchmaker": "127.0.0.1:7480"})");
  auto metrics = status.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4");
  // The numbers follow from the steps above: one list request, one trip to the store, one /status
  // request. `lobby` has to stay open until here for the connection count to be 1.
  for (const char* line : {"lurk_lobby_requests_total{command=\"list\"} 1\n", "lurk_lobby_connections 1\n",
                           "lurk_status_requests_total{path=\"/status\"} 1\n", "# TYPE lurk_relay_packets_in_total counter\n",
                           "lurk_relay_allocations 0\n", "lurk_lobby_store_seconds_count 1\n"}) {
    EXPECT_NE(metrics->body.find(line), std::string::npos) << line << metrics->body;
  }

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  std::filesystem::remove(file);
}

std::string Ask(LineClient& client, const std::string& line) {
  EXPECT_TRUE(client.Send(line + "\n"));
  return client.ReadLine().value_or("<no answer>");
}

// Asks until the answer is (or, with `until` false, is no longer) `expected` or `seconds`
// have gone; returns the last answer.
std::string AskUntil(LineClient& client, const std::string& line, const std::string& expected, double seconds,
                     bool until = true) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string answer;
  // Asks at least once, even with no time left, so the result is a real answer. With `until` true
  // the loop ends when the answer equals `expected`, with false when it differs.
  do {
    answer = Ask(client, line);
    if ((answer == expected) == until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return answer;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A lobby server on the given store, ready for connections once constructed: the constructor waits
// for the log line that names its port.
class LobbyNode {
 public:
  LobbyNode(const std::string& store, const std::string& ttl)
      : process({"lobby", "--lobby-port", "0", "--store", store, "--record-ttl", ttl}) {
    std::string port = process.WaitForLog("lobby: listening on TCP 127\\.0\\.0\\.1:(\\d+)");
    // A constructor cannot use ASSERT, which returns a value-less result from the function, so a
    // failed start is recorded here and `port` stays 0.
    EXPECT_FALSE(port.empty()) << process.all;
    this->port = port.empty() ? 0 : static_cast<uint16_t>(std::stoi(port));
  }
  std::unique_ptr<LineClient> Connect() const { return std::make_unique<LineClient>(port); }

  ServerProcess process;
  uint16_t port = 0;
};

// The second field of the requests below; each answer begins with it.
const std::string T = "aaaaaaaaaaaaaaaa";

// Lobby nodes on one Redis: what one creates the other finds; only the creating connection
// destroys; a killed node's records expire, a stopped one's go at once; an outage is refused,
// logged once, and over without a restart.
TEST(LurkServer, LobbyNodesShareOneRedis) {
  RedisProcess redis;
  ASSERT_TRUE(redis.Start());
  auto a = std::make_unique<LobbyNode>(redis.Url(), "0.6");
  auto b = std::make_unique<LobbyNode>(redis.Url(), "0.6");
  auto hostA = a->Connect();
  auto hostB = b->Connect();
  auto stranger = b->Connect();
  // The first number in the answer is the record's id. The next create goes through the other node
  // and gets 2, so ids come from the shared store and not from a count in each node.
  EXPECT_EQ(Ask(*hostA, "2|" + T + "|\"\",2|0,Name,\"ABC\""), T + "|1,1");
  EXPECT_EQ(Ask(*hostB, "2|" + T + "|\"\",2|0,Name,\"DEF\""), T + "|2,1");
  EXPECT_EQ(Ask(*stranger, "1|" + T + "|0,10,1|0,Name,\"ABC\",0"), T + "|1,\"\",1|0,Name,\"ABC\"");
  EXPECT_EQ(Ask(*stranger, "3|" + T + "|1"), T + "|ERROR,NOT_OWNER");
  // Record 2 was created through node b, so a new connection on node a does not own it either. The
  // temporary connection lives until the end of the statement, long enough for the answer.
  EXPECT_EQ(Ask(*a->Connect(), "3|" + T + "|2"), T + "|ERROR,NOT_OWNER");
  // Both records are still listed, so the two refused destroys removed nothing.
  EXPECT_EQ(Ask(*stranger, "1|" + T + "|0,10,0"), T + "|1,\"\"|2,\"\"");

  a->process.Stop(SIGKILL);  // renews nothing more: its record expires
  EXPECT_EQ(AskUntil(*stranger, "1|" + T + "|0,10,0", T + "|2,\"\"", 3), T + "|2,\"\"");

  LobbyNode c(redis.Url(), "0.6");
  auto watcher = c.Connect();
  // Shows that record 2 is still there while node b runs, so that its absence after the stop can
  // be put down to the stop.
  EXPECT_EQ(Ask(*watcher, "1|" + T + "|0,10,0"), T + "|2,\"\"");
  EXPECT_EQ(b->process.Stop(SIGTERM), 0);
  // Asked once and not with AskUntil, because a node that stops in order must remove its records
  // by then and not leave them to expire.
  EXPECT_EQ(Ask(*watcher, "1|" + T + "|0,10,0"), T + "|") << "a stopped node takes its records along";

  redis.Stop();
  // Several refusals in a row, so the count of log lines at the end can show that an outage is
  // reported once and not per request.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask(*watcher, "1|" + T + "|0,10,0"), T + "|ERROR,STORE_UNAVAILABLE");
  ASSERT_TRUE(redis.Start());
  // Repeats the create until the answer is something other than the store error. The listing after
  // it holds one record, so the refused attempts left nothing behind.
  std::string created =
      AskUntil(*watcher, "2|" + T + "|\"\",2|0,Name,\"GHI\"", T + "|ERROR,STORE_UNAVAILABLE", 8, false);
  EXPECT_EQ(created, T + "|3,1") << "ids go on above those the node has seen";
  EXPECT_EQ(Ask(*watcher, "1|" + T + "|0,10,0"), T + "|3,\"\"");
  // Called for its side effect: it reads the log into `all` up to the line that ends the outage,
  // so the count below covers the whole of it. "reachable again" does not contain "unreachable"
  // and is not counted.
  c.process.WaitForLog("reachable again");
  EXPECT_EQ(Count(c.process.all, "unreachable"), 1u) << c.process.all;
}

// Relay nodes know nothing of each other: each answers its own pings and counts only its
// own traffic, and one that dies leaves the other serving.
TEST(LurkServer, TwoRelayNodesServeIndependently) {
  std::vector<std::unique_ptr<ServerProcess>> relays;
  std::vector<uint16_t> ports, metricsPorts;
  for (int i = 0; i < 2; ++i) {
    relays.push_back(std::make_unique<ServerProcess>(
        std::vector<std::string>{"relay", "--relay-port", "0", "--metrics-port", "0"}));
    std::string port = relays.back()->WaitForLog("relay: listening on 127\\.0\\.0\\.1:(\\d+)");
    std::string metrics = relays.back()->WaitForLog("listening on HTTP 127\\.0\\.0\\.1:(\\d+), metrics only");
    ASSERT_FALSE(port.empty() || metrics.empty()) << relays.back()->all;
    ports.push_back(static_cast<uint16_t>(std::stoi(port)));
    metricsPorts.push_back(static_cast<uint16_t>(std::stoi(metrics)));
  }
  // True when the relay answers. The loop bounds the wait by about 2000 polls, 1 ms apart, in case
  // the ping does not finish by itself.
  auto ping = [](uint16_t port) {
    RelayPing ping;
    std::string error;
    if (!ping.Start("127.0.0.1", port, error, 1000)) return false;
    for (int i = 0; i < 2000 && !ping.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ping.Answered();
  };
  // One ping for the first relay and two for the second: the unequal numbers make a shared or
  // swapped count visible.
  EXPECT_TRUE(ping(ports[0]));
  EXPECT_TRUE(ping(ports[1]));
  EXPECT_TRUE(ping(ports[1]));
  for (size_t i = 0; i < 2; ++i) {
    auto metrics = httplib::Client("127.0.0.1", metricsPorts[i]).Get("/metrics");
    ASSERT_TRUE(metrics);
    // Gives 1 for the first relay and 2 for the second. The newline closes the number, so that 1
    // does not also match 10 or 12.
    std::string expected = "lurk_relay_packets_in_total " + std::to_string(i + 1) + "\n";
    EXPECT_NE(metrics->body.find(expected), std::string::npos) << metrics->body;
  }
  // -1 because the signal ended the process; it did not exit by itself.
  EXPECT_EQ(relays[0]->Stop(SIGKILL), -1);
  EXPECT_TRUE(ping(ports[1]));
  EXPECT_EQ(relays[1]->Stop(SIGTERM), 0);
}

TEST(LurkServer, BadCommandLinesAndFilesAreRefused) {
  // Covers a missing and an unknown command, an option without its value, an unknown option, text
  // where a number belongs, numbers out of range (port 70000 is above 65535, a drop share of 2 is
  // above 1) and store addresses with a missing port, another scheme or a bad path.
  const std::vector<std::string> cases[] = {
      {}, {"everything"}, {"lobby", "--lobby-port", "70000"}, {"lobby", "--lobby-port"},
      {"lobby", "--colour", "red"}, {"relay", "--relay-drop", "2"}, {"all", "--relay-delay-ms", "x"},
      {"lobby", "--max-per-address", "0"}, {"all", "--max-connections", "many"},
      {"lobby", "--store", "redis://127.0.0.1"}, {"lobby", "--store", "http://127.0.0.1:1"},
      {"lobby", "--store", "redis://127.0.0.1:1/x"}, {"lobby", "--record-ttl", "0"},
      {"lobby", "--max-line-bytes", "0"}, {"relay", "--relay-busy-poll-us", "-1"}};
  for (const auto& arguments : cases) {
    ServerProcess server(arguments);
    // 2 stands for a bad command line; a file that cannot be read gives 1 further down.
    EXPECT_EQ(server.Wait(), 2);
    // "$^" wants the end of a line before its start, which no line with text can satisfy.
    // WaitForLog therefore reads on to the end of the pipe and leaves the whole output in `all`.
    server.WaitForLog("$^");
    EXPECT_NE(server.all.find("usage: lurk-server"), std::string::npos) << server.all;
  }
  // The command line is well formed here, so the failure comes from reading the file at start, and
  // the message must name its path.
  ServerProcess missing({"status", "--status-port", "0", "--status-file", "/nonexistent/status.json"});
  EXPECT_EQ(missing.Wait(), 1);
  missing.WaitForLog("$^");
  EXPECT_NE(missing.all.find("/nonexistent/status.json: cannot be read"), std::string::npos) << missing.all;
}

}  // namespace
}  // namespace lurk
