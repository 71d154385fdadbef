#pragma once
// One line per event on stderr: time, service, message. Safe from several threads.
#include <mutex>
#include <string_view>

#include "engine/core/RateLimit.h"

namespace lurk {

void ServiceLog(std::string_view service, std::string_view message);
// Tests and benchmarks silence the log; the program never does.
void SetServiceLogQuiet(bool quiet);

// Lets at most `linesPerMinute` lines of one kind (refusals, say) through each minute and
// counts the rest, which the next line that gets through reports: a flood of bad requests
// cannot flood the log. Safe from several threads.
class ServiceLogLimiter {
 public:
  explicit ServiceLogLimiter(int linesPerMinute = 20) : _limit(linesPerMinute) {}
  void Log(std::string_view service, std::string_view message);

 private:
  std::mutex _lock;
  MinuteRateLimit _limit;
};

}  // namespace lurk
