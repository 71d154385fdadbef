list(APPEND LURK_GAME_SOURCES
  levels/AmbientSound.cpp levels/EmissionLight.cpp levels/FreeCamera.cpp levels/LevelBuilder.cpp levels/LevelSurfaces.cpp levels/LevelsComponents.cpp
  levels/LightController.cpp levels/NoSpawnLamp.cpp levels/WaterDropEffect.cpp)
