#include "engine/core/Log.h"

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

}  // namespace lurk::Log
