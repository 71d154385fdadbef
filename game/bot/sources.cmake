list(APPEND LURK_GAME_SOURCES bot/BotComponents.cpp bot/DoorGraph.cpp bot/LevelBot.cpp bot/MonsterPlayerBot.cpp)
list(APPEND LURK_GAME_SOURCES bot/TunnelsBot.cpp bot/BotLegs.cpp bot/FarmBot.cpp bot/SurvivorBot.cpp)
