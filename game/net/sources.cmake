list(APPEND LURK_GAME_SOURCES net/GameNetworking.cpp net/MultiplayerPingScreen.cpp net/NetComponents.cpp net/SyncedItemDisabler.cpp)
list(APPEND LURK_GAME_SOURCES net/Remote_Train.cpp)
