#pragma once
// On the monster's arm: a volume in front of the arm, deeper while the monster walks; while
// anything is inside it, the arm turns aside on top of its animation so it does not reach
// through walls and doors.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class BoxCollider;
class GameObject;
class Transform;

class EnemyArmTrigger : public Behaviour {
 public:
  static constexpr float WALKING_CENTER_Z = 0.6f;
  static constexpr float WALKING_SIZE_Z = 2;
  static constexpr float ANGLE_Y = -20;
  static constexpr float LERP_SPEED = 0.15f;

  // Editor-set.
  Handle<BoxCollider> trigger;
  float idleCenterZ = 0.3f;
  float idleSizeZ = 0.8f;
  Handle<GameObject> myBone;

  int TriggeredCount() const { return _triggeredCount; }
  float CurrentYaw() const { return _yaw; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  int _triggeredCount = 0;
  float _yaw = 0;
  Transform* _boneController = nullptr;
};

}  // namespace lurk
