#pragma once
// One line per event on stderr: time, service, message. Safe from several threads.
#include <string_view>

namespace lurk {

void ServiceLog(std::string_view service, std::string_view message);
// Tests and benchmarks silence the log; the program never does.
void SetServiceLogQuiet(bool quiet);

}  // namespace lurk
