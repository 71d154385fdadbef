list(APPEND LURK_GAME_SOURCES
  world/ContactTrigger.cpp world/DoorMotion.cpp world/DoorTrigger.cpp world/DoubleMovableDoor.cpp world/Drawer.cpp
  world/DrawerTrigger.cpp world/EndDoor.cpp world/MovableDoor.cpp world/MuteDoor.cpp world/SimpleDoor.cpp
  world/SlideDoor.cpp world/SlideDoorTrigger.cpp world/Trapdoor.cpp world/ObjectGroup.cpp world/WoodLocker.cpp world/WorldComponents.cpp)
list(APPEND LURK_GAME_SOURCES
  world/BoardBarrier.cpp world/BoardFallSound.cpp world/CardInsert.cpp world/Computer.cpp world/FuseBox.cpp world/SecurityCard.cpp)
list(APPEND LURK_GAME_SOURCES world/BellButton.cpp world/CombinationLocker.cpp world/FuelButton.cpp world/KeyCodeUnlockMenu.cpp)
list(APPEND LURK_GAME_SOURCES world/Clock.cpp world/Fan.cpp world/ScrewRotator.cpp world/ShedLightToggle.cpp)
list(APPEND LURK_GAME_SOURCES world/BarCutter.cpp world/ElevatorSwitch.cpp world/LeverTunnels.cpp)
