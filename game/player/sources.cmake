list(APPEND LURK_GAME_SOURCES
  player/CameraLook.cpp player/CameraSystem.cpp player/CameraViewAnim.cpp player/Crouch.cpp player/FarmRunLoader.cpp
  player/GroundTypeLookup.cpp player/HorrorLoader.cpp player/KeyboardHelper.cpp player/LadderClimb.cpp
  player/LadderDownTrigger.cpp player/MeterBar.cpp player/MoveBob.cpp player/MoveBobSecond.cpp player/PerlinShake.cpp
  player/PlayerComponents.cpp player/PlayerFootstepSound.cpp player/PlayerMovement.cpp player/PlayerRig.cpp
  player/RunLoader.cpp player/SecondFootstepSound.cpp player/SecondPlayerMovement.cpp
  player/SensitivitySlider.cpp player/SimpleFallSound.cpp player/SimpleFootstepSound.cpp
  player/SimpleMoveBob.cpp player/SimplePerlinShake.cpp player/SimplePlayerMovement.cpp
  player/SimpleTrigger.cpp player/StandardControls.cpp player/TouchLookField.cpp player/VirtualJoystick.cpp
  player/YawWindow.cpp)
list(APPEND LURK_GAME_SOURCES player/AllowedAreaTrigger.cpp player/Hypothermia.cpp player/WalkAreaLimit.cpp)
