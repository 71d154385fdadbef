lurk_test(game_world_tests
  SOURCES world/tests/MovableDoorTest.cpp world/tests/DoorNavigationTest.cpp world/tests/WorldPiecesTest.cpp world/tests/WorldScenarioTest.cpp
    world/tests/ComputerTest.cpp world/tests/BoardBarrierTest.cpp
  DEPS lurk_game LABELS unit)
