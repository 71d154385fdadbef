#pragma once
// Turns an avatar's legs towards its sideways movement: walking left or right (or diagonally
// back) the hips twist by up to `scale` degrees while the spine turns back by as much, so the
// upper body keeps facing the look. The twist is smoothed by `lerpSpeed` per frame. Bone
// controllers carry the twist, so the walk animation still drives the bones.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class Remote_OtherPlayerAnimatorBase;
class Transform;

class Remote_SecondPlayerStrafeController : public Behaviour {
 public:
  // Editor-set.
  float lerpSpeed = 0.15f, scale = 40;
  Handle<Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<GameObject> pelvisRoot, oppositeRoot;
  // Which player's movement the avatar shows: the survivor's (on the second player's
  // instance) or the monster player's (on the host).
  bool survivor = false;

  // The twist for a smoothed movement vector: sideways share, its sign flipped walking back.
  static float TwistTarget(float sideways, float forward);
  float twist() const { return _rot; }

  void Start() override;
  void LateUpdate() override;

 private:
  Transform* _pelvis = nullptr;
  Transform* _opposite = nullptr;
  float _rot = 0;
};

}  // namespace lurk
