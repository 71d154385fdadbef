#pragma once
// Puts an avatar's bones back where its animation expects them after a ragdoll moved them.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class RagdollAnimatorBoneReset : public Behaviour {
 public:
  // Editor-set, parallel arrays.
  std::vector<Handle<GameObject>> resetBonesOnRagdoll;
  std::vector<glm::vec3> resetBonesPositionData;
  std::vector<glm::quat> resetBonesRotationData;

  // Bones without a matching pose entry are left alone.
  void ResetRagdollBones();
};

}  // namespace lurk
