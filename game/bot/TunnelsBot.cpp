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
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/items/Lighter.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/monster/THTunnelsManager.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
constexpr float TUNNELS_BOT_UPPER = 8;
constexpr const char* TUNNELS_BOT_PLACES = "Tunnels/Placements/";
constexpr float TUNNELS_BOT_VIEW_HALF_ANGLE = 35;  // degrees either side of the view's centre
constexpr float TUNNELS_BOT_SIGHT_LIT = 15;        // metres seen with the tunnel lights on
constexpr float TUNNELS_BOT_SIGHT_LIGHTER = 6;     // by the lighter's flame
constexpr float TUNNELS_BOT_SIGHT_DARK = 4;        // in the dark
constexpr float TUNNELS_BOT_LOOK_ROUND = 4;        // seconds of one turn round at a room's point
constexpr float TUNNELS_BOT_SEARCH_CHECK = 4;      // seconds between two checks that it moves on
constexpr float TUNNELS_BOT_MONSTER_CHEST = 1.2f;
constexpr float TUNNELS_BOT_HEARING = 10;          // metres within which the monster's steps are heard
constexpr float TUNNELS_BOT_FLAME_AFTER = 20;      // seconds the flame burns on after a sign of the monster

// The points of the rooms where a person would stand and look round (the platform, the track and the
// landings hold nothing to find), on both floors (the upper one at 9 m), with what closes each room off
// until the run opens it: a locked door, the bars (sawn in step 5).
struct TunnelsBotRoomPoint {
  glm::vec3 at;
  const char* lockedDoor;
  int fromStep;
};
const TunnelsBotRoomPoint TUNNELS_BOT_ROOM_POINTS[] = {
    {{38.5f, 0, -19.5f}, nullptr, 0},  // pump room
    {{40.5f, 0, -13.5f}, nullptr, 0}, {{30.5f, 0, -13.5f}, nullptr, 0},  // service corridor
    {{20.5f, 0, -13.5f}, nullptr, 0}, {{12.5f, 0, -13.5f}, nullptr, 0},
    {{15.5f, 0, -17.5f}, nullptr, 0}, {{15.5f, 0, -23.5f}, nullptr, 0}, {{15.5f, 0, -29.5f}, nullptr, 0},  // flooded stretch
    {{27.5f, 0, -7.5f}, "Workshop Door", 0},
    {{15.5f, 0, -35.5f}, nullptr, 6},   // valve room
    {{32.5f, 9, -6.5f}, nullptr, 0},    // control room
    {{34.5f, 9, -13.5f}, nullptr, 0},   // upper corridor
    {{32.5f, 9, -18.5f}, "Office Door", 0},
};
constexpr size_t TUNNELS_BOT_ROOM_POINT_COUNT = sizeof(TUNNELS_BOT_ROOM_POINTS) / sizeof(TUNNELS_BOT_ROOM_POINTS[0]);
// What it looks for.
const char* const TUNNELS_BOT_ITEMS[] = {"Items/Lighter", "Items/Key Workshop", "Items/Saw", "Tunnels/Placements/Valve",
                                         "Tunnels/Placements/Key Office", "Items/Oil"};

// Clear from the eye to the point, but for the object itself.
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
// On the floor of the feet and opened by the run so far.
bool TunnelsBotOpen(const TunnelsBotRoomPoint& room, int step, const glm::vec3& feet) {
  if (std::fabs(room.at.y - feet.y) > 2 || step < room.fromStep) return false;
  const MovableDoor* door = room.lockedDoor ? TunnelsBotDoor(room.lockedDoor) : nullptr;
  return !door || !door->Locked();
}
}  // namespace

glm::vec3 TunnelsBot::Feet() const { return _legs.Feet(); }

glm::vec3 TunnelsBot::Head() const { return _legs.Head(); }

glm::vec3 TunnelsBot::At(const char* path) const {
  const GameObject* object = TunnelsBotFind(path);
  return object ? object->transform().position() : Feet();
}

void TunnelsBot::Press(const std::string& button) { _legs.Press(button); }

void TunnelsBot::Hold(const std::string& button, bool down) { _legs.Hold(button, down); }

void TunnelsBot::Move(float forward) { _legs.Move(forward); }

bool TunnelsBot::Aim(const glm::vec3& point) { return _legs.Aim(point); }

void TunnelsBot::TurnTowards(const glm::vec3& target, bool pitch) { _legs.TurnTowards(target, pitch); }

bool TunnelsBot::UseAt(const glm::vec3& point, float minimumGap) {
  if (!_legs.UseAt(point, minimumGap)) return false;
  ++_uses;
  return true;
}

bool TunnelsBot::Wait(float seconds) {
  Move(0);
  return Time::time() - _stepSince >= seconds;
}

bool TunnelsBot::WalkTo(const glm::vec3& target, float within) { return _legs.WalkTo(target, within); }

bool TunnelsBot::OpenDoor(const char* name, const glm::vec3& standAt) {
  // A shut door is a wall to the navigation mesh: it is opened from where it is used.
  MovableDoor* door = TunnelsBotDoor(name);
  if (!door || (!door->Locked() && door->currentState != MovableDoor::State::CLOSED)) return true;
  if (WalkTo(standAt, 0.35f)) UseAt(door->transform().position(), 1.2f);
  return false;
}

bool TunnelsBot::NeedsLight() const {
  const THTunnelsManager* tension = THTunnelsManager::Current();
  return tension && !tension->IsLightEnabled();
}

void TunnelsBot::Next(const char* doing) {
  ++_step;
  _doing = doing;
  _stepSince = Time::time();
  _uses = 0;
  _legs.ForgetPath();
}

void TunnelsBot::Start() {
  _stepSince = Time::time();
  _searched.assign(TUNNELS_BOT_ROOM_POINT_COUNT, false);
}

float TunnelsBot::SightRange() const {
  if (!NeedsLight()) return TUNNELS_BOT_SIGHT_LIT;
  const TunnelsPlayerHand* hand = TunnelsPlayerHand::Current();
  const Lighter* lighter = hand ? hand->lighterObj.Get() : nullptr;
  return lighter && lighter->IsLit() ? TUNNELS_BOT_SIGHT_LIGHTER : TUNNELS_BOT_SIGHT_DARK;
}

// What the camera shows and what can be heard: the items in view, the monster in view or near.
void TunnelsBot::LookAround() {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 forward = camera->transform().forward();
  const float range = SightRange();
  for (const char* path : TUNNELS_BOT_ITEMS) {
    const GameObject* item = TunnelsBotFind(path);
    if (!item || !item->activeInHierarchy() ||
        std::any_of(_seen.begin(), _seen.end(), [&](const auto& s) { return s.first == path; }))
      continue;
    // Its middle, not its origin, which lies on the surface it rests on.
    const Collider* shape = item->GetComponentInChildren<Collider>();
    const glm::vec3 at = shape ? shape->bounds().center() : item->transform().position();
    if (BotLegs::InSight(eye, forward, at, range, TUNNELS_BOT_VIEW_HALF_ANGLE, item->transform())) _seen.emplace_back(path, item->transform().position());
  }
  const GenericManager* hub = GenericManager::Instance.Get();
  if (!hub) return;
  for (DuzadArizevBase* monster : hub->gameObject().scene().FindObjectsOfType<DuzadArizevBase>()) {
    if (!monster->gameObject().activeInHierarchy()) continue;
    const glm::vec3 feet = monster->transform().position();
    // Its size shows it further than an item in the same light.
    if (BotLegs::InSight(eye, forward, feet + glm::vec3(0, TUNNELS_BOT_MONSTER_CHEST, 0), range * 1.5f,
                         TUNNELS_BOT_VIEW_HALF_ANGLE, monster->transform())) {
      _monsterSeen = Time::time();
    }
    if (BotLegs::Flat(feet, Feet()) < TUNNELS_BOT_HEARING && std::fabs(feet.y - Feet().y) < 3) _monsterHeard = Time::time();
  }
}

// The walking length of the way to a point: along the mesh where it has a way, else straight.
float TunnelsBot::WayLength(const glm::vec3& to) const {
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationHit from, end;
  NavigationPath path;
  if (!nav || !nav->SamplePosition(Feet(), 2, NavigationQuery::ALL_AREAS, from) ||
      !nav->SamplePosition(to, 2, NavigationQuery::ALL_AREAS, end) ||
      !nav->CalculatePath(from.position, end.position, NavigationQuery::ALL_AREAS, path) || path.corners.empty() ||
      glm::length(path.corners.back() - end.position) > 1)
    return glm::length(to - Feet());
  float length = 0;
  glm::vec3 last = Feet();
  for (const glm::vec3& corner : path.corners) {
    length += glm::length(corner - last);
    last = corner;
  }
  return length;
}

// Takes the item once it has been seen; searches for it until then. True once it is gone.
bool TunnelsBot::Take(const std::string& path) {
  if (TunnelsBotGone(path)) {
    _searchPoint = -1;
    return true;
  }
  const auto seen = std::find_if(_seen.begin(), _seen.end(), [&](const auto& s) { return s.first == path; });
  if (seen == _seen.end()) {
    Search();
  } else {
    _doing = "taking " + path.substr(path.rfind('/') + 1);
    if (WalkTo(seen->second, 1.3f)) UseAt(seen->second + glm::vec3(0, 0.02f, 0));
  }
  return false;
}

// To the nearest point of a room it can reach and has not looked round at; there it turns round
// once. When every reachable point has been looked at, it begins again.
void TunnelsBot::Search() {
  if (_searchPoint < 0) {
    float best = 1e9f;
    for (int pass = 0; pass < 2 && _searchPoint < 0; ++pass) {
      for (size_t i = 0; i < TUNNELS_BOT_ROOM_POINT_COUNT; ++i) {
        if (_searched[i] || !TunnelsBotOpen(TUNNELS_BOT_ROOM_POINTS[i], _step, Feet())) continue;
        const float length = WayLength(TUNNELS_BOT_ROOM_POINTS[i].at);
        if (length < best) {
          best = length;
          _searchPoint = static_cast<int>(i);
        }
      }
      if (_searchPoint < 0) _searched.assign(TUNNELS_BOT_ROOM_POINT_COUNT, false);
    }
    _lookRoundSince = -1;
    _searchCheckSince = Time::time();
    _searchCheckAt = Feet();
    if (_searchPoint < 0) {
      Move(0);
      return;
    }
  }
  const glm::vec3 point = TUNNELS_BOT_ROOM_POINTS[_searchPoint].at;
  _doing = "searching";
  if (_lookRoundSince < 0) {
    if (WalkTo(point, 1.0f)) {
      _lookRoundSince = Time::time();
    } else if (Time::time() - _searchCheckSince > TUNNELS_BOT_SEARCH_CHECK) {
      // Held (a door's leaf, a shut door it cannot see): that room waits for the next round.
      if (glm::length(Feet() - _searchCheckAt) < 0.5f) {
        _searched[_searchPoint] = true;
        _searchPoint = -1;
      }
      _searchCheckSince = Time::time();
      _searchCheckAt = Feet();
    }
    return;
  }
  Move(0);
  const float turned = (Time::time() - _lookRoundSince) / TUNNELS_BOT_LOOK_ROUND;
  const Camera* camera = Camera::main();
  if (turned >= 1 || !camera) {
    _searched[_searchPoint] = true;
    _searchPoint = -1;
    return;
  }
  // Ahead and a little down (tables, crates, the floor), a step further round each frame.
  const float yaw = BotLegs::Yaw(camera->transform().forward()) + 25;
  TurnTowards(Head() + glm::vec3(std::sin(glm::radians(yaw)), -0.35f, std::cos(glm::radians(yaw))), true);
}

// The flame burns while the tunnel lights are out and for a while after any sign of the monster
// (seen, heard, or the lamps flickering out as they do when it comes): it lights the way, the
// monster leaves only a player who has a light, and a lit lighter when it comes keeps it further
// off. In the light and with the monster long gone it would only burn the gas, which lasts less
// than a run.
void TunnelsBot::TendLighter() {
  const TunnelsPlayerHand* hand = TunnelsPlayerHand::Current();
  const Lighter* lighter = hand ? hand->lighterObj.Get() : nullptr;
  const LighterBatteryIndicator* gauge = hand ? hand->lighterBatteryIndicator.Get() : nullptr;
  const float now = Time::time();
  if (!lighter || !gauge || !TunnelsBotGone("Items/Lighter") || now - _lastFlick < 0.5f) return;
  if (!NeedsLight() && Shader::GetGlobalFloat(Shader::EMISSION_MULT) < 0.5f) _lampsFlickered = now;
  const bool about = now - std::max({_monsterSeen, _monsterHeard, _lampsFlickered}) < TUNNELS_BOT_FLAME_AFTER;
  const bool want = (NeedsLight() || about) && gauge->currentLevel > 0;
  if (lighter->IsLit() == want) return;
  Press("Use");
  _lastFlick = now;
}

// By the body's own state: a press while it moves between the two is not taken.
void TunnelsBot::SetCrouched(bool crouched) {
  if (!crouched && !_crouched) return;
  _crouched = crouched;
  SimplePlayerMovement* movement = PlayerRig::Movement();
  const Crouch* body = movement ? movement->gameObject().GetComponent<Crouch>() : nullptr;
  if (!body || body->animating() || body->ActuallyCrouched() == crouched) return;
  Press("Crouch");
}

// Crouched it walks without a sound the monster hears: so it goes on while the monster is near.
void TunnelsBot::Quieten() {
  const float now = Time::time();
  const TunnelsPlayerHand* hand = TunnelsPlayerHand::Current();
  const ElevatorSwitch* ride = hand ? hand->elevatorSwitch.Get() : nullptr;
  // Not before it is awake, in the cabin, or on the way into the train.
  const bool free = _step >= 1 && _step != 9 && _step < 16 && !(ride && ride->Animating());
  const bool near = now - _monsterHeard < 2 || now - _monsterSeen < 4;
  SetCrouched(free && near);
}

void TunnelsBot::Update() {
  _legs.ReleasePresses();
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
  LookAround();
  Quieten();
  TendLighter();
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
      if (Take("Items/Lighter")) Next("the workshop's key");
      break;
    }
    case 2:
      if (!OpenDoor("Pump Room Door", glm::vec3(38.5f, 0, -17.3f))) break;
      if (Take("Items/Key Workshop")) Next("the workshop");
      break;
    case 3:
      if (OpenDoor("Workshop Door", glm::vec3(27.5f, 0, -13.4f))) Next("the saw");
      break;
    case 4:
      if (Take("Items/Saw")) Next("the bars");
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
      if (Take(places + "Valve")) Next("the office's key");
      break;
    case 7:
      if (Take(places + "Key Office")) Next("the elevator");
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
      if (Take("Items/Oil")) Next("back to the cabin");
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
