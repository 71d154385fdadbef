#pragma once
// The real farm scene from the repository's content, loaded headless with the systems the
// program runs, for its scenarios. Positions are world metres: the plan's cell (column c,
// row r) is at (c + 0.5, 0, -(r + 0.5)); the yard is the terrain around them.
#include <string>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/core/tests/GameTestSupport.h"

namespace lurk {

class FarmTest : public GameTest {
 protected:
  FarmTest() : input(false), audio(nullptr) {
    engine->AddSystem(&input, -100);
    engine->AddSystem(&animation);
    engine->AddSystem(&audio);
  }
  ~FarmTest() override { engine.reset(); }

  bool Load() {
    std::string error;
    if (!SceneManager::LoadNow("farm", error)) {
      ADD_FAILURE() << error;
      return false;
    }
    Frames(2);
    hub = GenericManager::Instance.Get();
    player = scene().Find("Player Rig/Player");
    controller = player ? player->GetComponent<CharacterController>() : nullptr;
    return hub && player && controller;
  }
  template <class T>
  T* On(const std::string& path) {
    GameObject* o = scene().Find(path, true);
    EXPECT_TRUE(o) << path;
    return o ? o->GetComponent<T>() : nullptr;
  }
  void PutPlayer(const glm::vec3& at) {
    controller->SetEnabled(false);
    player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
    controller->SetEnabled(true);
  }
  std::string Hint() const {
    const HintView* view = hub ? hub->hintView.Get() : nullptr;
    return view ? view->GetText() : "";
  }

  InputSystem input;
  PhysicsSystem physics;
  NavSystem nav;
  AnimationSystem animation;
  AudioSystem audio;
  GenericManager* hub = nullptr;
  GameObject* player = nullptr;
  CharacterController* controller = nullptr;
};

}  // namespace lurk
