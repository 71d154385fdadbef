#pragma once
// One of several variants of a scene detail, picked at level start: a one-player game keeps
// one at random (without drawing from the level's random sequence); in a two-player game the host picks once the second player is connected and
// the synced item disabler switches the others off on both instances (the second player's
// instance waits for the host's choice). A group can instead be removed altogether in
// Horrific two-player games or in every two-player game.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class ObjectGroup : public Behaviour {
 public:
  // Editor-set.
  std::vector<Handle<GameObject>> objects;
  bool disableOnMultiplayer = false;     // remove them all in Horrific two-player games
  bool disableOnAnyMultiplayer = false;  // remove them all in any two-player game

  // Keeps one of the objects (through the disabler in a two-player game).
  void Init();

  void Start() override;
};

}  // namespace lurk
