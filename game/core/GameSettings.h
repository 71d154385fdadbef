#pragma once
// The player's stored choices and the device's facts, read once from the preference store when
// the settings object is created (with the main menu) and written back at every change; also
// the graphics policy (anti-aliasing, filtering, frame rate, physics step, render resolution)
// and the entry points that load a scene by build index. One instance per process: a later
// copy destroys itself.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/GameEnums.h"

namespace lurk {

class Preferences;

class GameSettings : public Behaviour {
 public:
  static constexpr const char* ApplicationVersion = "1.97";
  static const int IntApplicationVersion;

  // Preference keys.
  static constexpr const char* PLAYED_TIMES_KEY = "Played Times";
  static constexpr const char* LOOK_SENSITIVITY_KEY = "Look Sensitivity";
  static constexpr const char* ADVANCED_GRAPHICS_KEY = "Advanced Graphics";
  static constexpr const char* HARD_MODE_KEY = "Hard Mode";
  static constexpr const char* PREFERRED_LEVEL_KEY = "Preferred Level";
  static constexpr const char* PREFERRED_MONSTER_KEY = "Preferred Monster";
  static constexpr const char* PREFERRED_SIDE_KEY = "Preferred Side";
  static constexpr const char* OBSCURE_MODE_KEY = "Obscure Mode";
  static constexpr const char* FRAME_RATE_KEY = "Frame Rate";
  // Controllers and captions: "Rumble" (1 on, the default; 0 off), "Stick Sensitivity" (the
  // right stick's look speed, 1 to 10, 5 by default), "Captions" (1 on; off by default).
  static constexpr const char* RUMBLE_KEY = "Rumble";
  static constexpr const char* STICK_SENSITIVITY_KEY = "Stick Sensitivity";
  static constexpr const char* CAPTIONS_KEY = "Captions";
  static constexpr int DEFAULT_STICK_SENSITIVITY = 5;

  // Scenes by build index.
  static constexpr int MAIN_MENU_SCENE = 0;
  static constexpr int HOSPITAL_SCENE = 1;
  static constexpr int FARM_SCENE = 2;
  static constexpr int TUNNELS_SCENE = 3;

  static inline Handle<GameSettings> Instance;

  // The store the settings read and write. The program hands over its store at start-up;
  // without one the values live in memory only.
  static void SetPreferenceStore(Preferences* store);
  static Preferences& PreferenceStore();

  // Editor-set render-resolution factors, in (0, 1].
  float lowResolutionFactor = 1;
  float midResolutionFactor = 1;
  float highResolutionFactor = 1;
  float lowQualityFactor = 1;  // extra factor while advanced graphics is off

  DeviceTier CurrentDeviceTier() const { return _currentDeviceTier; }
  bool AdvancedGraphics() const { return _advancedGraphics; }
  bool HardMode() const { return _hardMode; }
  int ScreenBiggerSize() const { return _screenBiggerSize; }
  int TouchSensitivity() const { return _touchSensitivity; }
  int TimesPlayed() const { return _timesPlayed; }
  int PreferredLevel() const { return _preferredLevel; }
  int PreferredMonster() const { return _preferredMonster; }
  MultiplayerSide PreferredSide() const { return _preferredSide; }
  int FrameRate() const { return _frameRate; }
  bool HorrificMode() const { return _horrificMode; }
  bool Rumble() const { return _rumble; }
  int StickSensitivity() const { return _stickSensitivity; }
  bool Captions() const { return _captions; }

  void SetTouchSensitivity(int value);
  void SetHardMode(bool value);
  void SetHorrificMode(bool value);
  void SetPreferredLevel(int value);
  void SetPreferredMonster(int value);
  void SetPreferredSide(MultiplayerSide value);
  // Stores the option index; the limit changes at the next SetUiFpsActive.
  void SetLimitFps(int option);
  void SetAdvancedGraphics(bool value);
  void SetRumble(bool value);
  void SetStickSensitivity(int value);  // kept within 1 to 10
  void SetCaptions(bool value);
  // Shakes the game controllers unless the player switched rumble off.
  static void RumbleControllers(float low, float high, int milliseconds);
  void NotFirstTime();

  // Multisampling as the device and "Advanced Graphics" ask, and the rest of the graphics tier:
  // render scale on desktops, the flashlight's shadow resolution, bloom.
  void RefreshAA();
  static constexpr float LOW_TIER_RENDER_SCALE = 0.6f;
  static constexpr int HIGH_TIER_SHADOW_RESOLUTION = 1024;
  static constexpr int LOW_TIER_SHADOW_RESOLUTION = 512;
  // Menus run at full rate and resolution (true); levels at the chosen limit (false).
  void SetUiFpsActive(bool active);
  void UpdateResolutionByTier();
  void SetResolutionScale(float factor);

  static void LoadLevel(int index);
  static void ReloadLevel();

  // Handheld: reported as handheld, or of a type the platform does not report.
  static bool IsHandheld();

  void Awake() override;

 private:
  static DeviceTier ComputeDeviceTier();
  void ReadPreferences();

  DeviceTier _currentDeviceTier = DeviceTier::LOW_END;
  bool _advancedGraphics = true;
  bool _hardMode = false;
  int _screenBiggerSize = 0;
  int _touchSensitivity = 4;
  int _timesPlayed = 0;
  int _preferredLevel = 1;
  int _preferredMonster = 0;
  MultiplayerSide _preferredSide = MultiplayerSide::SURVIVOR;
  int _frameRate = 0;
  bool _horrificMode = false;
  bool _rumble = true;
  int _stickSensitivity = DEFAULT_STICK_SENSITIVITY;
  bool _captions = false;
  glm::vec2 _defaultResolution{0};
};

}  // namespace lurk
