list(APPEND LURK_GAME_SOURCES
  monster/DuzadArizevBase.cpp monster/EnemySense.cpp monster/MonsterComponents.cpp monster/MonsterDebugOverlay.cpp
  monster/NavMeshNavigationQuery.cpp monster/THHospitalManager.cpp monster/THManagerBase.cpp)
