lurk_test(game_lobby_tests
  SOURCES lobby/tests/MatchDataTest.cpp lobby/tests/DynamoDatabaseTest.cpp
  DEPS lurk_game lurk_lobby_service lurk_relay Threads::Threads)
