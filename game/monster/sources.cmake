list(APPEND LURK_GAME_SOURCES
  monster/Badass.cpp monster/BadassSense.cpp monster/DuzadArizevBase.cpp monster/DuzadArizevHospital.cpp monster/EnemySense.cpp monster/MonsterComponents.cpp monster/MonsterDebugOverlay.cpp
  monster/NavMeshNavigationQuery.cpp monster/THHospitalManager.cpp monster/THManagerBase.cpp)
