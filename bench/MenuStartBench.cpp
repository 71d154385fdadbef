// From process start to the first drawn menu frame: the lurk program started headless with
// offscreen GL, drawing its first frame (the main menu after a first launch) to a PNG and
// exiting. The median of several starts; the time includes the program's exit, so it is an
// upper bound of the wait before a player sees the menu.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int RUNS = 7;

double StartMs(const std::string& prefsDir, const std::string& screenshot) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The menu's own messages (no status service here) are not the benchmark's output.
    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    std::vector<std::string> args = {LURK_PATH, "--headless", "--frames", "1", "--fixed-dt", "0.02",
                                     "--prefs-dir", prefsDir, "--pref", "Played Times=3",
                                     "--screenshot", screenshot};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(LURK_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "menu_start: lurk failed (status %d)\n", status);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lurk-menu-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<double> ms;
  for (int i = 0; i < RUNS; ++i) ms.push_back(StartMs(dir.string(), (dir / "menu.png").string()));
  std::sort(ms.begin(), ms.end());
  std::printf("menu_start_ms: %.0f ms\n", ms[ms.size() / 2]);
  std::filesystem::remove_all(dir);
  return 0;
}
