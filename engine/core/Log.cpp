/*
 * Writes level-tagged lines to stderr, all through Write, which checks the shared on/off switch;
 * refusals pass a rate limit first.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/RateLimit.h"

namespace lurk::Log {

namespace {
bool enabled = true;
void Write(const char* level, const std::string& message) {
  // The message is an argument, not the format, so percent signs in it print unchanged.
  if (enabled) std::fprintf(stderr, "[%s] %s\n", level, message.c_str());
}
}  // namespace

void SetEnabled(bool value) { enabled = value; }
bool Enabled() { return enabled; }
void Info(const std::string& message) { Write("info", message); }
void Warning(const std::string& message) { Write("warning", message); }
void Error(const std::string& message) { Write("error", message); }

void Refusal(const std::string& message) {
  // Static, so all callers share one allowance.
  static MinuteRateLimit limit(REFUSALS_PER_MINUTE);
  uint64_t heldBack = 0;
  if (!limit.Allow(heldBack)) return;
  std::string line = "refused: " + message;
  if (heldBack > 0) line += " (" + std::to_string(heldBack) + " more refusals not logged)";
  Write("warning", line);
}

}  // namespace lurk::Log
