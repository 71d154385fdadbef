#pragma once
// The power box in the farm's tool shed. Behind its cover door a cable hangs loose; with the
// gripper the player reconnects it once: the red lamp goes out, the green one lights, sparks
// fly and the shed's own light comes on. The shed's entrance tells a player in the dark that
// the light may be switched on.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class AudioSource;
class GameObject;
class GlowObject;
class Light;
class MovableDoor;
class ObjectOutline;
class ParticleSystem;

class ShedLightToggle : public NetworkBehaviour {
 public:
  static constexpr float SPARK_DELAY = 0.1f;
  // The cover must stand at least this far open (degrees) for the cable to be reached.
  static constexpr float COVER_OPEN_ANGLE = 44;

  // Editor-set.
  Handle<lurk::AudioSource> sparkAudio;
  Handle<GameObject> cableOff, cableOn;
  Handle<GlowObject> cableGlow;
  Handle<Light> greenLight, internalLight, redLight, sparkLight;
  Handle<MovableDoor> coverDoor;
  std::vector<Handle<ObjectOutline>> insideObjects;  // outlines of the shed's items, held back in the dark
  Handle<ParticleSystem> particles;
  Handle<GameObject> board;
  Handle<GameObject> entranceTrigger;  // the shed entrance's volume, switched off once it has spoken

  ShedLightToggle();

  bool LightsOn() const { return _lightsOn; }

  // The hand on the box.
  void TurnOn();
  void TurnOnRPC();
  // The shed entrance's volume: said once, and only while the shed is dark.
  void PlayerInside();

  void Awake() override;
  void Start() override;

 private:
  void PlaySparks();
  Routine SparkFlash();

  bool _lightsOn = false;
};

}  // namespace lurk
