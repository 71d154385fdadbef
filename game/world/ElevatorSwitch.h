#pragma once
// The tunnels' two-floor elevator, called by its button: it runs only with the tunnel light
// on. A ride opens the cabin's doors on this floor, waits for the player to step in, closes
// them, carries the cabin (and the player inside it) to the other floor and opens there. One
// ride at a time.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class BoxCollider;
class GameObject;
class Material;
class MeshRenderer;
class THTunnelsManager;

class ElevatorSwitch : public Behaviour {
 public:
  // Editor-set.
  Handle<AudioSource> openAudio, closeAudio, insideAudio;
  Handle<THTunnelsManager> tunnelsManager;
  Handle<MeshRenderer> meshRenderer, meshRenderer2;  // the call buttons
  Color defaultColor{0.05f, 0.05f, 0.05f, 1};          // the buttons' glow at rest and during a ride
  Color brightColor{1, 0.55f, 0.15f, 1};
  Handle<BoxCollider> elevatorTrigger;
  float doorOpenOffset = 0.6f;
  float liftOffset = 9;
  float enterDelay = 3;
  float speed = 1;
  float liftDelay = 2;
  Handle<GameObject> doorA, doorB, doorA2, doorB2, doorA3, doorB3, lift;

  bool Animating() const { return _animating; }
  bool IsUp() const { return _isUp; }
  void Toggle();

  void Start() override;

 private:
  Routine Ride();
  Routine MoveDoors(GameObject* secondA, GameObject* secondB, float fromA, float toA, float fromB, float toB);
  void SetButtons(const Color& glow);
  bool PlayerInside(glm::vec3& playerPosition) const;

  float _defaultPosA = 0;
  float _defaultPosB = 0;
  bool _animating = false;
  bool _isUp = false;
};

}  // namespace lurk
