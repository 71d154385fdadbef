#pragma once
// A trigger volume the level wires to its own events: they fire when the player walks in and
// out. It registers with the player's movement so that death (which moves the body without
// leaving any volume) can fire the exits.
#include "engine/core/Behaviour.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class SimpleTrigger : public Behaviour {
 public:
  static constexpr const char* PLAYER_TAG = "Player";

  UiEvent<> enterEvent;
  UiEvent<> exitEvent;

  bool playerInside() const { return _playerInside; }
  // The player's body left without the volume noticing: fire the exit.
  void ForceExit();

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnDisable() override;

 private:
  bool _playerInside = false;
};

}  // namespace lurk
