list(APPEND LURK_GAME_SOURCES net/GameNetworking.cpp)
