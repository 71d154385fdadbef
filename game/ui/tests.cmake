lurk_test(game_ui_tests
  SOURCES ui/tests/LocalizationManagerTest.cpp ui/tests/LocalizedLabelsTest.cpp ui/tests/MainMenuTest.cpp
    ui/tests/StatusRecordTest.cpp ui/tests/SettingsWidgetsTest.cpp ui/tests/SoundCaptionsTest.cpp ui/tests/PadMenuTest.cpp ui/tests/ReplayInProcessTest.cpp
  DEPS lurk_game SDL2::SDL2)

# The menu's status check against a real lurk-server.
lurk_test(game_ui_status_tests SOURCES ui/tests/MenuStatusTest.cpp DEPS lurk_game LABELS integration)
if(TARGET game_ui_status_tests)
  target_compile_definitions(game_ui_status_tests PRIVATE LURK_SERVER_PATH="$<TARGET_FILE:lurk-server>")
  add_dependencies(game_ui_status_tests lurk-server)
endif()
