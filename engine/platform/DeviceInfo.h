#pragma once
// Facts about the machine the game runs on. Each one is detected once and can be overridden:
// the command line (--device, --lang) and the window module (the real display) call the
// setters; everything reads the same values afterwards, headless or not.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/Environment.h"
#include "engine/platform/SystemLanguage.h"

namespace lurk {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// "desktop", "handheld", "console" or "unknown"; nothing for any other text.
std::optional<DeviceType> ParseDeviceType(std::string_view name);
std::string_view DeviceTypeName(DeviceType type);

// The total memory in MB from the text of /proc/meminfo; nothing when it has no MemTotal line.
std::optional<int> MemoryMegabytesFromMeminfo(std::string_view meminfo);

class DeviceInfo {
 public:
  static constexpr int DEFAULT_DISPLAY_WIDTH = 1920;
  static constexpr int DEFAULT_DISPLAY_HEIGHT = 1080;
  static constexpr int DEFAULT_REFRESH_RATE = 60;

  // Facts of this machine and build: the type and platform this program was built for, the
  // online processors, /proc/meminfo, the language from the given environment and the default
  // display (no window knows better yet).
  static DeviceInfo Detect(const EnvironmentLookup& environment = SystemEnvironment);

  // The process-wide facts, detected on first use; overrides go here.
  static DeviceInfo& Current();

  DeviceType deviceType() const { return _deviceType; }
  const std::string& platform() const { return _platform; }  // "Linux", "Android", ...
  bool isAndroid() const { return _platform == "Android"; }
  int processorCount() const { return _processorCount; }
  int systemMemoryMb() const { return _systemMemoryMb; }
  int displayWidth() const { return _displayWidth; }
  int displayHeight() const { return _displayHeight; }
  int refreshRate() const { return _refreshRate; }  // Hz
  SystemLanguage language() const { return _language; }

  void SetDeviceType(DeviceType type) { _deviceType = type; }
  void SetPlatform(std::string name) { _platform = std::move(name); }
  void SetProcessorCount(int count) { _processorCount = count; }
  void SetSystemMemoryMb(int megabytes) { _systemMemoryMb = megabytes; }
  void SetDisplay(int width, int height, int refreshRate);
  void SetLanguage(SystemLanguage language) { _language = language; }

 private:
  DeviceType _deviceType = DeviceType::Unknown;
  std::string _platform;
  int _processorCount = 1;
  int _systemMemoryMb = 0;
  int _displayWidth = DEFAULT_DISPLAY_WIDTH;
  int _displayHeight = DEFAULT_DISPLAY_HEIGHT;
  int _refreshRate = DEFAULT_REFRESH_RATE;
  SystemLanguage _language = SystemLanguage::English;
};

}  // namespace lurk
