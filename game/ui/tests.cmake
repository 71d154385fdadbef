lurk_test(game_ui_tests
  SOURCES ui/tests/LocalizationManagerTest.cpp ui/tests/LocalizedLabelsTest.cpp
  DEPS lurk_game)
