#pragma once
// The monster player's direction hint in the hospital: while the survivor is in the dark
// without light (building lights low, flashlight off) and the monster player is in its big
// form, an arrow fades in and turns towards the survivor. Only the second player sees it.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/GameEnums.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class HospitalMultiplayerEnemyManager;
class LightController;
class Remote_OtherPlayerController;

class Local_PlayerCanNotSeeHint : public Behaviour {
 public:
  // Editor-set.
  Handle<Remote_OtherPlayerController> otherPlayerController;
  Handle<HospitalMultiplayerEnemyManager> hospitalMultiplayerEnemyManager;
  Handle<LightController> lightController;
  Handle<GameObject> indicatorPivot;  // turned about Z
  Handle<CanvasGroup> canvasGroup;
  float lerpSpeed = 0.1f, alphaLerpSpeed = 2;

  // Whether the hint shows.
  static bool SurvivorUnseen(LightLevel buildingLights, bool flashlightOn, bool monsterForm);
  // The arrow's angle (degrees about Z, counter-clockwise) that points from `my` to `other`
  // on a screen looking along `myYaw`.
  static float PointingAngle(const glm::vec3& my, float myYaw, const glm::vec3& other);

  void Start() override;
  void Update() override;
};

}  // namespace lurk
