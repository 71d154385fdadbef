#pragma once
// A level hub, a physics world, scripted input and the first player's rig from its prefab,
// standing on a floor at the origin and facing +Z. Tests add the geometry they need.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/tests/HubFixture.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerMovement.h"
#include "game/player/RunLoader.h"
#include "game/player/VirtualJoystick.h"

namespace lurk {

class PlayerTest : public HubTest {
 protected:
  // devices: the input also reads SDL's devices (a virtual game controller in a test).
  explicit PlayerTest(bool devices = false) : input(devices) {
    Input::state().Reset();
    Input::state().SetScreenSize(1920, 1080);
    engine->AddSystem(&input);
  }

  ~PlayerTest() override { CloseWorld(); }

  // A fresh engine and world, for tables of cases that each need a new level.
  void Restart() {
    CloseWorld();
    Input::state().SetScreenSize(1920, 1080);
    engine = std::make_unique<Engine>();
    physics = std::make_unique<PhysicsSystem>();
    engine->AddSystem(&input);
  }

  GameObject* Box(const std::string& name, const glm::vec3& center, const glm::vec3& size, bool trigger = false) {
    GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
  }

  // The hub, a floor and the rig; call before the first frame.
  void BuildLevel(bool handheld = false) {
    DeviceInfo::Current().SetDeviceType(handheld ? DeviceType::Handheld : DeviceType::Desktop);
    hub = BuildHub();
    Box("Floor", {0, -0.5f, 0}, {400, 1, 400});
    std::string error;
    rig = InstantiatePrefab("player", nullptr, error);
    ASSERT_NE(rig, nullptr) << error;
    body = scene().Find("Player Rig/Player");
    ASSERT_NE(body, nullptr);
    controller = body->GetComponent<CharacterController>();
    movement = body->GetComponent<PlayerMovement>();
    look = body->GetComponent<CameraLook>();
    crouch = body->GetComponent<Crouch>();
    runLoader = scene().Find("Player Rig/Touch Controls/Run Meter")->GetComponent<RunLoader>();
    joystick = scene().Find("Player Rig/Touch Controls/Joystick")->GetComponent<VirtualJoystick>();
    hub->characterController = controller;
    hub->playerController = movement;
    hub->camLook = look;
    hub->cam = scene().Find("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera")->GetComponent<Camera>();
  }

  void Script(const std::string& text) {
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(text, "script", Input::state().bindings(), timeline, error)) << error;
    input.SetTimeline(std::move(timeline));
  }

  glm::vec3 Position() const { return body->transform().position(); }
  float Planar(const glm::vec3& a, const glm::vec3& b) const { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
  PlayerStatus Status() const { return hub->CurrentPlayerStatus; }

  // Tears the level down: the engine and its scene first, then the physics world.
  void CloseWorld() {
    engine->RemoveSystem(&input);
    engine.reset();
    physics.reset();
    Input::state().Reset();
  }

  std::unique_ptr<PhysicsSystem> physics = std::make_unique<PhysicsSystem>();
  InputSystem input;
  GenericManager* hub = nullptr;
  GameObject* rig = nullptr;
  GameObject* body = nullptr;
  CharacterController* controller = nullptr;
  PlayerMovement* movement = nullptr;
  CameraLook* look = nullptr;
  Crouch* crouch = nullptr;
  RunLoader* runLoader = nullptr;
  VirtualJoystick* joystick = nullptr;
};

}  // namespace lurk
