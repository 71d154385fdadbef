/*
 * Writes stored local positions and rotations back to a list of bones, matched by index.
 */
#include "game/death/RagdollAnimatorBoneReset.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

void RagdollAnimatorBoneReset::ResetRagdollBones() {
  for (size_t i = 0; i < resetBonesOnRagdoll.size(); ++i) {
    GameObject* bone = resetBonesOnRagdoll[i].Get();
    // Skips one entry only, so an empty handle in the middle does not stop later bones.
    if (!bone || i >= resetBonesPositionData.size() || i >= resetBonesRotationData.size()) continue;
    bone->transform().localPosition = resetBonesPositionData[i];
    bone->transform().localRotation = resetBonesRotationData[i];
  }
}

}  // namespace lurk
