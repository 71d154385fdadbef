#pragma once
// The monster player's direction hint: while the survivor is in the dark without light and the
// monster player is in its big form, an arrow fades in and turns towards the survivor. Only the
// second player sees it; each level says what "in the dark" means there.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class Remote_OtherPlayerController;

class Local_PlayerCanNotSeeHintBase : public Behaviour {
 public:
  // Editor-set.
  Handle<Remote_OtherPlayerController> otherPlayerController;
  Handle<GameObject> indicatorPivot;  // turned about Z
  Handle<CanvasGroup> canvasGroup;
  float lerpSpeed = 0.1f, alphaLerpSpeed = 2;

  // The arrow's angle (degrees about Z, counter-clockwise) that points from `my` to `other`
  // on a screen looking along `myYaw`.
  static float PointingAngle(const glm::vec3& my, float myYaw, const glm::vec3& other);

  void Start() override;
  void Update() override;

 protected:
  // Whether the hint shows now, given the monster player's form.
  virtual bool ShowsHint(bool monsterForm) const = 0;
};

}  // namespace lurk
