list(APPEND LURK_GAME_SOURCES
  core/CommonUtils.cpp core/GeneratedAssets.cpp core/GameEnums.cpp core/GameLayers.cpp core/GameSettings.cpp
  core/GenericManager.cpp core/HintView.cpp core/KeyBindings.cpp core/MinMaxRange.cpp core/Notification.cpp
  core/PanelKeys.cpp core/PauseMenu.cpp core/ProgressBar.cpp core/ResourcePreloader.cpp core/UiController.cpp)
