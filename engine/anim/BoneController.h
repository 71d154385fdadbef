#pragma once
// A bone controller: a new empty object inserted between a bone and its parent, so that game
// code can turn the bone on top of what the animation writes into it (animations keep driving
// the bone itself, found when they were bound).
namespace lurk {

class Transform;

// The new object is named "<bone> Controller", takes the bone's layer, sits under the bone's
// parent at local position zero, identity rotation and unit scale, and the bone moves under
// it keeping its world pose. Returns the controller's transform.
Transform& CreateBoneController(Transform& bone);

}  // namespace lurk
