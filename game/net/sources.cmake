list(APPEND LURK_GAME_SOURCES net/GameNetworking.cpp net/MultiplayerPingScreen.cpp net/NetComponents.cpp net/SyncedItemDisabler.cpp
  net/NetRefusals.cpp net/MatchOutcome.cpp net/Remote_WinScreens.cpp net/Remote_JerrycanHolder.cpp net/Remote_NetworkedTransform.cpp
  net/Local_OtherPlayerMarker.cpp net/Remote_OtherPlayerController.cpp net/Remote_OtherPlayerDataReceiver.cpp
  net/Remote_OtherPlayerAnimatorBase.cpp net/Remote_OtherPlayerAnimatorHospital.cpp net/Remote_SecondPlayerHeadSender.cpp net/Local_SecondPlayerMouthAnimation.cpp
  net/MultiplayerEnemyManager.cpp net/HospitalMultiplayerEnemyManager.cpp
  net/TunnelsMultiplayerEnemyManager.cpp)
list(APPEND LURK_GAME_SOURCES net/Remote_Train.cpp)
list(APPEND LURK_GAME_SOURCES net/Remote_SecondPlayerHeadController.cpp net/Local_FirstPlayerFlashlightHolder.cpp
  net/Local_FootBasedFootstepSound.cpp net/Local_PlayerFootBasedFootstepSound.cpp)
list(APPEND LURK_GAME_SOURCES net/Local_PlayerCanNotSeeHintBase.cpp net/Local_PlayerCanNotSeeHint.cpp net/Local_PlayerCanNotSeeHintTunnels.cpp
  net/Remote_SecondPlayerStrafeController.cpp)
list(APPEND LURK_GAME_SOURCES net/Local_SecondPlayerFootstepSmall.cpp net/Local_SecondPlayerAnimationEvents.cpp)
