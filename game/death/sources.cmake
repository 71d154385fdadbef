list(APPEND LURK_GAME_SOURCES
  death/DeathAnimation.cpp death/DeathComponents.cpp death/HospitalDeathAnimation.cpp death/PosDeathDisplay.cpp death/TunnelsDeathAnimation.cpp
  death/RagdollAnimatorBoneReset.cpp)
list(APPEND LURK_GAME_SOURCES death/FarmDeathAnimation.cpp)
