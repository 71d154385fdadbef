list(APPEND LURK_GAME_SOURCES
  world/CardInsert.cpp world/Computer.cpp world/FuseBox.cpp world/SecurityCard.cpp world/WorldComponents.cpp)
