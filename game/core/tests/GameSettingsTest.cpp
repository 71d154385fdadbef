/*
 * Checks how GameSettings turns stored preferences and the device's description into quality,
 * frame rate and resolution settings. The settings object reads both when it is created, so each
 * test prepares them before MakeSettings and looks at the static QualitySettings, Screen and Time
 * values afterwards. Only one settings object can live at a time, so tests that need a fresh one
 * destroy the old one first. Stored values are checked through a second Preferences object on the
 * same directory.
 */
#include <gtest/gtest.h>

#include "engine/core/QualitySettings.h"
#include "engine/core/Time.h"
#include "game/core/GameSettings.h"
#include "game/core/tests/GameTestSupport.h"

namespace lurk {
namespace {

class GameSettingsTest : public GameTest {
 protected:
  // Call it before MakeSettings, since the tier is worked out from these values. The refresh rate
  // is fixed at 60 Hz because the tests using this helper don't vary it.
  void Handheld(const std::string& platform, int cores, int memoryMb, int width, int height) {
    DeviceInfo& d = DeviceInfo::Current();
    d.SetDeviceType(DeviceType::Handheld);
    d.SetPlatform(platform);
    d.SetProcessorCount(cores);
    d.SetSystemMemoryMb(memoryMb);
    d.SetDisplay(width, height, 60);
  }
};

// With no key stored, each getter has to supply its own default, and the default desktop device
// lands in the high tier.
TEST_F(GameSettingsTest, FreshInstallDefaults) {
  GameSettings* s = MakeSettings();
  EXPECT_EQ(s->TouchSensitivity(), 4);
  EXPECT_TRUE(s->AdvancedGraphics());
  EXPECT_FALSE(s->HardMode());
  EXPECT_EQ(s->PreferredLevel(), 1);
  EXPECT_EQ(s->PreferredMonster(), 0);
  EXPECT_EQ(s->PreferredSide(), MultiplayerSide::SURVIVOR);
  EXPECT_FALSE(s->HorrificMode());
  EXPECT_EQ(s->TimesPlayed(), 0);
  EXPECT_EQ(s->FrameRate(), 0);  // desktop: high end
  EXPECT_EQ(s->CurrentDeviceTier(), DeviceTier::HIGH_END);
  EXPECT_EQ(QualitySettings::antiAliasing, 8);
  EXPECT_EQ(GameSettings::IntApplicationVersion, 197);
  EXPECT_EQ(s->ScreenBiggerSize(), 1920);
}

TEST_F(GameSettingsTest, StoredValuesAreReadAndEverySetterWritesAtOnce) {
  prefs->SetInt("Advanced Graphics", 1);  // stored inverted: off
  // A value of 2 shows that the flag is compared with 1 and not merely tested for being non-zero.
  prefs->SetInt("Hard Mode", 2);          // only 1 means on
  prefs->SetInt("Obscure Mode", 1);
  prefs->SetInt("Preferred Side", 2);
  prefs->SetInt("Played Times", 7);
  GameSettings* s = MakeSettings();
  EXPECT_FALSE(s->AdvancedGraphics());
  EXPECT_FALSE(s->HardMode());
  EXPECT_TRUE(s->HorrificMode());
  EXPECT_EQ(s->PreferredSide(), MultiplayerSide::MONSTER);
  // Off is the low tier: no multisampling and a smaller 3D view on a desktop, a coarser shadow,
  // no bloom, textures read from one mipmap level.
  EXPECT_EQ(QualitySettings::antiAliasing, 1);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale, GameSettings::LOW_TIER_RENDER_SCALE);
  EXPECT_EQ(QualitySettings::shadowResolution, GameSettings::LOW_TIER_SHADOW_RESOLUTION);
  EXPECT_FALSE(QualitySettings::bloom);
  EXPECT_FALSE(QualitySettings::blendMipLevels);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::Disable);

  // Each setter gets a value different from the one in force, so the stored results below can't be
  // left over from the setup or from a default.
  s->SetAdvancedGraphics(true);
  s->SetHardMode(true);
  s->SetTouchSensitivity(9);
  s->SetPreferredLevel(3);
  s->SetPreferredMonster(2);
  s->SetPreferredSide(MultiplayerSide::RANDOM);
  s->SetHorrificMode(false);
  s->SetLimitFps(2);
  s->NotFirstTime();
  // A second store on the same directory sees what a restarted game would.
  Preferences reread(prefsDir);
  // The inversion works on writing too: switching advanced graphics on stores 0.
  EXPECT_EQ(reread.GetInt("Advanced Graphics", -1), 0);
  EXPECT_EQ(reread.GetInt("Hard Mode", -1), 1);
  EXPECT_EQ(reread.GetInt("Look Sensitivity", -1), 9);
  EXPECT_EQ(reread.GetInt("Preferred Level", -1), 3);
  EXPECT_EQ(reread.GetInt("Preferred Monster", -1), 2);
  // RANDOM is stored as 0, while the 2 read at the start of the test meant MONSTER.
  EXPECT_EQ(reread.GetInt("Preferred Side", -1), 0);
  EXPECT_EQ(reread.GetInt("Obscure Mode", -1), 0);
  EXPECT_EQ(reread.GetInt("Frame Rate", -1), 2);
  // NotFirstTime adds one to the 7 loaded at creation.
  EXPECT_EQ(reread.GetInt("Played Times", -1), 8);
  // The static quality values have followed SetAdvancedGraphics at once, without a new settings
  // object.
  EXPECT_EQ(QualitySettings::antiAliasing, 8);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale, 1.0f);
  EXPECT_EQ(QualitySettings::shadowResolution, GameSettings::HIGH_TIER_SHADOW_RESOLUTION);
  EXPECT_TRUE(QualitySettings::bloom);
  EXPECT_TRUE(QualitySettings::blendMipLevels);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::Enable);
}

TEST_F(GameSettingsTest, DeviceTierFromPlatformCoresMemoryAndDisplay) {
  struct Case {
    const char* platform;
    int cores, memoryMb, width, height;
    DeviceTier expected;
  };
  // Memory is rounded up to whole gigabytes: 3073 / 1024 = 3.001 counts as 4 and reaches the high
  // tier with eight cores, while 3072 is exactly 3 and gives the middle one. With four cores the
  // display decides as well: 6 GB is low at 1280x720 but high at 1920x1080, and one row of pixels
  // fewer drops it back to low.
  const Case cases[] = {
      {"Linux", 8, 8192, 2400, 1080, DeviceTier::LOW_END},   // handheld, not Android
      {"Android", 8, 4096, 1280, 720, DeviceTier::HIGH_END},
      {"Android", 8, 3073, 1280, 720, DeviceTier::HIGH_END},  // 3.001 GB rounds up to 4
      {"Android", 8, 3072, 1280, 720, DeviceTier::MID_END},
      {"Android", 4, 6144, 1280, 720, DeviceTier::LOW_END},
      {"Android", 4, 6144, 1920, 1080, DeviceTier::HIGH_END},
      {"Android", 4, 2048, 1920, 1080, DeviceTier::MID_END},
      {"Android", 4, 6144, 1920, 1079, DeviceTier::LOW_END},
  };
  for (const Case& c : cases) {
    Handheld(c.platform, c.cores, c.memoryMb, c.width, c.height);
    GameSettings* s = MakeSettings();
    EXPECT_EQ(s->CurrentDeviceTier(), c.expected) << c.platform << " " << c.cores << " cores " << c.memoryMb
                                                  << " MB " << c.width << "x" << c.height;
    EXPECT_EQ(QualitySettings::antiAliasing, 2);  // handhelds always 2
    // While this object lives, a newly created one would destroy itself, so the next case could
    // not read its own device.
    Destroy(&s->gameObject());
  }
}

TEST_F(GameSettingsTest, FrameRatePolicy) {
  struct Case {
    const char* label;
    DeviceType type;
    const char* platform;
    int cores;
    int refresh;
    int storedOption;  // -1: no key
    bool active;
    int expectedFps;
  };
  // Desktops divide the refresh rate, taken as at least 60, by 1, 1.5 or 2 for options 0, 1 and 2:
  // 120 / 1.5 = 80. Handhelds use fixed steps instead, 45 for option 1 and 30 for option 2, so a
  // 90 Hz screen still gets 30. A low-end handheld moves the stored option up by one, which is why
  // key 1 yields 30 and key 0 yields 45.
  const Case cases[] = {
      {"low-end handheld, no key: option 0 + 1", DeviceType::Handheld, "Linux", 2, 60, -1, false, 45},
      {"low-end handheld, key 1", DeviceType::Handheld, "Linux", 2, 60, 1, false, 30},
      {"low-end handheld, key 0 means the middle option", DeviceType::Handheld, "Linux", 2, 60, 0, false, 45},
      {"mid-end handheld, no key: 1", DeviceType::Handheld, "Android", 8, 60, -1, false, 45},
      {"menus run at full rate", DeviceType::Handheld, "Linux", 2, 60, 1, true, 60},
      {"unknown type counts as handheld", DeviceType::Unknown, "Linux", 2, 90, 1, false, 30},
      {"120 Hz desktop, option 1", DeviceType::Desktop, "Linux", 8, 120, 1, false, 80},
      {"120 Hz desktop, option 2", DeviceType::Desktop, "Linux", 8, 120, 2, false, 60},
      {"50 Hz counts as 60", DeviceType::Desktop, "Linux", 8, 50, 0, false, 60},
      {"50 Hz counts as 60, option 2", DeviceType::Desktop, "Linux", 8, 50, 2, false, 30},
      {"75 Hz / 1.5 = 50", DeviceType::Desktop, "Linux", 8, 75, 1, false, 50},
      {"165 Hz / 2 = 82.5 rounds to even", DeviceType::Desktop, "Linux", 8, 165, 2, false, 82},
      {"desktop menu at refresh", DeviceType::Console, "Linux", 8, 144, 2, true, 144},
  };
  for (const Case& c : cases) {
    DeviceInfo& d = DeviceInfo::Current();
    d.SetDeviceType(c.type);
    d.SetPlatform(c.platform);
    d.SetProcessorCount(c.cores);
    // With 2 GB an eight-core Android device falls in the middle tier, which the mid-end row
    // relies on.
    d.SetSystemMemoryMb(2048);
    d.SetDisplay(1280, 720, c.refresh);
    // Preferences outlive the settings object, so a case without a key has to remove the one
    // stored by an earlier case.
    if (c.storedOption >= 0) prefs->SetInt("Frame Rate", c.storedOption);
    else prefs->DeleteKey("Frame Rate");
    GameSettings* s = MakeSettings();
    // True selects the menu rate, which ignores the stored option: the 144 Hz row gives 144
    // although option 2 would halve it.
    s->SetUiFpsActive(c.active);
    EXPECT_EQ(QualitySettings::targetFrameRate, c.expectedFps) << c.label;
    // The physics step follows the chosen rate, one step per frame: 45 frames a second means 1/45
    // s.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 1.0f / static_cast<float>(c.expectedFps)) << c.label;
    const bool desktop = c.type == DeviceType::Desktop || c.type == DeviceType::Console;
    EXPECT_EQ(QualitySettings::trilinearAnisotropicTextures, desktop) << c.label;
    // The flag is static, so a true left by a desktop case would otherwise still be there when a
    // handheld case expects false.
    QualitySettings::trilinearAnisotropicTextures = false;
    Destroy(&s->gameObject());
  }
}

// Drawing on the processor overrides single parts of the tier and not the tier itself:
// AdvancedGraphics stays on, and multisampling and anisotropy are dropped. The shadow map is
// halved in both tiers, which the switch to low at the end confirms.
TEST_F(GameSettingsTest, ASoftwareRasterizerDrawsWithoutMultisamplingOrAnisotropyAndWithHalfTheShadowMap) {
  GraphicsDevice::softwareRasterizer = true;
  GameSettings* s = MakeSettings();
  EXPECT_TRUE(s->AdvancedGraphics());
  EXPECT_EQ(QualitySettings::antiAliasing, 1);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::Disable);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale, 1.0f) << "the rest of the high tier stays";
  EXPECT_TRUE(QualitySettings::bloom);
  EXPECT_EQ(QualitySettings::shadowResolution, GameSettings::HIGH_TIER_SHADOW_RESOLUTION / 2);
  s->SetAdvancedGraphics(false);
  EXPECT_EQ(QualitySettings::shadowResolution, GameSettings::LOW_TIER_SHADOW_RESOLUTION / 2);
}

TEST_F(GameSettingsTest, ResolutionScalesOnHandheldsOnly) {
  Handheld("Linux", 2, 2048, 2000, 1000);  // low end
  Screen::SetResolution(2000, 1000, false);
  prefs->SetInt("Advanced Graphics", 1);  // off: the low-quality factor applies too
  GameSettings* s = MakeSettings();
  s->lowResolutionFactor = 0.5f;
  s->lowQualityFactor = 0.75f;
  // The factors were set after creation, so this call is what applies them. They multiply: 2000 *
  // 0.5 * 0.75 = 750 and 1000 * 0.5 * 0.75 = 375.
  s->SetUiFpsActive(false);
  EXPECT_EQ(Screen::width, 750);
  EXPECT_EQ(Screen::height, 375);
  EXPECT_TRUE(Screen::fullScreen);
  // Menus go back to the full 2000x1000, so the original size has to be remembered and not worked
  // out from the reduced one.
  s->SetUiFpsActive(true);
  EXPECT_EQ(Screen::width, 2000);
  EXPECT_EQ(Screen::height, 1000);

  s->SetAdvancedGraphics(true);
  // Handhelds force anisotropic filtering in the high tier, where a desktop only enables it.
  EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::ForceEnable);
  s->SetAdvancedGraphics(false);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::Disable);

  Destroy(&s->gameObject());
  DeviceInfo::Current().SetDeviceType(DeviceType::Desktop);
  // The size and windowed mode are set anew because the handheld half left the screen full screen;
  // the desktop must then keep both, whatever the frame rate mode.
  Screen::SetResolution(1600, 900, false);
  s = MakeSettings();
  s->SetUiFpsActive(false);
  EXPECT_EQ(Screen::width, 1600);
  EXPECT_FALSE(Screen::fullScreen);
}

TEST_F(GameSettingsTest, SecondSettingsObjectDestroysItselfAndTheFirstKeepsItsValues) {
  GameSettings* first = MakeSettings();
  first->SetTouchSensitivity(6);
  // The store is changed behind the first object's back. It must go on answering 6, and a value of
  // 2 would mean that the second object's start had made it read again.
  prefs->SetInt("Look Sensitivity", 2);
  GameObject* second = scene().CreateObject("Settings again");
  second->AddComponent<GameSettings>();
  // The duplicate is already dead when AddComponent returns, without waiting for a frame.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(GameSettings::Instance.Get(), first);
  EXPECT_EQ(first->TouchSensitivity(), 6);
  // Two more frames give the duplicate's removal time to finish, and that must not clear or
  // replace Instance.
  Frames(2);
  EXPECT_EQ(GameSettings::Instance.Get(), first);
}

}  // namespace
}  // namespace lurk
