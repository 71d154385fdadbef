#pragma once
// The jerrycan the player carries on the farm: lifted in front of the camera, swaying with the
// walk, heavy (no running), lowered to pour at the car, put down a short way ahead onto
// walkable ground, dropped faster when the player dies, and, once poured, let fall empty to
// the side where it can never be taken again. The level's jerrycans are scene objects,
// switched off while carried and placed and switched on again when put down.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class GameObject;
class Image;
class LadderClimb;
class Remote_JerrycanHolder;
class SimpleMoveBob;
class VirtualJoystick;

class JerrycanBob : public NetworkBehaviour {
 public:
  static constexpr float REACHED_SQR = 0.000001f;
  static constexpr float PUT_DOWN_SEARCH = 1;
  static constexpr float INVALIDATE_SEARCH = 1;

  // Editor-set.
  float amount = 0.5f;
  float deadSpeedMultiply = 3;
  float dropAnimationMaxSpeed = 3, dropAnimationSmoothTime = 0.15f;
  float invalidateTorqueRandomInfluence = 1;
  float pickupAnimationMaxSpeed = 3, pickupAnimationSmoothTime = 0.12f;
  float rotAmount = 4;
  float rotationSpeed = 0.25f;
  Handle<GameObject> fuelTrigger;
  std::vector<Handle<GameObject>> jerrycans;
  Handle<Image> releaseImage;
  Handle<lurk::LadderClimb> ladderClimb;
  Handle<GameObject> objectRenderer;   // the carried model in front of the camera
  Handle<SimpleMoveBob> moveBob;
  Handle<GameObject> followTransform;  // the camera-side anchor
  Handle<GameObject> playerTransform;
  glm::vec3 dropOffset{0, 0, 1.2f};
  glm::vec3 invalidateForce{1.5f, 1, 0}, invalidateOffset{0.8f, 0.3f, 0.6f}, invalidateTorque{0, 0, 3};
  glm::vec3 offset{0.25f, -0.45f, 0.55f}, startOffset{0.25f, -0.95f, 0.4f};
  Handle<VirtualJoystick> virtualJoystick;
  // The can in the survivor avatar's hand on the other player's screen (two-player games).
  Handle<Remote_JerrycanHolder> jerrycanHolder;

  JerrycanBob();

  bool IsAnimating() const { return _isAnimating; }
  bool PriorityAnimation() const { return _priorityAnimation; }
  // The number (TagID) of the can carried, 0 when none.
  int Carried() const { return _carried; }
  const glm::vec3& CurrentOffset() const { return _currentOffset; }

  // Lifts the can numbered `id` (its scene object is already switched off).
  void StartPickupAnimation(int id);
  void StartThrowAnimation();
  void StartThrowAnimation(const glm::vec3& position, float sampleDistance);
  void StartDownAnimation();
  void StartUpAnimation();
  void Invalidate();
  void TurnPhysicsRpc(int index);

  void Start() override;
  void LateUpdate() override;

 private:
  bool TryStartAnimation(Routine routine, bool priority);
  Routine MoveTo(glm::vec3 target, float smoothTime, float maxSpeed);
  Routine Pickup();
  Routine Lower();
  Routine Raise();
  Routine Throw(glm::vec3 point);
  void SetHeavy(bool heavy);
  void SetReleaseShown(bool shown);
  void HandCarriesNothing();
  GameObject* CanObject(int id) const;

  glm::vec3 _currentOffset{0};
  bool _priorityAnimation = false;
  bool _isAnimating = false;
  int _carried = 0;
  RoutineHandle _currentRoutine;
};

}  // namespace lurk
