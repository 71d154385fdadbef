list(APPEND LURK_GAME_SOURCES bot/BotComponents.cpp bot/DoorGraph.cpp bot/LevelBot.cpp)
list(APPEND LURK_GAME_SOURCES bot/TunnelsBot.cpp)
