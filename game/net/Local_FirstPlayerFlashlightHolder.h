#pragma once
// Holds the survivor avatar's flashlight: in the animator's IK pass the right hand reaches for
// one of three places (standing, crouching, running), blended over as the survivor's movement
// changes. The places hang under an aim pivot that pitches with the survivor's look, so the
// flashlight points where the survivor looks; its beam is lit while the survivor's is.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class Animator;
class GameObject;
class HospitalMultiplayerEnemyManager;
class Light;
class Remote_OtherPlayerAnimatorBase;
class Remote_OtherPlayerDataReceiver;

class Local_FirstPlayerFlashlightHolder : public Behaviour {
 public:
  // Editor-set.
  Handle<Animator> animator;
  float ikCrouchingWeight = 1, ikRunningWeight = 0.6f, ikWeight = 1, lerpSpeed = 0.2f;
  Handle<Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<GameObject> flashlightCrouchingTransform, flashlightRunningTransform, flashlightTransform;
  // The pivot the three places hang under, turned by the survivor's look up and down.
  Handle<GameObject> aimPivot;
  Handle<Remote_OtherPlayerDataReceiver> dataReceiver;
  // The avatar flashlight's beam and the replicated state of the survivor's own.
  Handle<Light> beam;
  Handle<HospitalMultiplayerEnemyManager> lightState;

  void Start() override;
  void Update() override;
  void OnAnimatorIK(int layer);

  float weight() const { return _weight; }

 private:
  GameObject* Reference(float& weightOut) const;

  float _weight = 0;
  glm::vec3 _targetPos{0};  // in the animator's space
  glm::quat _targetRot{1, 0, 0, 0};
};

}  // namespace lurk
