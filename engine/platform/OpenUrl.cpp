/*
 * Checks a link with ParseUrl and hands it either to a replacement function or to xdg-open. The
 * replacement sits in one process-wide slot without a lock, which SetUrlOpener fills or empties
 * and OpenUrl reads at each call. With the slot empty, Launch searches PATH in the parent, then
 * forks twice so that the program runs on by itself. Success there means that the second fork
 * worked, not that a page appeared.
 */
#include "engine/platform/OpenUrl.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "engine/platform/Url.h"

namespace lurk {
namespace {

// Built on first use, so it can be set even while other files' statics are being initialised.
UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

std::string FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!directories.empty()) {
    std::size_t colon = directories.find(':');
    std::string_view directory = directories.substr(0, colon);
    directories = colon == std::string_view::npos ? "" : directories.substr(colon + 1);
    // Empty and relative entries are passed over, so the current directory has no say in which
    // program runs.
    if (directory.empty() || directory.front() != '/') continue;
    std::string candidate = std::string(directory) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Starts the program detached (a grandchild, so no zombie is left and the game does not wait
// for the browser). Only async-signal-safe calls happen between fork and exec.
bool Launch(const std::string& program, const std::string& argument) {
  std::string executable = FindInPath(program);
  if (executable.empty()) {
    std::cerr << "lurk: cannot open the link: " << program << " was not found\n";
    return false;
  }
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                  nullptr};
  pid_t child = fork();
  if (child < 0) {
    std::cerr << "lurk: cannot open the link: fork failed\n";
    return false;
  }
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
      }
      execv(executable.c_str(), argv);
      // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
      // run and flush a second time.
      _exit(127);
    }
    // Ending at once lets the parent's waitpid return without waiting for the browser; status 1
    // tells it that the second fork failed.
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "lurk: cannot open the link: could not start " << program << "\n";
    return false;
  }
  return true;
}

// The refused text as it can be shown on a terminal: other bytes as \xNN.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well, so a literal \x0a in the text shows as \x5cx0a and cannot
    // pass for an escaped newline.
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

bool OpenUrl(const std::string& url) {
  if (!ParseUrl(url)) {
    std::cerr << "lurk: refused to open \"" << Printable(url)
              << "\": only plain http and https links are opened\n";
    return false;
  }
  if (Opener()) return Opener()(url);
  return Launch("xdg-open", url);
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace lurk
