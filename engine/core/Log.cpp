#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>

namespace lurk::Log {

namespace {
bool enabled = true;
void Write(const char* level, const std::string& message) {
  if (enabled) std::fprintf(stderr, "[%s] %s\n", level, message.c_str());
}
}  // namespace

void SetEnabled(bool value) { enabled = value; }
bool Enabled() { return enabled; }
void Info(const std::string& message) { Write("info", message); }
void Warning(const std::string& message) { Write("warning", message); }
void Error(const std::string& message) { Write("error", message); }

void Refusal(const std::string& message) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point windowStart;
  static int inWindow = 0;
  static long heldBack = 0;
  Clock::time_point now = Clock::now();
  if (now - windowStart >= std::chrono::minutes(1)) {
    windowStart = now;
    inWindow = 0;
  }
  if (inWindow >= REFUSALS_PER_MINUTE) {
    ++heldBack;
    return;
  }
  ++inWindow;
  std::string line = "refused: " + message;
  if (heldBack > 0) line += " (" + std::to_string(heldBack) + " more refusals not logged)";
  heldBack = 0;
  Write("warning", line);
}

}  // namespace lurk::Log
