#pragma once
// The base of every hand: what the player's interaction action (the "Interact" button, or a
// short tap on the touch look field) reaches. Each level's hand casts its ray from the camera
// and acts on what it hits.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/player/PlayerInteractor.h"

namespace lurk {

class GameObject;
struct RaycastHit;

class SimplePlayerHand : public Behaviour, public PlayerInteractor {
 public:
  static constexpr float DOOR_INTERACTION_DISTANCE = 3;  // metres: the interaction ray's length

  Handle<GameObject> camTransform;  // editor-set: the player camera

 protected:
  // The interaction ray from the camera against the level's default layers.
  bool CastInteraction(const glm::vec3& direction, float length, RaycastHit& hit) const;
};

}  // namespace lurk
