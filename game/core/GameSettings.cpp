/*
 * Joins the stored choices with facts about the device and turns the result into engine-wide
 * quality settings. Awake works out the device tier, loads the choices and applies the graphics
 * tier; frame rate, physics step and screen size wait until SetUiFpsActive is called. The setters
 * change a member and write it to the store in the same call. The store has to be handed over
 * before Awake runs, because that is when the choices are read.
 */
#include "game/core/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "game/core/KeyBindings.h"

namespace lurk {

namespace {

Preferences* store = nullptr;

// Drops the dots and reads what is left as one number: "1.97" becomes "197" and then 197. Text
// without any digits gives 0.
int VersionWithoutDots(const std::string& version) {
  std::string digits;
  for (char c : version)
    if (c != '.') digits += c;
  return std::atoi(digits.c_str());
}

#ifdef LURK_RELEASE_BUILD
constexpr bool DEVELOPMENT_BUILD = false;
#else
constexpr bool DEVELOPMENT_BUILD = true;
#endif

}  // namespace

const int GameSettings::IntApplicationVersion = VersionWithoutDots(ApplicationVersion);

void GameSettings::SetPreferenceStore(Preferences* s) { store = s; }

Preferences& GameSettings::PreferenceStore() {
  static Preferences memoryOnly{std::filesystem::path()};
  return store ? *store : memoryOnly;
}

bool GameSettings::IsHandheld() {
  const DeviceType type = DeviceInfo::Current().deviceType();
  return type == DeviceType::Handheld || type == DeviceType::Unknown;
}

void GameSettings::Awake() {
  // A second copy leaves before touching the log, the captions or the graphics settings, so the
  // first instance's state stands.
  if (Instance && Instance.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  if (!DEVELOPMENT_BUILD) Log::SetEnabled(false);
  Instance = this;
  const DeviceInfo& device = DeviceInfo::Current();
  _screenBiggerSize = std::max(Screen::width, Screen::height);
  // Taken from the display and not from the current screen size, so SetResolutionScale multiplies
  // a fixed base and repeated calls do not shrink the picture further.
  _defaultResolution = {static_cast<float>(device.displayWidth()), static_cast<float>(device.displayHeight())};
  DontDestroyOnLoad(&gameObject());
  // The sound captions live as long as the settings, in every scene (none without content).
  if (std::filesystem::exists(SceneManager::ContentRoot() + "/prefabs/captions.json")) {
    std::string error;
    if (!InstantiatePrefab("captions", &transform(), error)) Log::Error(error);
  }
  // The order matters: RefreshAA needs both the tier and the stored graphics choice, and the
  // frame-rate defaults below need the tier.
  _currentDeviceTier = ComputeDeviceTier();
  ReadPreferences();
  RefreshAA();

  Preferences& prefs = PreferenceStore();
  // Without a stored choice the high tier gets option 0, the middle tier 1 and the low tier 0.
  // SetUiFpsActive adds 1 on the low tier, so there the unset default runs a handheld level at 45,
  // like the middle tier, against 60 on the high tier.
  switch (_currentDeviceTier) {
    case DeviceTier::HIGH_END: _frameRate = prefs.GetInt(FRAME_RATE_KEY, 0); break;
    case DeviceTier::MID_END: _frameRate = prefs.GetInt(FRAME_RATE_KEY, 1); break;
    case DeviceTier::LOW_END: _frameRate = prefs.HasKey(FRAME_RATE_KEY) ? prefs.GetInt(FRAME_RATE_KEY, 1) : 0; break;
  }
}

// Desktops are high tier and handhelds other than Android low tier without further checks. An
// Android device needs eight processors or a display of at least 1920 by 1080 to be ranked by
// memory; otherwise it is low tier however much memory it has.
DeviceTier GameSettings::ComputeDeviceTier() {
  if (!IsHandheld()) return DeviceTier::HIGH_END;
  const DeviceInfo& device = DeviceInfo::Current();
  if (!device.isAndroid()) return DeviceTier::LOW_END;
  // Rounding up lets a device that reports a little under 4 GB pass: 3500 MB gives 3.42, then 4
  // and the high tier, while 3000 MB gives 3 and the middle tier.
  const int memoryGb = static_cast<int>(std::ceil(device.systemMemoryMb() / 1024.0));
  const DeviceTier byMemory = memoryGb >= 4 ? DeviceTier::HIGH_END : DeviceTier::MID_END;
  if (device.processorCount() >= 8) return byMemory;
  if (device.displayWidth() >= 1920 && device.displayHeight() >= 1080) return byMemory;
  return DeviceTier::LOW_END;
}

void GameSettings::ReadPreferences() {
  Preferences& prefs = PreferenceStore();
  _timesPlayed = prefs.GetInt(PLAYED_TIMES_KEY, 0);
  _touchSensitivity = prefs.GetInt(LOOK_SENSITIVITY_KEY, 4);
  _advancedGraphics = prefs.GetInt(ADVANCED_GRAPHICS_KEY, 0) == 0;  // stored inverted
  _hardMode = prefs.GetInt(HARD_MODE_KEY, 0) == 1;
  _preferredLevel = prefs.GetInt(PREFERRED_LEVEL_KEY, 1);
  _preferredMonster = prefs.GetInt(PREFERRED_MONSTER_KEY, 0);
  _preferredSide =
      static_cast<MultiplayerSide>(prefs.GetInt(PREFERRED_SIDE_KEY, static_cast<int>(MultiplayerSide::SURVIVOR)));
  _horrificMode = prefs.GetInt(OBSCURE_MODE_KEY, 0) == 1;
  _rumble = prefs.GetInt(RUMBLE_KEY, 1) != 0;
  _stickSensitivity = std::clamp(prefs.GetInt(STICK_SENSITIVITY_KEY, DEFAULT_STICK_SENSITIVITY), 1, 10);
  _captions = prefs.GetInt(CAPTIONS_KEY, 0) == 1;
  KeyBindings::Load(prefs).Use();
}

void GameSettings::SetRumble(bool value) {
  _rumble = value;
  PreferenceStore().SetInt(RUMBLE_KEY, value ? 1 : 0);
}

void GameSettings::SetStickSensitivity(int value) {
  _stickSensitivity = std::clamp(value, 1, 10);
  PreferenceStore().SetInt(STICK_SENSITIVITY_KEY, _stickSensitivity);
}

void GameSettings::SetCaptions(bool value) {
  _captions = value;
  PreferenceStore().SetInt(CAPTIONS_KEY, value ? 1 : 0);
}

void GameSettings::RumbleControllers(float low, float high, int milliseconds) {
  // With no settings object the rumble goes through, which matches the stored default of on.
  if (!Instance || Instance->Rumble()) Input::Rumble(low, high, milliseconds);
}

void GameSettings::SetTouchSensitivity(int value) {
  _touchSensitivity = value;
  PreferenceStore().SetInt(LOOK_SENSITIVITY_KEY, value);
}

void GameSettings::SetHardMode(bool value) {
  _hardMode = value;
  PreferenceStore().SetInt(HARD_MODE_KEY, value ? 1 : 0);
}

void GameSettings::SetHorrificMode(bool value) {
  _horrificMode = value;
  PreferenceStore().SetInt(OBSCURE_MODE_KEY, value ? 1 : 0);
}

void GameSettings::SetPreferredLevel(int value) {
  _preferredLevel = value;
  PreferenceStore().SetInt(PREFERRED_LEVEL_KEY, value);
}

void GameSettings::SetPreferredMonster(int value) {
  _preferredMonster = value;
  PreferenceStore().SetInt(PREFERRED_MONSTER_KEY, value);
}

void GameSettings::SetPreferredSide(MultiplayerSide value) {
  _preferredSide = value;
  PreferenceStore().SetInt(PREFERRED_SIDE_KEY, static_cast<int>(value));
}

void GameSettings::SetLimitFps(int option) {
  _frameRate = option;
  PreferenceStore().SetInt(FRAME_RATE_KEY, option);
}

void GameSettings::SetAdvancedGraphics(bool value) {
  _advancedGraphics = value;
  RefreshAA();
  // Has to follow RefreshAA, which switches filtering off without advanced graphics but never
  // switches it on for the low tier. On that tier this assignment is what enables it.
  if (_currentDeviceTier == DeviceTier::LOW_END)
    QualitySettings::anisotropicFiltering = value ? AnisotropicFiltering::ForceEnable : AnisotropicFiltering::Disable;
  // Inverted to match ReadPreferences: 0 means on, so a store without the key starts with advanced
  // graphics on.
  PreferenceStore().SetInt(ADVANCED_GRAPHICS_KEY, value ? 0 : 1);
}

void GameSettings::NotFirstTime() {
  ++_timesPlayed;
  PreferenceStore().SetInt(PLAYED_TIMES_KEY, _timesPlayed);
}

void GameSettings::RefreshAA() {
  // A desktop's low tier draws without multisampling: at its reduced render scale the upscale
  // softens edges anyway, and on a software rasteriser 2x doubled the frame's cost.
  QualitySettings::antiAliasing = IsHandheld() ? 2 : (_advancedGraphics ? 8 : 1);
  // Drawn by the processor, multisampling alone took the hospital from 30 ms a frame to 300.
  if (GraphicsDevice::softwareRasterizer) QualitySettings::antiAliasing = 1;
  // The rest of the tier: without advanced graphics, what a cheap phone runs (no anisotropic
  // filtering either). Handhelds lower their resolution through the screen instead
  // (UpdateResolutionByTier).
  QualitySettings::renderScale = _advancedGraphics || IsHandheld() ? 1.0f : LOW_TIER_RENDER_SCALE;
  // Assigned afresh before the halving below, so repeated calls do not keep halving: a software
  // rasteriser gets 512 or 256 each time.
  QualitySettings::shadowResolution = _advancedGraphics ? HIGH_TIER_SHADOW_RESOLUTION : LOW_TIER_SHADOW_RESOLUTION;
  // The shadow pass fills every texel of the map, as many as the 720p frame itself at 1024:
  // a processor drawing it pays for each one.
  if (GraphicsDevice::softwareRasterizer) QualitySettings::shadowResolution /= 2;
  QualitySettings::bloom = _advancedGraphics;
  QualitySettings::blendMipLevels = _advancedGraphics;
  // Anisotropic filtering costs a phone GPU or a software rasteriser more than anything else
  // per pixel.
  if (!_advancedGraphics || GraphicsDevice::softwareRasterizer) {
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::Disable;
  } else if (QualitySettings::anisotropicFiltering == AnisotropicFiltering::Disable &&
             _currentDeviceTier != DeviceTier::LOW_END) {
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::Enable;
  }
}

// The options step the rate down: on a desktop 0 is full, 1 two thirds and 2 half, so a 144 Hz
// display runs at 144, 96 or 72. Handhelds use 60, 45 or 30.
void GameSettings::SetUiFpsActive(bool active) {
  const bool handheld = IsHandheld();
  const int option = _frameRate + (_currentDeviceTier == DeviceTier::LOW_END ? 1 : 0);
  // The floor of 60 also covers a display that reports 0. It keeps the target at 30 or more, so
  // the physics step below never divides by zero.
  const int refresh = std::max(DeviceInfo::Current().refreshRate(), 60);
  int target;
  if (option == 0 || active) {
    target = handheld ? 60 : refresh;
  } else if (option == 1) {
    target = handheld ? 45 : Mathf::RoundToInt(static_cast<float>(refresh) / 1.5f);
  } else {
    target = handheld ? 30 : Mathf::RoundToInt(static_cast<float>(refresh) / 2.0f);
  }
  QualitySettings::targetFrameRate = target;
  // One physics step per frame at the target rate: about 16.7 ms at 60 and about 33.3 ms at 30.
  Time::SetFixedDeltaTime(1.0f / static_cast<float>(target));
  if (active) {
    SetResolutionScale(1);
  } else {
    UpdateResolutionByTier();
  }
  if (!handheld) QualitySettings::trilinearAnisotropicTextures = true;
}

void GameSettings::UpdateResolutionByTier() {
  float factor = highResolutionFactor;
  if (_currentDeviceTier == DeviceTier::LOW_END) factor = lowResolutionFactor;
  if (_currentDeviceTier == DeviceTier::MID_END) factor = midResolutionFactor;
  SetResolutionScale(factor * (_advancedGraphics ? 1.0f : lowQualityFactor));
}

void GameSettings::SetResolutionScale(float factor) {
  if (!IsHandheld()) return;
  const glm::vec2 target = _defaultResolution * factor;
  const float dx = static_cast<float>(Screen::width) - target.x;
  const float dy = static_cast<float>(Screen::height) - target.y;
  // Compares the squared distance in pixels, so a screen already at the target size is left alone
  // and no mode change is asked for.
  if (dx * dx + dy * dy < 1e-10f) return;
  Screen::SetResolution(static_cast<int>(target.x), static_cast<int>(target.y), true);
}

void GameSettings::LoadLevel(int index) { SceneManager::LoadSceneAsync(index); }

void GameSettings::ReloadLevel() {
  // Scenes started from a file (test scenes) have no build index: they reload by file.
  const int index = SceneManager::GetActiveScene().buildIndex();
  if (index >= 0) {
    LoadLevel(index);
  } else {
    SceneManager::ReloadActiveScene();
  }
}

}  // namespace lurk
