/*
 * Writes time-stamped UTC lines to stderr, one whole line at a time under a process-wide lock, and
 * lets a limiter drop surplus lines and report their number with the next one that passes.
 */
#include "services/ServiceLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace lurk {
namespace {

std::atomic<bool> quietLog{false};
std::mutex logLock;

}  // namespace

void SetServiceLogQuiet(bool quiet) { quietLog = quiet; }

void ServiceLog(std::string_view service, std::string_view message) {
  if (quietLog) return;
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
  std::string line = std::string(stamp) + " " + std::string(service) + ": " + std::string(message) + "\n";
  std::lock_guard<std::mutex> guard(logLock);
  std::fputs(line.c_str(), stderr);
}


void ServiceLogLimiter::Log(std::string_view service, std::string_view message) {
  uint64_t heldBack = 0;
  {
    std::lock_guard<std::mutex> guard(_lock);
    // The limiter's lock covers only this decision and is released before the write, so slow
    // output does not hold up callers whose lines are dropped.
    if (!_limit.Allow(heldBack)) return;
  }
  if (heldBack == 0) return ServiceLog(service, message);
  ServiceLog(service, std::string(message) + " (" + std::to_string(heldBack) + " more like it not logged)");
}

}  // namespace lurk
