#include "services/status/StatusServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/wire/NetAddress.h"
#include "engine/wire/ServerInfo.h"
#include "services/ServiceLog.h"

namespace lurk {
namespace {

constexpr const char* SERVICE = "status";

struct FileStamp {
  bool exists = false;
  int64_t modified = 0;
  int64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size)};
}

// Reads the file and checks it as a status record; `text` is the file as it stands.
bool ReadRecord(const std::string& path, std::string& text, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  ServerInfo info;
  std::string problem;
  if (!ServerInfo::CreateFromJSON(content.str(), info, problem)) {
    error = path + ": " + problem;
    return false;
  }
  for (const std::string& server : info.servers) {
    if (!ParseHostPort(server)) ServiceLog(SERVICE, path + ": relay entry \"" + server + "\" has no usable port");
  }
  text = content.str();
  return true;
}

}  // namespace

struct StatusServer::State {
  httplib::Server server;
  std::mutex lock;
  std::string record;
  FileStamp stamp;
  FileStamp refusedStamp;
};

StatusServer::StatusServer(StatusOptions options)
    : _options(std::move(options)), _state(std::make_unique<State>()) {}

StatusServer::~StatusServer() = default;

bool StatusServer::Start(std::string& error) {
  State& state = *_state;
  state.stamp = StampOf(_options.statusFile);
  if (!ReadRecord(_options.statusFile, state.record, error)) {
    error = "status: " + error;
    return false;
  }
  std::string path = _options.statusFile;
  state.server.set_payload_max_length(1024);
  state.server.Get("/status", [&state, path](const httplib::Request&, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(state.lock);
    FileStamp now = StampOf(path);
    if (!(now == state.stamp) && !(now == state.refusedStamp)) {
      std::string text, problem;
      if (ReadRecord(path, text, problem)) {
        state.record = std::move(text);
        state.stamp = now;
        ServiceLog(SERVICE, path + ": read again after a change");
      } else {
        state.refusedStamp = now;
        ServiceLog(SERVICE, problem + "; still serving the last good record");
      }
    }
    response.set_content(state.record, "application/json");
  });
  state.server.Get("/health", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok\n", "text/plain");
  });
  state.server.Get("/address", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.remote_addr + "\n", "text/plain");
  });
  int port = _options.port == 0 ? state.server.bind_to_any_port(_options.bind.c_str())
                                : (state.server.bind_to_port(_options.bind.c_str(), _options.port)
                                       ? _options.port
                                       : -1);
  if (port <= 0) {
    error = "status: cannot listen on " + _options.bind + ":" + std::to_string(_options.port);
    return false;
  }
  _port = static_cast<uint16_t>(port);
  ServiceLog(SERVICE, "listening on HTTP " + _options.bind + ":" + std::to_string(_port) + ", record " + path);
  return true;
}

void StatusServer::Run(const std::atomic<bool>& stop) {
  httplib::Server& server = _state->server;
  std::atomic<bool> done{false};
  // Asks again until the server has returned: a stop that comes before it runs is not lost.
  std::thread watcher([&server, &stop, &done] {
    while (!done) {
      if (stop) server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  server.listen_after_bind();
  done = true;
  watcher.join();
  if (!stop) ServiceLog(SERVICE, "stopped serving unexpectedly");
}

}  // namespace lurk
