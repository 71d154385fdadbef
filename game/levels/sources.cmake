list(APPEND LURK_GAME_SOURCES
  levels/FreeCamera.cpp levels/LevelBuilder.cpp levels/LevelSurfaces.cpp levels/LevelsComponents.cpp)
