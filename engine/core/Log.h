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
// Outside input that was refused (a forged network message, a bad scene switch): at most
// REFUSALS_PER_MINUTE lines a minute, so a flood cannot flood the log; the next line that
// gets through says how many were held back.
inline constexpr int REFUSALS_PER_MINUTE = 20;
void Refusal(const std::string& message);

}  // namespace lurk::Log
