#pragma once
// The engine's log: one line per message on stderr. Development builds log; the game may
// switch it off. Errors about bad input files are not log lines: callers report those.
#include <string>

namespace lurk::Log {

void SetEnabled(bool enabled);
bool Enabled();
void Info(const std::string& message);
void Warning(const std::string& message);
void Error(const std::string& message);

}  // namespace lurk::Log
