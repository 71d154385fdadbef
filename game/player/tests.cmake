lurk_test(game_player_tests
  SOURCES player/tests/PlayerBodyTest.cpp player/tests/PlayerLookTest.cpp player/tests/PlayerLadderTest.cpp player/tests/PlayerEffectsTest.cpp
    player/tests/CameraSystemTest.cpp
  DEPS lurk_game
  LABELS unit)
lurk_bench(player_bench SOURCES player/bench/PlayerBench.cpp DEPS lurk_game)
