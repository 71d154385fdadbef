lurk_test(game_net_tests SOURCES net/tests/GameNetworkingTest.cpp DEPS lurk_game)
