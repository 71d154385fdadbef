lurk_test(game_core_tests
  SOURCES
    core/tests/CommonUtilsTest.cpp core/tests/GameSettingsTest.cpp core/tests/GenericManagerTest.cpp
    core/tests/PanelsTest.cpp core/tests/HubSceneTest.cpp core/tests/KeyBindingsTest.cpp
  DEPS lurk_game)
