#include "engine/platform/DeviceInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lurk {
namespace {

TEST(SystemLanguageTest, LocaleNamesMapToTheGamesLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage expected;
  };
  const Case cases[] = {
      {"", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"en_GB.UTF-8", SystemLanguage::English},
      {"zh", SystemLanguage::Chinese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},  // the script decides
      {"fr_CA", SystemLanguage::French},
      {"de_DE@euro", SystemLanguage::German},
      {"it_IT.ISO-8859-1", SystemLanguage::Italian},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"pt", SystemLanguage::Portuguese},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"es_MX", SystemLanguage::Spanish},
      {"ES", SystemLanguage::Spanish},
      {"ja_JP.UTF-8", SystemLanguage::Other},
      {"tr_TR", SystemLanguage::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFromLocale(c.locale), c.expected) << c.locale;
  }
  for (const char* bad : {"x", "french", "zh_", "de_DE/../x", "1a", "ru RU"}) {
    EXPECT_EQ(LanguageFromLocale(bad), std::nullopt) << bad;
  }
}

TEST(SystemLanguageTest, EnvironmentFollowsPosixPrecedence) {
  struct Case {
    std::map<std::string, std::string> variables;
    SystemLanguage expected;
  };
  const Case cases[] = {
      {{}, SystemLanguage::English},
      {{{"LANG", "de_DE.UTF-8"}}, SystemLanguage::German},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, SystemLanguage::French},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ru_RU"}},
       SystemLanguage::Russian},
      {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, SystemLanguage::German},  // empty counts as unset
      {{{"LANG", "not a locale!"}}, SystemLanguage::English},
  };
  for (const Case& c : cases) {
    auto lookup = [&](const char* name) -> const char* {
      auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LanguageFromEnvironment(lookup), c.expected)
        << LanguageName(LanguageFromEnvironment(lookup));
  }
}

TEST(DeviceInfoTest, MeminfoTotalInMegabytes) {
  EXPECT_EQ(MemoryMegabytesFromMeminfo("MemTotal:       16318048 kB\nMemFree: 1 kB\n"), 15935);
  EXPECT_EQ(MemoryMegabytesFromMeminfo("MemFree: 1 kB\nMemTotal:\t2097152 kB"), 2048);
  EXPECT_EQ(MemoryMegabytesFromMeminfo("MemFree: 1 kB\n"), std::nullopt);
  EXPECT_EQ(MemoryMegabytesFromMeminfo("MemTotal: lots\n"), std::nullopt);
}

TEST(DeviceInfoTest, DetectedFactsOnThisMachine) {
  DeviceInfo info = DeviceInfo::Detect([](const char* name) -> const char* {
    return std::string(name) == "LANG" ? "it_IT.UTF-8" : nullptr;
  });
  EXPECT_EQ(info.deviceType(), DeviceType::Desktop);
  EXPECT_EQ(info.platform(), "Linux");
  EXPECT_FALSE(info.isAndroid());
  EXPECT_GE(info.processorCount(), 1);
  EXPECT_GT(info.systemMemoryMb(), 0);
  EXPECT_EQ(info.displayWidth(), 1920);
  EXPECT_EQ(info.displayHeight(), 1080);
  EXPECT_EQ(info.refreshRate(), 60);
  EXPECT_EQ(info.language(), SystemLanguage::Italian);
}

TEST(DeviceInfoTest, EveryFactCanBeOverridden) {
  DeviceInfo info = DeviceInfo::Detect();
  info.SetDeviceType(*ParseDeviceType("handheld"));
  info.SetPlatform("Android");
  info.SetProcessorCount(8);
  info.SetSystemMemoryMb(3500);
  info.SetDisplay(2400, 1080, 120);
  info.SetLanguage(*LanguageFromLocale("zh_TW"));
  EXPECT_EQ(info.deviceType(), DeviceType::Handheld);
  EXPECT_TRUE(info.isAndroid());
  EXPECT_EQ(info.processorCount(), 8);
  EXPECT_EQ(info.systemMemoryMb(), 3500);
  EXPECT_EQ(info.displayWidth(), 2400);
  EXPECT_EQ(info.displayHeight(), 1080);
  EXPECT_EQ(info.refreshRate(), 120);
  EXPECT_EQ(info.language(), SystemLanguage::ChineseTraditional);

  DeviceInfo::Current().SetDeviceType(DeviceType::Console);
  EXPECT_EQ(DeviceInfo::Current().deviceType(), DeviceType::Console);
  DeviceInfo::Current() = DeviceInfo::Detect();
}

TEST(DeviceInfoTest, DeviceTypeNames) {
  for (DeviceType type :
       {DeviceType::Desktop, DeviceType::Handheld, DeviceType::Console, DeviceType::Unknown}) {
    EXPECT_EQ(ParseDeviceType(DeviceTypeName(type)), type);
  }
  for (const char* bad : {"", "Desktop", "phone", "desktop "}) {
    EXPECT_EQ(ParseDeviceType(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace lurk
