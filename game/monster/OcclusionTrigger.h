#pragma once
// A volume from which an area is visible: it is drawn while the local player is inside.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class OcclusionAreaView;

class OcclusionTrigger : public Behaviour {
 public:
  // Editor-set.
  Handle<OcclusionAreaView> occlusionArea;

  // The local player's body: "Player", or "Enemy" for the one who plays the monster.
  static bool IsLocalPlayer(const Collider* other);

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace lurk
