list(APPEND LURK_GAME_SOURCES lobby/DynamoDatabase.cpp lobby/LobbyComponents.cpp lobby/MatchData.cpp
  lobby/ServerCreator.cpp lobby/ClientJoiner.cpp lobby/RandomServerCreator.cpp lobby/RandomClientJoiner.cpp
  lobby/ScreenControls.cpp lobby/HostScreen.cpp lobby/JoinWithIpScreen.cpp lobby/RandomScreen.cpp lobby/CommandLineMatch.cpp)
