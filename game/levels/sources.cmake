list(APPEND LURK_GAME_SOURCES
  levels/FreeCamera.cpp levels/HospitalLevelManager.cpp levels/LevelBuilder.cpp levels/LevelLightBake.cpp levels/LevelSolids.cpp
  levels/LevelSurfaces.cpp levels/LevelZones.cpp levels/LevelsComponents.cpp)
list(APPEND LURK_GAME_SOURCES
  levels/AmbientSound.cpp levels/EmissionLight.cpp levels/LightController.cpp levels/NoSpawnLamp.cpp levels/WaterDropEffect.cpp)
list(APPEND LURK_GAME_SOURCES levels/FarmComponents.cpp levels/FarmLevelManager.cpp levels/Rain.cpp)
list(APPEND LURK_GAME_SOURCES levels/TunnelsLevelManager.cpp)
