#pragma once
// The real hospital scene from the repository's content, loaded headless with the systems the
// program runs (physics, navigation, animation, sound without a device), for scenarios and the
// simulation benchmark. Positions are in the plan's metres: a cell (column c, row r) of the
// first floor is at (c + 0.5, FIRST_FLOOR, -(r + 0.5)).
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Rotation.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/death/HospitalDeathAnimation.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THHospitalManager.h"
#include "game/player/CameraLook.h"

namespace lurk {

class HospitalTest : public GameTest {
 protected:
  static constexpr float FIRST_FLOOR = 3.4f;

  HospitalTest() : input(false), audio(nullptr) {
    engine->AddSystem(&input, -100);
    engine->AddSystem(&animation);
    engine->AddSystem(&audio);
  }
  ~HospitalTest() override {
    engine.reset();  // the scene goes before the systems its components report to
  }

  static glm::vec3 Cell(int column, int row, float floor = FIRST_FLOOR) {
    return {column + 0.5f, floor, -(row + 0.5f)};
  }

  // Loads the hospital; false (with a test failure) when it does not load.
  bool Load(bool hardMode = false) {
    if (hardMode) prefs->SetInt("Hard Mode", 1);
    std::string error;
    if (!SceneManager::LoadNow("hospital", error)) {
      ADD_FAILURE() << error;
      return false;
    }
    Frames(1);
    hub = GenericManager::Instance.Get();
    player = scene().Find("Player Rig/Player");
    GameObject* camera = scene().Find("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera");
    monster = scene().Find("Monster", true);
    GameObject* tensionObject = scene().Find("Tension");
    if (!hub || !player || !camera || !monster || !tensionObject) {
      ADD_FAILURE() << "the hospital lacks one of its pieces";
      return false;
    }
    death = camera->GetComponent<HospitalDeathAnimation>();
    look = player->GetComponent<CameraLook>();
    controller = player->GetComponent<CharacterController>();
    brain = monster->GetComponent<DuzadArizevBase>();
    sense = monster->GetComponent<EnemySense>();
    agent = monster->GetComponent<NavMeshAgent>();
    tension = tensionObject->GetComponent<THHospitalManager>();
    counter = scene().Find("Canvas/Lives Counter")->GetComponent<CanvasGroup>();
    gameOver = scene().Find("Canvas/Game Over")->GetComponent<CanvasGroup>();
    return death && look && controller && brain && sense && agent && tension;
  }

  void PutPlayer(const glm::vec3& at) {
    controller->SetEnabled(false);
    player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
    controller->SetEnabled(true);
  }

  // The monster at `at` facing `target`, with the tension cycle out of the way.
  void PutMonster(const glm::vec3& at, const glm::vec3& target) {
    tension->gameObject().SetActive(false);
    monster->SetActive(false);
    monster->transform().SetPosition(at);
    monster->transform().SetRotation(Rotation::LookRotation(glm::vec3(target.x - at.x, 0, target.z - at.z)));
    monster->SetActive(true);
  }

  // Turns the player's view (body yaw and head pitch) towards a point.
  void LookAt(const glm::vec3& point) {
    const glm::vec3 eye = look->camTransform->transform().position();
    const Transform* rig = look->transform().parent();  // the scene turns the player's rig
    const glm::vec3 d = rig ? glm::inverse(rig->rotation()) * (point - eye) : point - eye;
    look->rotationX = glm::degrees(std::atan2(d.x, d.z));
    look->rotationY = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    look->UpdateTransformRotations();
  }

  // A named axis ("Horizontal", "Vertical") held at `value` until changed, as a script would.
  static void HoldAxis(const std::string& name, float value) {
    InputEvent e;
    e.type = InputEvent::Type::Axis;
    e.name = name;
    e.value = value;
    Input::state().Apply(e);
  }

  InputSystem input;
  PhysicsSystem physics;
  NavSystem nav;
  AnimationSystem animation;
  AudioSystem audio;
  GenericManager* hub = nullptr;
  GameObject *player = nullptr, *monster = nullptr;
  HospitalDeathAnimation* death = nullptr;
  CameraLook* look = nullptr;
  CharacterController* controller = nullptr;
  DuzadArizevBase* brain = nullptr;
  EnemySense* sense = nullptr;
  NavMeshAgent* agent = nullptr;
  THHospitalManager* tension = nullptr;
  CanvasGroup *counter = nullptr, *gameOver = nullptr;
};

}  // namespace lurk
