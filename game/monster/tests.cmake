lurk_test(game_monster_tests
  SOURCES monster/tests/MonsterScenarioTest.cpp monster/tests/EnemySenseTest.cpp monster/tests/MonsterBrainTest.cpp
    monster/tests/HospitalScenarioTest.cpp monster/tests/HospitalPowerTest.cpp monster/tests/HospitalHuntTest.cpp monster/tests/BadassTest.cpp monster/tests/MonsterTriggersTest.cpp
  DEPS lurk_game LABELS unit)
lurk_bench(monster_bench SOURCES monster/bench/MonsterBench.cpp DEPS lurk_game GTest::gtest)
