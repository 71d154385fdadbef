/*
 * Checks the menu's server status against a real status service, run as a child process on the
 * loopback address. A test writes a record to a file, the service serves it, and the menu fetches
 * it and turns it into a status and a line of text. Two clocks matter: the menu's checks are
 * spaced in game time, which the test steps by hand, while the answers travel in real time. The
 * service therefore has to be listening before the menu is built, and waits for a status must let
 * both clocks run.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/ui/tests/StatusFixture.h"
#include "tests/support/LoopbackPort.h"

namespace lurk {
namespace {

using Status = MainMenuManager::ServerStatus;

// `lurk-server status` on a free loopback port, serving a status file the test rewrites.
class StatusService {
 public:
  explicit StatusService(const std::filesystem::path& file) : port(UnusedLoopbackPort()) {
    _pid = ::fork();
    // The child turns into the server program. If execv returns it has failed, and _exit ends the
    // child with 127 without running the test process's exit handlers or flushing its copied
    // output buffers.
    if (_pid == 0) {
      std::string program = LURK_SERVER_PATH;
      std::string portText = std::to_string(port), fileText = file.string();
      std::string args[] = {"status", "--status-port", portText, "--status-file", fileText};
      // execv needs a null-terminated array of writable strings, the program's name first. The
      // strings are locals that stay alive until the call replaces the process.
      char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
      ::execv(program.c_str(), argv);
      ::_exit(127);
    }
  }
  // Waiting after the signal reaps the child, so the server is gone, and its port with it, before
  // the test goes on.
  ~StatusService() {
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
  // Whether the service takes connections within a few seconds of starting.
  bool Listening() const {
    // 250 attempts with 20 ms between them give the service about 5 s.
    for (int attempt = 0; attempt < 250; ++attempt) {
      // Each attempt takes a new socket, because one whose connect has failed cannot be relied on
      // for another try.
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(port);
      const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
      ::close(fd);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  const uint16_t port;

 private:
  pid_t _pid = -1;
};

class MenuStatusTest : public StatusTest {
 protected:
  void WriteRecord(const std::string& version, bool maintenance) {
    // The stream is a temporary that closes with this statement; a later write would undo the file
    // time set below. The version goes in as a JSON string, the maintenance flag as a bare true or
    // false.
    std::ofstream(statusFile) << R"({"servers": ["127.0.0.1:7481"], "reflector": "127.0.0.1:7482/address",
      "matchmaker": "127.0.0.1:7480", "version": ")" << version << R"(", "maintenance": )"
                              << (maintenance ? "true" : "false") << R"(, "youtube": "https://video.example/lurk"})";
    // The service reads a file again when its time changes: make the change visible at once.
    std::filesystem::last_write_time(statusFile, std::filesystem::last_write_time(statusFile) + std::chrono::seconds(++_edits));
  }
  // Game frames, with real time for the answers to arrive, until the status is `wanted`.
  bool ReachesStatus(MainMenuManager* menu, Status wanted, float gameSeconds, int realSeconds = 3) {
    // The limit is in real time, so a status that never comes cannot hang the test, however little
    // game time has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    for (int frame = 0; std::chrono::steady_clock::now() < deadline; ++frame) {
      if (menu->IsServerAvailable == wanted) return true;
      // Game time stops after gameSeconds, but frames go on with a step of 0 so that a late answer
      // is still taken in without bringing the next check nearer. With gameSeconds 2 and a DT of
      // 0.25, frames 0 to 7 would move the clock and later ones would not.
      Frames(1, frame * DT < gameSeconds ? DT : 0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last frame before the deadline may have brought the status, so it is looked at once
    // more.
    return menu->IsServerAvailable == wanted;
  }
  std::filesystem::path statusFile = prefsDir / "status.json";
  // Seconds added to the file's time, one more at each write (1, 2, 3), so that two quick writes
  // never share a time.
  int _edits = 0;
};

TEST_F(MenuStatusTest, TheMenuFollowsARealStatusServiceThroughItsStates) {
  WriteRecord("1.97", false);
  StatusService service(statusFile);
  ASSERT_TRUE(service.Listening());
  MainMenuManager* menu = BuildMenu(service.address());
  // Until the first answer arrives the menu counts as offline.
  EXPECT_EQ(menu->IsServerAvailable, Status::NO_INTERNET);
  ASSERT_TRUE(ReachesStatus(menu, Status::AVAILABLE, 3)) << "at " << menu->StatusUrl();
  EXPECT_EQ(menu->youtubeLink(), "https://video.example/lurk");
  EXPECT_EQ(DynamoDatabase::ServerIp, "127.0.0.1");
  EXPECT_EQ(statusLine->text, "");

  // The operator edits the file: the next check, 10 s later, finds maintenance.
  WriteRecord("1.97", true);
  Run(9);
  // Gives the answer to a check made too early real time to arrive; without the pause the next
  // expectation could pass merely because the answer was still on its way.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Frames(2);
  EXPECT_EQ(menu->IsServerAvailable, Status::AVAILABLE) << "not checked again before 10 s";
  // Two more game seconds carry the clock from 9 past the 10 s mark.
  ASSERT_TRUE(ReachesStatus(menu, Status::MAINTENANCE, 2));
  EXPECT_EQ(statusLine->text, "The server is under maintenance now, come back soon!");
  menu->ShowServerNotAvailableNotification();
  EXPECT_TRUE(menu->serverOffNotification->Showing());

  // 1.98 reads as 198, above this build's 197, so the game is outdated. The 11 s allowed below
  // cover one full interval between checks.
  WriteRecord("1.98", false);
  ASSERT_TRUE(ReachesStatus(menu, Status::OUTDATED, 11));
  EXPECT_EQ(statusLine->text, "You need to update the game!");
  // 2.0 reads as 20, older than 197: it does not lock this build out.
  WriteRecord("2.0", false);
  ASSERT_TRUE(ReachesStatus(menu, Status::AVAILABLE, 11));
}

TEST_F(MenuStatusTest, WithoutAServiceTheMenuStaysOfflineAndSaysSoOnce) {
  testing::internal::CaptureStderr();
  MainMenuManager* menu = BuildMenu("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
  // The status must not come, so this wait lasts its whole real time; it is cut to 1 s for that
  // reason.
  EXPECT_FALSE(ReachesStatus(menu, Status::AVAILABLE, 10, 1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(menu->IsServerAvailable, Status::NO_INTERNET);
  EXPECT_EQ(statusLine->text, "No internet connection.");
  const size_t first = err.find("status check");
  ASSERT_NE(first, std::string::npos) << err;
  // Searching from one past the first match finds only a second report.
  EXPECT_EQ(err.find("status check", first + 1), std::string::npos) << "reported once, not at every retry:\n" << err;
  menu->ShowServerNotAvailableNotification();
  EXPECT_TRUE(menu->noInternetNotification->Showing());
}

}  // namespace
}  // namespace lurk
