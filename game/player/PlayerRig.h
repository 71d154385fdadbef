#pragma once
// The current player's pieces as the level hub holds them (the second player's after its
// reference fix-up), each null when the level has none. Also the player's status.
#include "game/core/GameEnums.h"

namespace lurk {

class CameraLook;
class CharacterController;
class GenericManager;
class PlayerInteractor;
class SimplePlayerMovement;

class PlayerRig {
 public:
  static GenericManager* Hub();
  static CharacterController* Controller();
  static SimplePlayerMovement* Movement();
  static CameraLook* Look();
  // The hand among the rig's objects (under the movement's object).
  static PlayerInteractor* Interactor();
  // IDLE without a hub.
  static PlayerStatus Status();
  static void SetStatus(PlayerStatus status);
  static bool IsSecondPlayer();
};

}  // namespace lurk
