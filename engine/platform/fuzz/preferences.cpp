// Feeds arbitrary bytes to the preferences file reader: a broken file is reported (and
// moved aside by the caller), never a crash; what it accepts holds only valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Utf8Check.h"
#include "engine/platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, std::int32_t> ints;
  std::map<std::string, std::string> strings;
  std::string problem =
      lurk::Preferences::ParseText(std::string(reinterpret_cast<const char*>(data), size), ints, strings);
  if (!problem.empty()) return 0;
  for (const auto& [key, value] : ints) {
    if (!lurk::IsValidUtf8(key)) __builtin_trap();
  }
  for (const auto& [key, value] : strings) {
    if (!lurk::IsValidUtf8(key) || !lurk::IsValidUtf8(value)) __builtin_trap();
  }
  return 0;
}
