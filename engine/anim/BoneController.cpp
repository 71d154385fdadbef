/*
 * Puts a fresh object between a bone and its parent by creating it under that parent and then
 * moving the bone beneath it.
 */
#include "engine/anim/BoneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace lurk {

Transform& CreateBoneController(Transform& bone) {
  GameObject& b = bone.gameObject();
  GameObject* controller = b.scene().CreateObject(b.name + " Controller", bone.parent());
  controller->layer = b.layer;
  Transform& t = controller->transform();
  t.localPosition = glm::vec3(0);
  t.localRotation = glm::quat(1, 0, 0, 0);
  t.localScale = glm::vec3(1);
  // Comes after the controller's local pose is set: the bone keeps its world pose relative to
  // that, and changing the controller later would carry the bone along.
  bone.SetParent(&t, true);
  return t;
}

}  // namespace lurk
