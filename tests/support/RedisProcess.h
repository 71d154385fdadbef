#pragma once
// A private redis-server for a test or benchmark: on a free loopback port (never the machine's own 6379),
// nothing saved to disk, stopped with the test. Start waits (at most 5 s) until it answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/LoopbackPort.h"

namespace lurk {

class RedisProcess {
 public:
  RedisProcess() : _port(UnusedLoopbackPort()) {}
  ~RedisProcess() { Stop(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  // Starts it (again, on the same port after Stop). False when it does not answer in time.
  bool Start() {
    Stop();
    std::string port = std::to_string(_port);
    _pid = ::fork();
    if (_pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no server behind
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 500; ++i) {
      if (Answers()) return true;
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void Stop() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

  uint16_t Port() const { return _port; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }

 private:
  bool Answers() const {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const char ping[] = "PING\r\n";
    char answer[8] = {};
    ok = ok && ::send(fd, ping, sizeof ping - 1, MSG_NOSIGNAL) == sizeof ping - 1 && ::recv(fd, answer, 7, 0) > 0 &&
         std::string(answer).rfind("+PONG", 0) == 0;
    ::close(fd);
    return ok;
  }

  uint16_t _port;
  pid_t _pid = -1;
};

// One private server for all the tests of a program, started on first use; each test keeps
// to keys of its own (UniqueRedisPrefix), so none sees another's records.
inline RedisProcess& SharedTestRedis() {
  static RedisProcess redis;
  static bool started = redis.Start();
  (void)started;
  return redis;
}

inline std::string UniqueRedisPrefix() {
  static int next = 0;
  return "test" + std::to_string(::getpid()) + "-" + std::to_string(++next) + ":";
}

}  // namespace lurk
