lurk_test(game_items_tests
  SOURCES items/tests/HandTest.cpp items/tests/FlashlightTest.cpp items/tests/GlowInventoryTest.cpp
          items/tests/HospitalRouteTest.cpp
  DEPS lurk_game
  LABELS unit)
lurk_bench(hand_bench SOURCES items/bench/HandBench.cpp DEPS lurk_game)
