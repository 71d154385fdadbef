list(APPEND LURK_GAME_SOURCES
  ui/AutoLanguageDropdown.cpp ui/AutoLanguageMultiText.cpp ui/AutoLanguageText.cpp
  ui/AutoLanguageTextWithSuffix.cpp ui/AutoTextFormat.cpp ui/GUILabelFromText.cpp
  ui/LocalizationManager.cpp ui/ShowcaseDirector.cpp)
