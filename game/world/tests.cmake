lurk_test(game_world_tests
  SOURCES world/tests/ComputerTest.cpp
  DEPS lurk_game LABELS unit)
