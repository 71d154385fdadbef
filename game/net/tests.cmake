lurk_test(game_net_tests SOURCES net/tests/GameNetworkingTest.cpp net/tests/LinkTest.cpp net/tests/AvatarStepsTest.cpp net/tests/MonsterPlayerAttackTest.cpp DEPS lurk_game)
