lurk_test(game_player_tests
  SOURCES player/tests/PlayerBodyTest.cpp player/tests/PlayerLookTest.cpp player/tests/PlayerLadderTest.cpp player/tests/PlayerEffectsTest.cpp
    player/tests/CameraSystemTest.cpp player/tests/PadPlayerTest.cpp
  DEPS lurk_game SDL2::SDL2
  LABELS unit)
lurk_bench(player_bench SOURCES player/bench/PlayerBench.cpp DEPS lurk_game)
