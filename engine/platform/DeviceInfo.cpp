/*
 * Collects facts about the machine and the build, such as platform, device type, processor count,
 * memory and language. Platform and type are fixed at compile time, while the rest is read when
 * Detect runs. Current runs it once and keeps the result, which callers may then change through
 * the setters. Facts that cannot be read get a fallback value, so detection has no error to
 * report.
 */
#include "engine/platform/DeviceInfo.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace lurk {
namespace {

#if defined(__ANDROID__)
constexpr const char* BUILD_PLATFORM = "Android";
constexpr DeviceType BUILD_DEVICE_TYPE = DeviceType::Handheld;
#elif defined(__EMSCRIPTEN__)
constexpr const char* BUILD_PLATFORM = "Web";
constexpr DeviceType BUILD_DEVICE_TYPE = DeviceType::Unknown;  // a phone or a desktop browser
#elif defined(__APPLE__)
constexpr const char* BUILD_PLATFORM = "macOS";
constexpr DeviceType BUILD_DEVICE_TYPE = DeviceType::Desktop;
#elif defined(_WIN32)
constexpr const char* BUILD_PLATFORM = "Windows";
constexpr DeviceType BUILD_DEVICE_TYPE = DeviceType::Desktop;
#else
// A target that matches none of the tests above is reported as a Linux desktop.
constexpr const char* BUILD_PLATFORM = "Linux";
constexpr DeviceType BUILD_DEVICE_TYPE = DeviceType::Desktop;
#endif

int OnlineProcessors() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, so callers can count on at least one processor.
  return count > 0 ? static_cast<int>(count) : 1;
}

int SystemMemoryMb() {
  std::ifstream file("/proc/meminfo");
  std::stringstream text;
  text << file.rdbuf();
  // Where the file cannot be opened the text stays empty, the parser finds nothing and the result
  // is 0.
  return MemoryMegabytesFromMeminfo(text.str()).value_or(0);
}

}  // namespace

std::optional<DeviceType> ParseDeviceType(std::string_view name) {
  for (DeviceType type :
       {DeviceType::Desktop, DeviceType::Handheld, DeviceType::Console, DeviceType::Unknown}) {
    // Comparing with DeviceTypeName keeps both directions in step. The match is exact, so
    // "Desktop" is not accepted.
    if (name == DeviceTypeName(type)) return type;
  }
  return std::nullopt;
}

std::string_view DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Desktop: return "desktop";
    case DeviceType::Handheld: return "handheld";
    case DeviceType::Console: return "console";
    case DeviceType::Unknown: return "unknown";
  }
  // Reached just for a value outside the enum, as its four names return above.
  return "unknown";
}

std::optional<int> MemoryMegabytesFromMeminfo(std::string_view meminfo) {
  constexpr std::string_view KEY = "MemTotal:";
  std::size_t line = 0;
  while (line < meminfo.size()) {
    std::size_t end = meminfo.find('\n', line);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view text = meminfo.substr(line, end - line);
    if (text.substr(0, KEY.size()) == KEY) {
      // from_chars does not skip blanks, so the padding before the number is passed here.
      std::size_t digits = text.find_first_not_of(" \t", KEY.size());
      if (digits == std::string_view::npos) return std::nullopt;
      long long kilobytes = 0;
      auto [rest, error] = std::from_chars(text.data() + digits, text.data() + text.size(),
                                           kilobytes);
      if (error != std::errc() || kilobytes < 0) return std::nullopt;
      // The cap is applied before the cast, so a huge total cannot overflow int. 2048000 kB gives
      // 2000.
      return static_cast<int>(std::min<long long>(kilobytes / 1024, INT_MAX));
    }
    line = end + 1;
  }
  return std::nullopt;
}

DeviceInfo DeviceInfo::Detect(const EnvironmentLookup& environment) {
  DeviceInfo info;
  info._deviceType = BUILD_DEVICE_TYPE;
  info._platform = BUILD_PLATFORM;
  info._processorCount = OnlineProcessors();
  info._systemMemoryMb = SystemMemoryMb();
  info._language = LanguageFromEnvironment(environment);
  return info;
}

DeviceInfo& DeviceInfo::Current() {
  // A local static is initialised on the first call, and that happens once even if threads race
  // for it.
  static DeviceInfo current = Detect();
  return current;
}

void DeviceInfo::SetDisplay(int width, int height, int refreshRate) {
  _displayWidth = width;
  _displayHeight = height;
  _refreshRate = refreshRate;
}

}  // namespace lurk
