list(APPEND LURK_GAME_SOURCES
  ui/AutoLanguageDropdown.cpp ui/AutoLanguageMultiText.cpp ui/AutoLanguageText.cpp
  ui/AutoLanguageTextWithSuffix.cpp ui/AutoTextFormat.cpp ui/GUILabelFromText.cpp
  ui/LocalizationManager.cpp ui/ShowcaseDirector.cpp
  ui/AutoScroll.cpp ui/ControlsMenu.cpp ui/DropdownFrameRate.cpp ui/KeyBindingButton.cpp ui/MainMenuManager.cpp ui/MenuComponents.cpp
  ui/MonsterMenuController.cpp ui/PanelToggle.cpp ui/PictureFiles.cpp
  ui/PlayMenuController.cpp ui/PrivacyPolicyButton.cpp ui/SettingSwitch.cpp ui/SoundCaptions.cpp ui/SpinButton.cpp
  ui/StartStoryTweener.cpp ui/StickSensitivitySlider.cpp ui/SwitchAdvancedGraphics.cpp ui/SwitchCaptions.cpp
  ui/SwitchHardMode.cpp ui/SwitchRumble.cpp)
