#pragma once
// The real tunnels scene from the repository's content, loaded headless with the systems the
// program runs. A cell (column c, row r) lies at (c + 0.5, floor, -(r + 0.5)); the upper floor
// is 9 m up. The tension cycle is switched off unless a test wants it.
#include <string>

#include <glm/geometric.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/THTunnelsManager.h"
#include "game/player/CameraLook.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

class TunnelsTest : public GameTest {
 protected:
  static constexpr float UPPER_FLOOR = 9;
  static constexpr const char* CAMERA = "Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera";

  TunnelsTest() : input(false), audio(nullptr) {
    engine->AddSystem(&input, -100);
    engine->AddSystem(&animation);
    engine->AddSystem(&audio);
  }
  ~TunnelsTest() override { engine.reset(); }

  static glm::vec3 Cell(int column, int row, float floor = 0) { return {column + 0.5f, floor, -(row + 0.5f)}; }

  bool Load() {
    std::string error;
    if (!SceneManager::LoadNow("tunnels", error)) {
      ADD_FAILURE() << error;
      return false;
    }
    Frames(1);
    hub = GenericManager::Instance.Get();
    player = scene().Find("Player Rig/Player");
    camera = scene().Find(CAMERA);
    hand = TunnelsPlayerHand::Current();
    tension = THTunnelsManager::Current();
    if (!hub || !player || !camera || !hand || !tension) {
      ADD_FAILURE() << "the tunnels lack one of their pieces";
      return false;
    }
    tension->SetEnabled(false);
    look = player->GetComponent<CameraLook>();
    controller = player->GetComponent<CharacterController>();
    Run(2.5f);  // past the opening fade
    return look && controller;
  }

  void PutPlayer(const glm::vec3& at) {
    controller->SetEnabled(false);
    player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
    controller->SetEnabled(true);
    Frames(1);
  }

  // Turns the view to a point and uses the hand there, as the "Interact" button does.
  void UseAt(const glm::vec3& point) {
    const glm::vec3 eye = camera->transform().position();
    const Transform* rig = look->transform().parent();
    const glm::vec3 d = rig ? glm::inverse(rig->rotation()) * (point - eye) : point - eye;
    look->rotationX = glm::degrees(std::atan2(d.x, d.z));
    look->rotationY = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    look->UpdateTransformRotations();
    hand->UpdateInteraction(camera->transform().forward());
    Frames(1);
  }

  // Takes a scene item by putting it a metre in front of the player and using it.
  void Take(const std::string& path) {
    GameObject* item = scene().Find(path, true);
    ASSERT_NE(item, nullptr) << path;
    const glm::vec3 at = player->transform().position() + glm::vec3(0, 1.2f, -1);
    item->transform().SetPosition(at);
    Frames(1);
    UseAt(at + glm::vec3(0, 0.02f, 0));
    ASSERT_FALSE(item->activeSelf()) << path << " was not taken";
  }

  std::string Hint() const {
    const HintView* view = hub->hintView.Get();
    return view && view->hintView && view->hintView->activeSelf() ? view->GetText() : "";
  }
  static std::string Text(const char* key) { return *LocalizationManager::Instance->GetLocalizedText(key); }

  InputSystem input;
  PhysicsSystem physics;
  NavSystem nav;
  AnimationSystem animation;
  AudioSystem audio;
  GenericManager* hub = nullptr;
  GameObject *player = nullptr, *camera = nullptr;
  TunnelsPlayerHand* hand = nullptr;
  THTunnelsManager* tension = nullptr;
  CameraLook* look = nullptr;
  CharacterController* controller = nullptr;
};

}  // namespace lurk
