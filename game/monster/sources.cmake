list(APPEND LURK_GAME_SOURCES
  monster/Badass.cpp monster/BadassSense.cpp monster/DuzadArizevBase.cpp monster/DuzadArizevHospital.cpp monster/DuzadArizevTunnels.cpp monster/EnemySense.cpp monster/MonsterComponents.cpp monster/MonsterDebugOverlay.cpp
  monster/NavMeshNavigationQuery.cpp monster/THHospitalManager.cpp monster/THTunnelsManager.cpp monster/THManagerBase.cpp)
list(APPEND LURK_GAME_SOURCES
  monster/AttackBlockedTrigger.cpp monster/AudioHearLimit.cpp monster/EnemyArmTrigger.cpp
  monster/EnemyOpenCabinetTrigger.cpp monster/EntityTrapdoorBlock.cpp monster/HospitalEnemyOpenCabinetTrigger.cpp
  monster/MoveCoarpseWhenBlink.cpp monster/OcclusionAreaView.cpp monster/OcclusionByCabinetCrouchTrigger.cpp
  monster/OcclusionByRoomTrigger.cpp monster/OcclusionTrigger.cpp)
list(APPEND LURK_GAME_SOURCES monster/DuzadArizevFarm.cpp monster/THFarmManager.cpp)
