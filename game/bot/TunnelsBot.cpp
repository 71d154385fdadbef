#include "game/bot/TunnelsBot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/items/Lighter.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/THTunnelsManager.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
constexpr float TUNNELS_BOT_DEGREES_PER_PIXEL = 0.45f;
constexpr float TUNNELS_BOT_TURN_GAIN = 0.3f;
constexpr float TUNNELS_BOT_WALK_ANGLE = 30;
constexpr float TUNNELS_BOT_CORNER_REACHED = 0.3f;
constexpr float TUNNELS_BOT_AIM_ANGLE = 1.5f;
constexpr float TUNNELS_BOT_REPATH = 0.5f;
constexpr float TUNNELS_BOT_UPPER = 8;
constexpr const char* TUNNELS_BOT_PLACES = "Tunnels/Placements/";

float TunnelsBotYaw(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
float TunnelsBotSigned(float degrees) { return std::remainder(degrees, 360.0f); }
float TunnelsBotFlat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

GameObject* TunnelsBotFind(const std::string& path) {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? hub->gameObject().scene().Find(path, true) : nullptr;
}

bool TunnelsBotGone(const std::string& path) {
  const GameObject* item = TunnelsBotFind(path);
  return !item || !item->activeInHierarchy();
}

MovableDoor* TunnelsBotDoor(const std::string& name) {
  GameObject* panel = TunnelsBotFind(std::string(TUNNELS_BOT_PLACES) + name + "/Leaf/Panel");
  return panel ? panel->GetComponent<MovableDoor>() : nullptr;
}
}  // namespace

glm::vec3 TunnelsBot::Feet() const {
  const GenericManager* hub = GenericManager::Instance.Get();
  const CharacterController* body = hub ? hub->characterController.Get() : nullptr;
  return body ? body->transform().position() : glm::vec3(0);
}

glm::vec3 TunnelsBot::Head() const {
  const Camera* camera = Camera::main();
  return camera ? camera->transform().position() : Feet() + glm::vec3(0, 1.65f, 0);
}

glm::vec3 TunnelsBot::At(const char* path) const {
  const GameObject* object = TunnelsBotFind(path);
  return object ? object->transform().position() : Feet();
}

void TunnelsBot::Press(const std::string& button) {
  InputEvent down;
  down.type = InputEvent::Type::ButtonDown;
  down.name = button;
  InputSystem::Post(down);
  _releases.push_back(button);
}

void TunnelsBot::Hold(const std::string& button, bool down) {
  if (_holding == down) return;
  _holding = down;
  InputEvent e;
  e.type = down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
  e.name = button;
  InputSystem::Post(e);
}

void TunnelsBot::Move(float forward) {
  InputEvent axis;
  axis.type = InputEvent::Type::Axis;
  axis.name = "Vertical";
  axis.value = forward;
  InputSystem::Post(axis);
  axis.name = "Horizontal";
  axis.value = 0;
  InputSystem::Post(axis);
}

void TunnelsBot::TurnTowards(const glm::vec3& target, bool pitch) {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 forward = camera->transform().forward();
  const glm::vec3 to = target - Head();
  InputEvent look;
  look.type = InputEvent::Type::MouseMove;
  look.x = TunnelsBotSigned(TunnelsBotYaw(to) - TunnelsBotYaw(forward)) * TUNNELS_BOT_TURN_GAIN / TUNNELS_BOT_DEGREES_PER_PIXEL;
  const float wanted = pitch ? glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z)))) : 0.0f;
  const float current = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
  look.y = (wanted - current) * TUNNELS_BOT_TURN_GAIN / TUNNELS_BOT_DEGREES_PER_PIXEL;
  if (std::fabs(look.x) > 0.01f || std::fabs(look.y) > 0.01f) InputSystem::Post(look);
}

bool TunnelsBot::Aim(const glm::vec3& point) {
  TurnTowards(point, true);
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const glm::vec3 to = glm::normalize(point - Head());
  return glm::degrees(std::acos(std::clamp(glm::dot(to, camera->transform().forward()), -1.0f, 1.0f))) <
         TUNNELS_BOT_AIM_ANGLE;
}

bool TunnelsBot::UseAt(const glm::vec3& point, float minimumGap) {
  Move(0);
  if (!Aim(point) || Time::time() - _lastUse < minimumGap) return false;
  Press("Interact");
  _lastUse = Time::time();
  ++_uses;
  return true;
}

bool TunnelsBot::Wait(float seconds) {
  Move(0);
  return Time::time() - _stepSince >= seconds;
}

bool TunnelsBot::WalkTo(const glm::vec3& target, float within) {
  const glm::vec3 feet = Feet();
  if (TunnelsBotFlat(feet, target) < within && std::fabs(feet.y - target.y) < 2) {
    Move(0);
    return true;
  }
  const NavigationQuery* nav = NavigationQuery::Current();
  if (nav && (Time::time() >= _nextPath || glm::length(_pathTarget - target) > 0.01f)) {
    _nextPath = Time::time() + TUNNELS_BOT_REPATH;
    _pathTarget = target;
    NavigationPath path;
    NavigationHit from, to;
    _path.clear();
    _corner = 0;
    if (nav->SamplePosition(feet, 2, NavigationQuery::ALL_AREAS, from) &&
        nav->SamplePosition(target, 2, NavigationQuery::ALL_AREAS, to) &&
        nav->CalculatePath(from.position, to.position, NavigationQuery::ALL_AREAS, path))
      _path = path.corners;
    _path.push_back(target);
  }
  while (_corner + 1 < _path.size() && TunnelsBotFlat(feet, _path[_corner]) < TUNNELS_BOT_CORNER_REACHED) ++_corner;
  const glm::vec3 next = _path.empty() ? target : _path[_corner];
  TurnTowards(glm::vec3(next.x, Head().y, next.z), false);
  const Camera* camera = Camera::main();
  const float off = camera ? std::fabs(TunnelsBotSigned(TunnelsBotYaw(next - feet) - TunnelsBotYaw(camera->transform().forward()))) : 0;
  Move(off < TUNNELS_BOT_WALK_ANGLE ? std::min(1.0f, 0.3f + TunnelsBotFlat(feet, target)) : 0);
  // A shut door in the way is opened.
  RaycastHit hit;
  if (camera && Time::time() - _lastUse > 1.5f &&
      Physics::Raycast(Head(), camera->transform().forward(), hit, 1.2f, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore) &&
      hit.gameObject() && hit.gameObject()->CompareTag("Door")) {
    const MovableDoor* door = hit.gameObject()->GetComponentInParent<MovableDoor>();
    if (door && door->currentState == MovableDoor::State::CLOSED && !door->Locked()) {
      Press("Interact");
      _lastUse = Time::time();
    }
  }
  return false;
}

bool TunnelsBot::OpenDoor(const char* name, const glm::vec3& standAt) {
  // A shut door is a wall to the navigation mesh: it is opened from where it is used.
  MovableDoor* door = TunnelsBotDoor(name);
  if (!door || (!door->Locked() && door->currentState != MovableDoor::State::CLOSED)) return true;
  if (WalkTo(standAt, 0.35f)) UseAt(door->transform().position(), 1.2f);
  return false;
}

bool TunnelsBot::NeedsLight() {
  const THTunnelsManager* tension = THTunnelsManager::Current();
  return tension && !tension->IsLightEnabled();
}

void TunnelsBot::Next(const char* doing) {
  ++_step;
  _doing = doing;
  _stepSince = Time::time();
  _uses = 0;
  _path.clear();
}

void TunnelsBot::Start() { _stepSince = Time::time(); }

void TunnelsBot::Update() {
  for (const std::string& button : _releases) {
    InputEvent up;
    up.type = InputEvent::Type::ButtonUp;
    up.name = button;
    InputSystem::Post(up);
  }
  _releases.clear();
  const GenericManager* hub = GenericManager::Instance.Get();
  TunnelsPlayerHand* hand = TunnelsPlayerHand::Current();
  THTunnelsManager* tension = THTunnelsManager::Current();
  if (!hub || !hand || hub->PlayerAlreadyWon) return;
  if (hub->CurrentPlayerStatus == PlayerStatus::DEAD) {
    Move(0);
    Hold("Interact", false);
    return;
  }
  const std::string places = TUNNELS_BOT_PLACES;
  // In the dark where the lights are needed: to this floor's lever first.
  const bool up = Feet().y > TUNNELS_BOT_UPPER;
  // Never while the cabin moves: it would leave without the bot, or shut it in the shaft.
  const ElevatorSwitch* ride = hand->elevatorSwitch.Get();
  if ((_step == 8 || _step == 10 || _step == 13) && NeedsLight() && !(ride && ride->Animating())) _lighting = true;
  if (_lighting) {
    _doing = "the lever";
    if (!NeedsLight()) {
      _lighting = false;
    } else if (WalkTo(up ? glm::vec3(35.3f, TUNNELS_BOT_UPPER + 1, -7.5f) : glm::vec3(41.3f, 0, -18.5f), 0.35f)) {
      UseAt(At(up ? "Tunnels/Placements/Lever 2/Pull" : "Tunnels/Placements/Lever 1/Pull"), 3);
    }
    return;
  }
  switch (_step) {
    case 0:
      if (Wait(2.5f)) Next("the lighter");
      break;
    case 1: {
      const std::string lighter = "Items/Lighter";
      if (TunnelsBotGone(lighter)) {
        Press("Use");
        Next("the workshop's key");
      } else if (WalkTo(At(lighter.c_str()), 1.4f)) {
        UseAt(At(lighter.c_str()) + glm::vec3(0, 0.02f, 0));
      }
      break;
    }
    case 2:
      if (!OpenDoor("Pump Room Door", glm::vec3(38.5f, 0, -17.3f))) break;
      if (TunnelsBotGone("Items/Key Workshop")) Next("the workshop");
      else if (WalkTo(At("Items/Key Workshop"), 1.4f)) UseAt(At("Items/Key Workshop") + glm::vec3(0, 0.02f, 0));
      break;
    case 3:
      if (OpenDoor("Workshop Door", glm::vec3(27.5f, 0, -13.4f))) Next("the saw");
      break;
    case 4:
      if (TunnelsBotGone("Items/Saw")) Next("the bars");
      else if (WalkTo(At("Items/Saw"), 1.4f)) UseAt(At("Items/Saw") + glm::vec3(0, 0.02f, 0));
      break;
    case 5: {
      const BarCutter* cutter = hand->barCutter.Get();
      if (!cutter || cutter->Cut()) {
        Hold("Interact", false);
        Press("Crouch");
        Next("the valve");
      } else if (WalkTo(glm::vec3(15.5f, 0, -30.7f), 0.25f) && Aim(glm::vec3(15.5f, 1.4f, -32.5f))) {
        Hold("Interact", true);
      }
      break;
    }
    case 6:
      if (TunnelsBotGone(places + "Valve")) Next("the office's key");
      else if (WalkTo(At((places + "Valve").c_str()), 1.2f)) UseAt(At((places + "Valve").c_str()) + glm::vec3(0, 0.02f, 0));
      break;
    case 7:
      if (TunnelsBotGone(places + "Key Office")) Next("the elevator");
      else if (WalkTo(At((places + "Key Office").c_str()), 1.2f)) UseAt(At((places + "Key Office").c_str()) + glm::vec3(0, 0.02f, 0));
      break;
    case 8: {
      const ElevatorSwitch* lift = hand->elevatorSwitch.Get();
      if (lift && lift->Animating()) Next("into the cabin");
      else if (WalkTo(glm::vec3(39.6f, 0, -13.4f), 0.35f)) UseAt(At("Elevator/Lower Call"), 1.5f);
      break;
    }
    case 9:
      if (Feet().y > TUNNELS_BOT_UPPER) Next("the telephone");
      else if (Time::time() - _stepSince > 25) { _step = 8; _doing = "the elevator"; }
      else if (Time::time() - _stepSince > 1.4f) WalkTo(glm::vec3(40.5f, 0, -9.6f), 0.2f);
      else Move(0);
      break;
    case 10:
      if (hand->PhoneUsed()) Next("the office");
      else if (WalkTo(glm::vec3(32.5f, TUNNELS_BOT_UPPER + 1, -5.6f), 0.35f) && !NeedsLight())
        UseAt(At("Tunnels/Placements/Telephone/Case"), 1.0f);
      break;
    case 11:
      if (OpenDoor("Office Door", glm::vec3(32.5f, TUNNELS_BOT_UPPER + 1, -13.4f))) Next("the oil");
      break;
    case 12:
      if (TunnelsBotGone("Items/Oil")) Next("back to the cabin");
      else if (WalkTo(At("Items/Oil"), 1.4f)) UseAt(At("Items/Oil") + glm::vec3(0, 0.02f, 0));
      break;
    case 13: {
      const ElevatorSwitch* lift = hand->elevatorSwitch.Get();
      if (Feet().y < 1) Next("the end door");
      else if (WalkTo(glm::vec3(40.5f, TUNNELS_BOT_UPPER + 1, -9.8f), 0.25f) && lift && !lift->Animating() && !NeedsLight())
        UseAt(At("Elevator/Cabin/Inside Button"), 3);
      else if (NeedsLight()) Move(0);
      break;
    }
    case 14:
      if (hand->IsDone()) Next("the platform");
      else if (WalkTo(glm::vec3(11.6f, 0, -13.5f), 0.35f)) UseAt(At("Tunnels/Placements/End Door/Leaf/Valve Hub"), 0.8f);
      break;
    case 15:
      if (tension && tension->TrainArrived && Time::time() - _stepSince > 3.5f) Next("the train");
      else if (Time::time() - _stepSince > 3.5f) WalkTo(glm::vec3(6.5f, 0, -18), 0.4f);
      else Move(0);
      break;
    default:
      WalkTo(glm::vec3(4.4f, 0, -18), 0.15f);
      break;
  }
}

}  // namespace lurk
