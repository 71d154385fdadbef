list(APPEND LURK_GAME_SOURCES
  items/FlashlightController.cpp items/GlowObject.cpp items/HospitalInventoryMenu.cpp items/HospitalPlayerHand.cpp
  items/InventoryMenu.cpp items/ItemsComponents.cpp items/LitInteractionObjects.cpp items/ObjectOutline.cpp
  items/PlayerHand.cpp items/SimplePlayerHand.cpp items/UnlockButtonEnabler.cpp)
list(APPEND LURK_GAME_SOURCES items/Crowbar.cpp)
list(APPEND LURK_GAME_SOURCES items/FarmInventoryMenu.cpp items/FarmPlayerHand.cpp items/JerrycanBob.cpp)
list(APPEND LURK_GAME_SOURCES
  items/Lighter.cpp items/LighterBatteryIndicator.cpp items/TunnelsInventoryMenu.cpp items/TunnelsPlayerHand.cpp)
