list(APPEND LURK_GAME_SOURCES lobby/DynamoDatabase.cpp lobby/LobbyComponents.cpp lobby/MatchData.cpp)
