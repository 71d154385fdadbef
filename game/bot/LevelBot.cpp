#include "game/bot/LevelBot.h"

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
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/death/DeathAnimation.h"
#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/levels/LightController.h"
#include "game/levels/LevelBuilder.h"
#include "game/monster/Badass.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/EnemyOpenCabinetTrigger.h"
#include "game/world/Computer.h"
#include "game/world/Drawer.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {

// How a person's mouse turns the view: degrees per pixel at the default sensitivity. The bot
// corrects what it sees each frame, so this only needs to be about right.
constexpr float BOT_DEGREES_PER_PIXEL = 0.45f;
constexpr float BOT_TURN_GAIN = 0.25f;       // share of the remaining turn asked each frame
constexpr float BOT_WALK_ANGLE = 35;         // walks only while the corner is this close ahead
constexpr float BOT_CORNER_REACHED = 0.45f;  // metres
constexpr float BOT_LEG_REACHED = 0.6f;
constexpr float BOT_VIEW_HALF_ANGLE = 50;    // degrees either side of the view's centre
constexpr float BOT_VIEW_DISTANCE = 14;
constexpr float BOT_REACH = 1.3f;            // takes an item from this close (horizontally)
// Opens a drawer or a cabinet from this close: what lies inside shows only to an eye over it.
constexpr float BOT_OPEN_REACH = 0.9f;
constexpr float BOT_LOOK_PERIOD = 0.2f;
constexpr float BOT_SCAN_TIME = 3.0f;        // a slow turn round in each room
constexpr float BOT_START_DELAY = 2.0f;      // waking up
constexpr float BOT_ROOM_REACHED = 1.5f;
constexpr int BOT_MAX_TRIES = 6;
constexpr int BOT_MAX_DOOR_TRIES = 7;
constexpr float BOT_SIDESTEP = 0.6f;  // seconds of stepping back and aside before a door is tried again
constexpr float BOT_DOOR_CLEAR = 1.25f;  // metres from a doorway's middle, clear of a leaf's swing
constexpr float BOT_UNTIL_NEW_KEY = 1e9f;  // a locked door waits for a new key, not for the time  // metres from a doorway's middle to the middle of a double door's leaf
constexpr float BOT_BLOCKED_TIME = 30;       // a room or door that did not let it through waits this long
constexpr float BOT_DOORWAY_HEIGHT = 1.1f;
constexpr float BOT_DOOR_REACH = 3.0f;
constexpr float BOT_AIM_TIME = 2.0f;
constexpr float BOT_DOOR_SWING = 1.5f;
constexpr float BOT_STUCK_TIME = 1.5f;       // seconds between two checks that it moves on
constexpr int BOT_MAX_STUCK = 3;
constexpr float BOT_BACK_OFF_TIME = 1.0f;    // seconds of stepping back and aside when held
constexpr int BOT_MAX_BACK_OFFS = 2;         // back-offs before the spot counts as blocked
constexpr float BOT_BLOCK_AHEAD = 1.0f;      // metres ahead of the body where a blocked spot is put
constexpr float BOT_PROGRESS = 0.4f;         // metres the way left must shrink by between two checks
constexpr float BOT_DEGREES = 57.29578f;
constexpr float BOT_STAND_SEARCH = 2.0f;
constexpr float BOT_TURN_TIME = 1.5f;
constexpr float BOT_STOREY_COST = 15;  // metres of walking each metre of height counts for
constexpr float BOT_MONSTER_CHEST = 1.2f;
constexpr float BOT_CREATURE_MIDDLE = 0.35f;  // the creature crawls
constexpr float BOT_MONSTER_VIEW = 20;
constexpr float BOT_FLEE_TIME = 8;     // seconds it keeps running before it looks back
constexpr float BOT_FLEE_REACH = 40;   // metres: the rooms it can reach soon
constexpr float BOT_FLEE_CLEARANCE = 5;  // metres a way to flee by keeps from the monster
constexpr float BOT_CHOICE_WAIT = 2;   // seconds before it looks for a goal again when there was none
constexpr float BOT_HEAR_DISTANCE = 9;  // metres: the monster's steps and breath through a wall
constexpr float BOT_HIDE_TIME = 30;     // seconds it keeps still after getting away
constexpr float BOT_USE_WAIT = 2.5f;    // seconds between two presses on the safe, the computer or an exit
constexpr float BOT_FIXTURE_REACH = 1.5f;
constexpr float BOT_FIXTURE_STAND = 1.0f;  // metres in front of a fixture where it stands
constexpr float BOT_FIXTURE_HEIGHT = 0.9f;  // metres from what it aims at down to the floor
constexpr float BOT_PRY_WAIT = 1.6f;    // a blow of the crowbar takes about this long
constexpr int BOT_MAX_PRY_TRIES = 12;
constexpr float BOT_LIGHT_PRESS_WAIT = 2;
constexpr float BOT_DRAWER_SLIDE = 0.8f;  // seconds a drawer takes to slide open
constexpr float BOT_SHELTER_REACH = 25;   // metres: a room further than this is no shelter from a flicker
constexpr int BOT_SHELTER_DOORS = 2;      // a room with more doorways than this takes too long to shut
constexpr float BOT_SHUT_FROM = 2.4f;     // metres from a doorway's middle from which a leaf is pushed shut
constexpr float BOT_SHUT_WAIT = 1.2f;     // seconds a leaf takes to swing shut
constexpr int BOT_MAX_SHUT_TRIES = 6;
// The longest it keeps still behind a shut door; the monster that the flicker foretold waits for the
// door to open, so it flickers again and again: after a wait this long it goes on and flickers are
// let be for as long again.
constexpr float BOT_SHELTER_TIME = 60;
constexpr float BOT_STEADY_TIME = 3;      // seconds the lights stay steady before it goes on
constexpr float BOT_FALSE_ALARM_TIME = 20;  // seconds of steady light after a warning before it goes on
constexpr float BOT_MONSTER_DELAY = 40;   // seconds from the lights going out to the monster's coming, at most
constexpr float BOT_RELEASE_AGAIN = 60;   // seconds after which a door is opened again when the lights stay out
constexpr float BOT_RELEASE_OPEN = 5;     // seconds the leaf stays open
constexpr float BOT_WAVE_TIME = 150;      // the longest it then waits for the lights to come back

const char* const BOT_FIXTURE_TAGS[] = {"Final Door", "Door Computer", "Safe Box", "Computer"};
const char* const CABINET_DOOR = "Cabinet Door";  // what it calls a cabinet's door among the things seen
const char* const FURNITURE = "Furniture";         // a desk, table, shelf or bed to look over
// The furniture that things lie on; drawers and cabinets are opened instead.
const char* const BOT_SURFACES[] = {"Desk", "Table", "Shelf", "Bed"};
constexpr float BOT_LOOK_OVER = 1.8f;   // metres from a piece of furniture from which it is looked over
constexpr float BOT_LOOK_TIME = 0.5f;   // seconds it looks at one
constexpr int BOT_STAND_SIDES = 8;      // directions round a thing where it tries to stand
constexpr float BOT_UNSTICK_RANGE = 1.6f;  // metres: a shut leaf this near may be what holds the body

// A place to look in or over rather than a thing to take.
bool BotIsSpot(const std::string& tag) { return tag == "Drawer" || tag == CABINET_DOOR || tag == FURNITURE; }

bool BotIsSurface(const std::string& name) {
  for (const char* kind : BOT_SURFACES) {
    const std::string prefix = std::string(kind) + " ";
    if (name.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// The middle of the first enabled collider of `object` or its parts that carries its tag.
bool BotAimPoint(const GameObject& object, glm::vec3& at) {
  for (const Collider* shape : object.GetComponentsInChildren<Collider>()) {
    if (!shape->enabled() || !shape->gameObject().CompareTag(object.tag)) continue;
    at = shape->bounds().center();
    return true;
  }
  return false;
}

float BotYaw(const glm::vec3& v) { return std::atan2(v.x, v.z) * BOT_DEGREES; }
float BotSigned(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}
glm::vec3 BotFlat(glm::vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

const std::vector<std::string>& LevelBot::WantedTags() {
  static const std::vector<std::string> tags = {"Flashlight", "Battery", "Key", "Paper", "Crow Bar", "Info Collector",
                                                "Security Card", "Drawer"};
  return tags;
}

// What a player who has been here before knows: the rooms and the doorways between them.
void LevelBot::Learn() {
  const NavigationQuery* nav = NavigationQuery::Current();
  for (LevelBuilder* builder : gameObject().scene().FindObjectsOfType<LevelBuilder>()) {
    const Transform& space = builder->transform();
    for (const LevelRoom& r : builder->geometry().rooms) {
      glm::vec3 centre = space.TransformPoint(glm::vec3((r.min.x + r.max.x) / 2, r.min.y, (r.min.z + r.max.z) / 2));
      NavigationHit hit;
      if (nav && nav->SamplePosition(centre, 3, NavigationQuery::ALL_AREAS, hit)) centre = hit.position;
      const glm::vec3 a = space.TransformPoint(r.min), b = space.TransformPoint(r.max);
      _rooms.push_back({r.name, centre, false, 0, glm::min(a, b), glm::max(a, b)});
    }
  }
  _graph.Build();
  LearnSpots();
  LookForFixtures(nullptr, glm::vec3(0));
}

// Where things may hide, as anyone who has been in the building knows: every drawer and cabinet
// door to open and every desk, table, shelf and bed to look over, each visited once.
void LevelBot::LearnSpots() {
  const NavigationQuery* nav = NavigationQuery::Current();
  if (!nav) return;
  const auto add = [&](GameObject& object, const std::string& tag, const glm::vec3& at) {
    glm::vec3 stand;
    if (StandFor(object, at, stand)) _seen.push_back({Handle<GameObject>(&object), tag, at, stand, 0, true, false});
  };
  const Scene& scene = gameObject().scene();
  for (Drawer* drawer : scene.FindObjectsOfType<Drawer>()) {
    const Collider* front = drawer->gameObject().GetComponent<Collider>();
    if (front) add(drawer->gameObject(), "Drawer", front->bounds().center());
  }
  for (const EnemyOpenCabinetTrigger* cabinet : scene.FindObjectsOfType<EnemyOpenCabinetTrigger>())
    for (const Handle<MovableDoor>& door : cabinet->doors)
      if (MovableDoor* leaf = door.Get())
        if (const Collider* panel = leaf->gameObject().GetComponent<Collider>()) add(leaf->gameObject(), CABINET_DOOR, panel->bounds().center());
  for (NavMeshSource* source : scene.FindObjectsOfType<NavMeshSource>()) {
    GameObject& piece = source->gameObject();
    if (!BotIsSurface(piece.name)) continue;
    AxisBox box;
    bool any = false;
    for (const Collider* shape : piece.GetComponentsInChildren<Collider>()) {
      if (shape->isTrigger()) continue;
      const AxisBox b = shape->bounds();
      box = any ? AxisBox{glm::min(box.min, b.min), glm::max(box.max, b.max)} : b;
      any = true;
    }
    if (any) add(piece, FURNITURE, box.center());
  }
}

// Where to stand to reach `at` on `object`: floor the mesh covers, near it, from where an eye sees
// it with nothing between (a shelf's back or a desk's side would take the hand's ray); the nearest
// floor when no side shows it.
bool LevelBot::StandFor(const GameObject& object, const glm::vec3& at, glm::vec3& stand) const {
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationHit hit;
  if (!nav || !nav->SamplePosition(at, BOT_STAND_SEARCH, NavigationQuery::ALL_AREAS, hit)) return false;
  stand = hit.position;
  float best = -1;
  for (int k = 0; k < BOT_STAND_SIDES; ++k) {
    const float angle = 6.2831853f * static_cast<float>(k) / BOT_STAND_SIDES;
    const glm::vec3 side(std::sin(angle), 0, std::cos(angle));
    for (const float distance : {0.6f, 0.9f}) {
      NavigationHit floor;
      const glm::vec3 probe = glm::vec3(at.x, hit.position.y, at.z) + side * distance;
      if (!nav->SamplePosition(probe, 0.3f, NavigationQuery::ALL_AREAS, floor) || std::fabs(floor.position.y - hit.position.y) > 0.5f)
        continue;
      const float apart = glm::length(BotFlat(floor.position - at));
      if (apart > BOT_REACH - 0.1f || (best >= 0 && apart >= best)) continue;
      const glm::vec3 eye = floor.position + glm::vec3(0, _eyeHeight, 0);
      RaycastHit blocker;
      const bool clear = !Physics::Linecast(eye, at, blocker, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore) ||
                         (blocker.gameObject() && blocker.gameObject()->transform().IsChildOf(object.transform())) ||
                         blocker.distance >= glm::length(at - eye) - 0.05f;
      if (!clear) continue;
      best = apart;
      stand = floor.position;
    }
  }
  return true;
}

void LevelBot::Press(const std::string& button) { _presses.Press(button); }

// Held like a stick: the values are sent every frame, so nothing the game resets stays lost.
void LevelBot::Move(float forward, float sideways) {
  _moving = forward;
  InputEvent axis;
  axis.type = InputEvent::Type::Axis;
  axis.name = "Vertical";
  axis.value = forward;
  InputSystem::Post(axis);
  axis.name = "Horizontal";
  axis.value = sideways;
  InputSystem::Post(axis);
}

void LevelBot::TurnTowards(const glm::vec3& head, const glm::vec3& target, bool pitch) {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 forward = camera->transform().forward();
  const glm::vec3 to = target - head;
  InputEvent look;
  look.type = InputEvent::Type::MouseMove;
  look.x = BotSigned(BotYaw(to) - BotYaw(forward)) * BOT_TURN_GAIN / BOT_DEGREES_PER_PIXEL;
  // Level with the horizon while walking; at the target while reaching for it.
  const float wanted = pitch ? std::atan2(to.y, glm::length(BotFlat(to))) * BOT_DEGREES : 0.0f;
  const float current = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * BOT_DEGREES;
  look.y = (wanted - current) * BOT_TURN_GAIN / BOT_DEGREES_PER_PIXEL;
  if (std::fabs(look.x) > 0.01f || std::fabs(look.y) > 0.01f) InputSystem::Post(look);
}

// Whether `at` on `object` is inside the bot's view with nothing between it and the eye.
bool LevelBot::InSight(const glm::vec3& eye, const glm::vec3& forward, const GameObject& object, const glm::vec3& at) const {
  return BotLegs::InSight(eye, forward, at, BOT_VIEW_DISTANCE, BOT_VIEW_HALF_ANGLE, object.transform());
}

// What the camera shows: wanted objects inside the view whose line from the eye is clear.
void LevelBot::Look() {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 forward = camera->transform().forward();
  // The monster or the crawling creature, when it is in view with nothing between.
  for (const Hunter& hunter : Hunters()) {
    const glm::vec3 at = hunter.body->transform().position() + glm::vec3(0, hunter.chest, 0);
    const glm::vec3 to = at - eye;
    const float distance = glm::length(to);
    if (distance > BOT_MONSTER_VIEW || distance < 0.01f || glm::dot(to / distance, forward) < std::cos(BOT_VIEW_HALF_ANGLE / BOT_DEGREES))
      continue;
    RaycastHit hit;
    if (Physics::Linecast(eye, at, hit, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore)) {
      const GameObject* blocker = hit.gameObject();
      if (!(blocker && blocker->transform().IsChildOf(hunter.body->transform())) && hit.distance < distance - 0.3f) continue;
    }
    _monsterSeenAt = hunter.body->transform().position();
    _monsterSeenTime = Time::time();
  }
  LookForFixtures(&eye, forward);
  for (const std::string& tag : WantedTags()) {
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) {
      if (!object->activeInHierarchy()) continue;
      // Only an item's root counts (its parts carry the tag too).
      if (object->transform().parent() && object->transform().parent()->gameObject().CompareTag(tag)) continue;
      // Its middle, not its origin: an item on the floor has its origin on the floor's surface,
      // where a ray from the eye grazes the floor instead. Nothing to take shows no shape (the
      // card slot until the card comes back out).
      const Collider* shape = object->GetComponentInChildren<Collider>();
      if (shape && !shape->enabled()) continue;
      const glm::vec3 at = shape ? shape->bounds().center() : object->transform().position();
      if (!InSight(eye, forward, *object, at)) continue;
      const auto known = std::find_if(_seen.begin(), _seen.end(), [&](const Seen& s) { return s.object.Get() == object; });
      if (known != _seen.end()) {
        known->sighted = true;
        continue;
      }
      glm::vec3 stand;
      if (!StandFor(*object, at, stand)) continue;
      _seen.push_back({Handle<GameObject>(object), tag, at, stand, 0, false});
    }
  }
}

// The safe and the computer are found by seeing them. The two ways out are known from the start,
// as a building's exits are: once the card is validated the fuse breaks, and a battery does not
// last a search of the dark building for the emergency exit.
void LevelBot::LookForFixtures(const glm::vec3* eye, const glm::vec3& forward) {
  for (const char* tag : BOT_FIXTURE_TAGS) {
    const bool exit = std::string(tag).find("Door") != std::string::npos;
    if (exit != !eye) continue;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) {
      const Transform* parent = object->transform().parent();
      if (!object->activeInHierarchy() || (parent && parent->gameObject().CompareTag(tag))) continue;
      if (std::any_of(_fixtures.begin(), _fixtures.end(), [&](const Fixture& f) { return f.object.Get() == object; })) continue;
      glm::vec3 at;
      if (!BotAimPoint(*object, at) || (eye && !InSight(*eye, forward, *object, at))) continue;
      _fixtures.push_back({Handle<GameObject>(object), tag, at, at});
    }
  }
}

// The monster's steps and breath carry through walls: near enough, a person knows where it is.
void LevelBot::Listen(const glm::vec3& feet) {
  // Shut in by ordinary doors, it lets the monster walk by: it cannot come in.
  if (_sheltered && Time::time() < _hideUntil && (_release == Release::Waiting || _release == Release::Done)) return;
  for (const Hunter& hunter : Hunters()) {
    const glm::vec3 at = hunter.body->transform().position();
    if (hunter.heard && std::fabs(at.y - feet.y) < 2 && glm::length(BotFlat(at - feet)) < BOT_HEAR_DISTANCE) {
      _monsterSeenAt = at;
      _monsterSeenTime = Time::time();
    }
  }
}

// What hunts the player and is about: the monster and the creature, with the height of their middle.
std::vector<LevelBot::Hunter> LevelBot::Hunters() const {
  std::vector<Hunter> out;
  for (const DuzadArizevBase* monster : gameObject().scene().FindObjectsOfType<DuzadArizevBase>())
    out.push_back({&monster->gameObject(), BOT_MONSTER_CHEST, true});
  for (const Badass* creature : gameObject().scene().FindObjectsOfType<Badass>())
    out.push_back({&creature->gameObject(), BOT_CREATURE_MIDDLE, false});
  return out;
}

// Whether an item is worth fetching now, by what the inventory and the screens show.
bool LevelBot::Wanted(const Seen& item) const {
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  if (!hand) return true;
  if (item.tag == CABINET_DOOR) {
    const GameObject* panel = item.object.Get();
    const MovableDoor* leaf = panel ? panel->GetComponent<MovableDoor>() : nullptr;
    return leaf && !leaf->IsReasonablyOpen();  // pressing an open one would shut it
  }
  if (item.tag == "Drawer") {
    const GameObject* front = item.object.Get();
    const Drawer* drawer = front ? front->GetComponent<Drawer>() : nullptr;
    return drawer && drawer->CurrentState() == Drawer::State::CLOSED;
  }
  if (item.tag == "Paper") return route != "card" && _papers < hand->maxDigits;
  if (item.tag == "Security Card") return route != "safe";
  if (item.tag == "Info Collector") {
    // The booklets teach nothing until the computer has read the card.
    const Computer* pc = gameObject().scene().FindObjectOfType<Computer>();
    return route != "safe" && pc && pc->CardInserted() && !hand->CardReady();
  }
  if (item.tag == "Battery") {
    const FlashlightController* light = hand->flashlightController.Get();
    return hand->HoldingFlashlight() && !(light && light->IsFull());
  }
  return true;
}

// The fixture its route needs next, or -1: an exit it can open, the safe once the code is
// complete, the computer while the card is to be read or its facts validated.
int LevelBot::NeededFixture() const {
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  if (!hand) return -1;
  const Computer* pc = gameObject().scene().FindObjectOfType<Computer>();
  std::string wanted;
  if (route != "card" && hand->IsHoldingKey(hand->masterKeyLockID)) wanted = "Final Door";
  else if (route != "safe" && hand->CardReady()) wanted = "Door Computer";
  else if (route != "card" && _papers >= hand->maxDigits && !_safeOpened) wanted = "Safe Box";
  else if (route != "safe" && hand->GotCard() && pc && (!pc->CardInserted() || _infos >= 4)) wanted = "Computer";
  for (size_t i = 0; i < _fixtures.size(); ++i)
    if (_fixtures[i].tag == wanted && _fixtures[i].object.Get()) return static_cast<int>(i);
  return -1;
}

glm::vec3 LevelBot::GoalPoint() const {
  if (_goal == Goal::Use) return _fixtures[_goalIndex].standAt;
  return _goal == Goal::Item ? _seen[_goalIndex].standAt : _rooms[_goalIndex].centre;
}

// Goes to work a fixture: it stands in front of it, on whichever side it can reach soonest.
bool LevelBot::ChooseFixture(const glm::vec3& feet, int fixture) {
  Fixture& f = _fixtures[static_cast<size_t>(fixture)];
  const NavigationQuery* nav = NavigationQuery::Current();
  if (!nav) return false;
  std::vector<glm::vec3> stands;
  const glm::vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& side : sides) {
    NavigationHit hit;
    // The floor in front of it: a desk top or a door handle is about a metre above it.
    const glm::vec3 at = f.position - glm::vec3(0, BOT_FIXTURE_HEIGHT, 0) + side * BOT_FIXTURE_STAND;
    if (nav->SamplePosition(at, BOT_FIXTURE_STAND * 0.6f, NavigationQuery::ALL_AREAS, hit) &&
        std::fabs(hit.position.y - at.y) < BOT_FIXTURE_STAND)
      stands.push_back(hit.position);
  }
  const std::vector<float> costs = _graph.Costs(feet, stands, Time::time());
  float best = -1;
  for (size_t k = 0; k < stands.size(); ++k)
    if (costs[k] >= 0 && (best < 0 || costs[k] < best)) {
      best = costs[k];
      f.standAt = stands[k];
    }
  if (best < 0) return false;
  _goal = Goal::Use;
  _goalIndex = static_cast<size_t>(fixture);
  return true;
}

// The nearest item seen and not taken comes first; otherwise the nearest room not searched.
void LevelBot::Choose(const glm::vec3& feet) {
  const float now = Time::time();
  _goal = Goal::None;
  _legs.clear();
  _leg = 0;
  _path.clear();
  _doorTries = _stuckCount = _backOffs = 0;
  _unstickDoor = -1;
  _backOffUntil = _scanUntil = 0;
  _leastLeft = 1e9f;
  _aimSince = -1;
  std::vector<glm::vec3> items, rooms;
  std::vector<size_t> itemIndex, roomIndex;
  // An exit it can open comes before anything else; then what it has seen and wants; then the
  // safe or the computer its route needs; then the rooms it has not searched.
  const int fixture = NeededFixture();
  const bool exit = fixture >= 0 && _fixtures[static_cast<size_t>(fixture)].tag.find("Door") != std::string::npos;
  if (exit && ChooseFixture(feet, fixture)) {
    _graph.Route(feet, GoalPoint(), now, &_legs);
    _doing = "opening " + _fixtures[_goalIndex].tag;
    return;
  }
  // What it has seen and wants first, then the safe or the computer, then the rooms not searched,
  // then the places where things may hide; the floor it stands on before the stairs.
  float best = -1;
  const auto nearest = [&](bool spots) {
    items.clear();
    itemIndex.clear();
    for (size_t i = 0; i < _seen.size(); ++i) {
      _seen[i].weighed = true;
      if ((BotIsSpot(_seen[i].tag) && !_seen[i].sighted) == spots && _seen[i].tries >= 0 && _seen[i].tries < BOT_MAX_TRIES && Wanted(_seen[i])) {
        items.push_back(_seen[i].standAt);
        itemIndex.push_back(i);
      }
    }
    const std::vector<float> itemCosts = _graph.Costs(feet, items, now);
    for (size_t k = 0; k < items.size(); ++k) {
      if (itemCosts[k] < 0) continue;
      const float cost = itemCosts[k] + (spots ? std::fabs(items[k].y - feet.y) * BOT_STOREY_COST : 0);
      if (best < 0 || cost < best) {
        best = cost;
        _goal = Goal::Item;
        _goalIndex = itemIndex[k];
      }
    }
  };
  nearest(false);
  if (_goal == Goal::None && fixture >= 0 && ChooseFixture(feet, fixture)) {
    _graph.Route(feet, GoalPoint(), now, &_legs);
    _doing = "using " + _fixtures[_goalIndex].tag;
    return;
  }
  if (_goal == Goal::None) {
    for (size_t i = 0; i < _rooms.size(); ++i)
      if (!_rooms[i].searched && now >= _rooms[i].blockedUntil) {
        rooms.push_back(_rooms[i].centre);
        roomIndex.push_back(i);
      }
    std::vector<float> roomCosts = _graph.Costs(feet, rooms, now);
    for (size_t k = 0; k < rooms.size(); ++k) {
      if (roomCosts[k] >= 0) roomCosts[k] += std::fabs(rooms[k].y - feet.y) * BOT_STOREY_COST;
      if (roomCosts[k] < 0) _rooms[roomIndex[k]].blockedUntil = now + BOT_BLOCKED_TIME;
      else if (best < 0 || roomCosts[k] < best) {
        best = roomCosts[k];
        _goal = Goal::Room;
        _goalIndex = roomIndex[k];
      }
    }
  }
  if (_goal == Goal::None) nearest(true);
  // Every room it can reach searched, every drawer opened and the way out still shut: things may
  // have been missed; the rooms are searched again.
  if (_goal == Goal::None)
    for (Room& room : _rooms) room.searched = false;
  if (_goal == Goal::None) {
    _doing = "nowhere left to go";
    _nextChoice = now + BOT_CHOICE_WAIT;
    _graph.ForgetBlockedSpots();
    return;
  }
  _graph.Route(feet, GoalPoint(), now, &_legs);
  _doing = _goal == Goal::Item ? "taking " + _seen[_goalIndex].tag : "searching " + _rooms[_goalIndex].name;
}

// Seen the monster: runs to the room furthest from it on the far side, and searches on from there.
void LevelBot::Flee(const glm::vec3& feet) {
  const float now = Time::time();
  _fleeUntil = now + BOT_FLEE_TIME;
  _shelter = Shelter::None;
  std::vector<glm::vec3> rooms;
  std::vector<size_t> roomIndex;
  const glm::vec3 away = BotFlat(feet - _monsterSeenAt);
  for (size_t i = 0; i < _rooms.size(); ++i) {
    const glm::vec3 to = BotFlat(_rooms[i].centre - feet);
    if (std::fabs(_rooms[i].centre.y - feet.y) < 1 && glm::dot(to, away) > 0) {
      rooms.push_back(_rooms[i].centre);
      roomIndex.push_back(i);
    }
  }
  const std::vector<float> costs = _graph.Costs(feet, rooms, now);
  // The furthest rooms first; the first whose way does not pass the monster is taken (a room on the
  // far side can lie behind a corridor that leads past it).
  std::vector<size_t> order;
  for (size_t k = 0; k < rooms.size(); ++k)
    if (costs[k] >= 0 && costs[k] < BOT_FLEE_REACH) order.push_back(k);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return glm::length(BotFlat(rooms[a] - _monsterSeenAt)) > glm::length(BotFlat(rooms[b] - _monsterSeenAt));
  });
  if (order.empty()) return;
  size_t chosen = roomIndex[order[0]];
  std::vector<DoorGraph::Leg> legs;
  for (size_t k : order) {
    _graph.Route(feet, rooms[k], now, &legs);
    const bool passes = std::any_of(legs.begin(), legs.end(), [&](const DoorGraph::Leg& leg) {
      return glm::length(BotFlat(leg.point - _monsterSeenAt)) < BOT_FLEE_CLEARANCE;
    });
    if (!passes && PathTo(feet, legs.empty() ? rooms[k] : legs[0].point) && _corner < _path.size() &&
        glm::dot(BotFlat(_path[_corner] - feet), away) > 0) {
      chosen = roomIndex[k];
      break;
    }
  }
  HeadFor(feet, chosen);
  _doing = "fleeing to " + _rooms[chosen].name;
  Press("Run");
}

void LevelBot::HeadFor(const glm::vec3& feet, size_t room) {
  _goal = Goal::Room;
  _goalIndex = room;
  _scanUntil = 0;
  _legs.clear();
  _leg = 0;
  _path.clear();
  _nextPath = 0;
  _graph.Route(feet, _rooms[room].centre, Time::time(), &_legs);
}

bool LevelBot::InRoom(const Room& room, const glm::vec3& at) {
  return at.x >= room.min.x && at.x <= room.max.x && at.z >= room.min.z && at.z <= room.max.z && std::fabs(at.y - room.centre.y) < 1;
}

// The lights flicker before the monster comes, and it never comes into a room shut round the
// player: the nearest room whose every doorway has a door to shut is where it waits.
void LevelBot::TakeShelter(const glm::vec3& feet) {
  std::vector<glm::vec3> targets;
  std::vector<size_t> index;
  for (size_t i = 0; i < _rooms.size(); ++i) {
    const Room& room = _rooms[i];
    // A corridor runs on into the next one without a door: no shelter.
    if (room.name.find("corridor") != std::string::npos) continue;
    int doors = 0;
    bool open = false;
    for (const DoorGraph::Doorway& way : _graph.doorways()) {
      if (InRoom(room, way.side[0]) == InRoom(room, way.side[1])) continue;
      ++doors;
      const GameObject* door = way.door.Get();
      const std::vector<MovableDoor*> leaves = door ? door->GetComponentsInChildren<MovableDoor>() : std::vector<MovableDoor*>();
      // The monster pushes big doors open: only a room of ordinary doors keeps it out.
      if (way.boards || leaves.empty() || std::any_of(leaves.begin(), leaves.end(), [](const MovableDoor* l) { return l->IsBigDoor(); }))
        open = true;
    }
    if (doors == 0 || doors > BOT_SHELTER_DOORS || open) continue;
    targets.push_back(room.centre);
    index.push_back(i);
  }
  const std::vector<float> costs = _graph.Costs(feet, targets, Time::time());
  size_t best = targets.size();
  for (size_t k = 0; k < targets.size(); ++k)
    if (costs[k] >= 0 && costs[k] < BOT_SHELTER_REACH && (best == targets.size() || costs[k] < costs[best])) best = k;
  if (best == targets.size()) return;
  HeadFor(feet, index[best]);
  _shelterRoom = index[best];
  _shelter = Shelter::Going;
  _doing = "taking shelter in " + _rooms[index[best]].name;
}

MovableDoor* LevelBot::OpenLeaf(const DoorGraph::Doorway& way) const {
  const GameObject* door = way.door.Get();
  if (!door) return nullptr;
  for (MovableDoor* leaf : door->GetComponentsInChildren<MovableDoor>())
    if (leaf->gameObject().CompareTag("Door") && leaf->IsReasonablyOpen()) return leaf;
  return nullptr;
}

// In the shelter: each open leaf of its doorways is pushed shut from inside, clear of its swing.
// False once they are all shut (or will not shut).
bool LevelBot::ShutBehind(const glm::vec3& head) {
  const float now = Time::time();
  const Room& room = _rooms[_shelterRoom];
  for (const DoorGraph::Doorway& way : _graph.doorways()) {
    if (InRoom(room, way.side[0]) == InRoom(room, way.side[1])) continue;
    _hideFrom = way.centre;
    MovableDoor* leaf = OpenLeaf(way);
    if (!leaf) continue;
    if (_doorTries >= BOT_MAX_SHUT_TRIES) return false;
    const Collider* panel = leaf->gameObject().GetComponent<Collider>();
    const glm::vec3 at = panel ? panel->bounds().center() : way.centre + glm::vec3(0, BOT_DOORWAY_HEIGHT, 0);
    const float apart = glm::length(BotFlat(way.centre - head));
    TurnTowards(head, at, true);
    Move(apart > BOT_SHUT_FROM ? 0.6f : apart < BOT_DOOR_CLEAR ? -0.5f : 0.0f);
    const Camera* camera = Camera::main();
    if (camera && apart <= BOT_SHUT_FROM && apart >= BOT_DOOR_CLEAR && now >= _nextClick &&
        glm::dot(glm::normalize(at - head), camera->transform().forward()) > 0.995f) {
      Press("Interact");
      ++_doorTries;
      _nextClick = now + BOT_SHUT_WAIT;
    }
    _doing = "shutting the door of " + room.name;
    return true;
  }
  return false;
}

void LevelBot::Plan(const glm::vec3& feet) {
  const float now = Time::time();
  if (const HospitalPlayerHand* hand = HospitalPlayerHand::Current()) _graph.SetPrying(hand->HoldingCrowbar());
  if (now - _monsterSeenTime < BOT_LOOK_PERIOD && now >= _fleeUntil) {
    Flee(feet);
    return;
  }
  for (Seen& s : _seen) {
    const GameObject* o = s.object.Get();
    if (s.tries < 0 || (o && o->activeInHierarchy())) continue;
    _taken.push_back(s.tag);
    s.tries = -1;
    if (s.tag == "Paper") ++_papers;
    if (s.tag == "Info Collector") ++_infos;
    // A new key (or the crowbar, or light) may open the way to rooms and doors it could not pass.
    if (s.tag == "Key" || s.tag == "Crow Bar" || s.tag == "Flashlight") {
      for (Room& room : _rooms) room.blockedUntil = 0;
      _graph.Unblock();
      _graph.ForgetBlockedSpots();
    }
    if (_goal == Goal::Item && &s == &_seen[_goalIndex]) _goal = Goal::None;
  }
  const LightController* lights = LightController::Instance.Get();
  const bool flicker = lights && lights->Blinking();
  if (flicker && !_flickerSeen && now >= _hideUntil && now >= _nextShelter) TakeShelter(feet);
  _flickerSeen = flicker;
  if (_shelter == Shelter::Going && _goal != Goal::Room) _shelter = Shelter::None;  // no way there
  if (now < _hideUntil || _shelter != Shelter::None) return;
  // An item seen on the way is worth a detour: the choice is made again.
  const bool newItem = _goal == Goal::Room && std::any_of(_seen.begin(), _seen.end(), [](const Seen& s) { return !s.weighed; });
  if ((_goal == Goal::None && now >= _nextClick && now >= _nextChoice) || (newItem && now >= _fleeUntil)) Choose(feet);
}

// The flashlight is on while the building is dark: it shows the way, no door opens in the dark
// without it, and the monster (which comes only in the dark) leaves only a lit player. It is off
// under the building's lights and while shut in before the monster has come: a battery lasts a
// couple of minutes.
void LevelBot::KeepLightOn() {
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  const FlashlightController* light = hand ? hand->flashlightController.Get() : nullptr;
  const LightController* building = LightController::Instance.Get();
  const bool lit = building && building->LightIntensity() == LightLevel::HIGH && !building->Blinking();
  const bool wanted = !lit && !(_sheltered && !_waveLetIn && Time::time() < _hideUntil);
  if (!light || !hand->HoldingFlashlight() || light->IsLightOn() == wanted || Time::time() < _nextLightPress) return;
  _nextLightPress = Time::time() + BOT_LIGHT_PRESS_WAIT;
  Press("Use");
}

// Shut in, the monster the lights foretold waits for a door to open. Once the lights are out the
// bot opens one leaf for a moment and shuts it again: the monster comes into the building then,
// finds the room shut, and leaves after its while, which the lights coming back show.
bool LevelBot::LetTheWaveIn(const glm::vec3& head) {
  const float now = Time::time();
  const LightController* lights = LightController::Instance.Get();
  const bool dark = lights && !lights->Blinking() && lights->LightIntensity() != LightLevel::HIGH;
  switch (_release) {
    case Release::Waiting:
      // The monster comes a while after the lights go out; a door opened before that shows it nothing.
      if (!dark) _darkSince = -1;
      else if (_darkSince < 0) _darkSince = now;
      if (!dark || now < _releaseAt || now - _darkSince < BOT_MONSTER_DELAY) return false;
      _releaseDoor = -1;
      for (size_t i = 0; i < _graph.doorways().size() && _releaseDoor < 0; ++i) {
        const DoorGraph::Doorway& way = _graph.doorways()[i];
        if (InRoom(_rooms[_shelterRoom], way.side[0]) != InRoom(_rooms[_shelterRoom], way.side[1])) _releaseDoor = static_cast<int>(i);
      }
      if (_releaseDoor < 0) {
        _release = Release::Done;
        return false;
      }
      _release = Release::Opening;
      _doorTries = 0;
      _nextClick = 0;
      return true;
    case Release::Opening: {
      _doing = "letting the wave in";
      const DoorGraph::Doorway& way = _graph.doorway(_releaseDoor);
      if (ShutLeaf(way) && glm::length(BotFlat(way.centre - head)) > BOT_SHUT_FROM) {
        // To the door first, from inside.
        TurnTowards(head, glm::vec3(way.centre.x, head.y, way.centre.z), false);
        Move(0.6f);
        return true;
      }
      if (ShutLeaf(way) && _doorTries < BOT_MAX_DOOR_TRIES && OpenDoor(head, _releaseDoor)) return true;
      _release = Release::Open;
      _releaseAt = now + BOT_RELEASE_OPEN;
      return true;
    }
    case Release::Open:
      Move(0);
      if (now < _releaseAt) return true;
      _release = Release::Closing;
      _doorTries = 0;
      return true;
    case Release::Closing:
      if (ShutBehind(head)) return true;
      // Until the lights come back; if they do not, the monster did not come, and the door is
      // opened again after a while.
      _waveLetIn = true;
      _release = Release::Waiting;
      _releaseAt = now + BOT_RELEASE_AGAIN;
      _hideUntil = now + BOT_WAVE_TIME;
      return false;
    case Release::Done:
      return false;
  }
  return false;
}

// Got away: keeps still (a body that does not move makes no sound) and looks away from where the
// monster was, so that it does not stare it back into the room, until the lights come back.
void LevelBot::Hide(const glm::vec3& head) {
  const float now = Time::time();
  if (_sheltered && LetTheWaveIn(head)) return;
  Move(0);
  const glm::vec3 away = BotFlat(head - _hideFrom);
  const glm::vec3 ahead = glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(0, 0, 1);
  // Behind a shut door the light points at the floor: the monster leaves only while it is not in
  // the beam, and it may be anywhere round the room.
  TurnTowards(head, head + (_sheltered ? ahead * 0.15f + glm::vec3(0, -1, 0) : ahead), _sheltered);
  const LightController* lights = LightController::Instance.Get();
  const bool steady = lights && lights->LightIntensity() == LightLevel::HIGH && !lights->Blinking();
  if (!steady) _steadySince = -1;
  else if (_steadySince < 0) _steadySince = now;
  // Shut in before the lights went out, steady light is only the pause between the warning and the
  // outage; a longer one means the warning came to nothing.
  const float steadyFor = _sheltered && !_waveLetIn ? BOT_FALSE_ALARM_TIME : BOT_STEADY_TIME;
  if (steady && now - _steadySince > steadyFor && now - _monsterSeenTime > BOT_FLEE_TIME) {
    _hideUntil = 0;
    _nextShelter = 0;
    _sheltered = false;
    _release = Release::Done;
  }
  _doing = "hiding";
}

void LevelBot::GiveUp() {
  const float now = Time::time();
  if (_goal == Goal::Room) _rooms[_goalIndex].blockedUntil = now + BOT_BLOCKED_TIME;
  if (_goal == Goal::Item) _seen[_goalIndex].tries = BOT_MAX_TRIES;
  if (_goal == Goal::Use) _nextChoice = now + BOT_BLOCKED_TIME / 3;
  _goal = Goal::None;
  _legs.clear();
  _path.clear();
}

bool LevelBot::PathTo(const glm::vec3& feet, const glm::vec3& target) {
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationPath path;
  _path.clear();
  _corner = 0;
  _pathComplete = false;
  if (!nav || !nav->CalculatePath(feet, target, NavigationQuery::ALL_AREAS, path) || path.corners.empty()) return false;
  _path = path.corners;
  _corner = _path.size() > 1 ? 1 : 0;
  _pathComplete = path.status == NavigationPathStatus::Complete;
  return _pathComplete;
}

// Aims at the doorway and presses "Interact" while a shut leaf is in the way; a door that
// stays shut after a few tries (locked, no key) is left out of routes for a while.
bool LevelBot::OpenDoor(const glm::vec3& head, int door) {
  const float now = Time::time();
  DoorGraph::Doorway& way = _graph.doorway(door);
  if (way.boards && !DoorGraph::Cleared(way)) {
    Pry(head, way);
    return true;
  }
  MovableDoor* leaf = ShutLeaf(way);
  if (!leaf) return false;  // all open: the way is clear
  const Collider* panel = leaf->gameObject().GetComponent<Collider>();
  const glm::vec3 doorway = panel ? panel->bounds().center() : way.centre + glm::vec3(0, BOT_DOORWAY_HEIGHT, 0);
  // Out of the leaf's swing first: a leaf that meets the body stops half open.
  const bool clear = glm::length(BotFlat(way.centre - head)) >= BOT_DOOR_CLEAR;
  Move(clear ? 0.0f : -0.5f);
  TurnTowards(head, doorway, true);
  const Camera* camera = Camera::main();
  if (!camera || now < _nextClick) return true;
  if (_aimSince < 0) _aimSince = now;
  if (!clear && now - _aimSince < BOT_AIM_TIME) return true;
  const bool aimed = glm::dot(glm::normalize(doorway - head), camera->transform().forward()) > 0.995f;
  if (!aimed && now - _aimSince < BOT_AIM_TIME) return true;
  _aimSince = -1;
  if (_doorTries >= BOT_MAX_DOOR_TRIES) {
    way.blockedUntil = now + BOT_BLOCKED_TIME;
    _goal = Goal::None;  // a new route, round the door
    return true;
  }
  if (leaf->IsActuallyOpen() && _doorTries % 2 == 1) {
    // It stopped part open against something on the floor or the body: from a step aside, it is
    // shut and opened again.
    _backOffUntil = now + BOT_SIDESTEP;
    _nextPath = _backOffUntil;
    ++_doorTries;
    return true;
  }
  if (leaf->Locked() && !HoldsKeyFor(*leaf) && _doorTries > 0) {
    // It rattled and stayed shut: locked, and none of the keys held fits. Out of routes until a new key.
    way.blockedUntil = BOT_UNTIL_NEW_KEY;
    _goal = Goal::None;
    return true;
  }
  ++_doorTries;
  _nextClick = _nextPath = now + BOT_DOOR_SWING;
  // Only a shut leaf is pressed (pressing an open one would shut it), and only the one in view.
  RaycastHit hit;
  const GameObject* hitObject = Physics::Raycast(head, camera->transform().forward(), hit, BOT_DOOR_REACH, Physics::ALL_LAYERS,
                                                 QueryTriggerInteraction::Ignore) ? hit.gameObject() : nullptr;
  if (hitObject && hitObject->CompareTag("Door") && hitObject->GetComponentInParent<MovableDoor>() == leaf) {
    Press("Interact");
    ++_doorsUsed;
  }
  return true;
}

// A leaf of the doorway that is shut (or stopped half open), or none.
MovableDoor* LevelBot::ShutLeaf(const DoorGraph::Doorway& way) const {
  const GameObject* door = way.door.Get();
  if (!door) return nullptr;
  for (MovableDoor* leaf : door->GetComponentsInChildren<MovableDoor>())
    if (leaf->gameObject().CompareTag("Door") && !leaf->IsReasonablyOpen()) return leaf;
  return nullptr;
}

// Whether a key the inventory shows fits: a person tries them all on a locked door.
bool LevelBot::HoldsKeyFor(const MovableDoor& door) const {
  const PlayerHand* hand = PlayerHand::Current();
  return hand && hand->IsHoldingKey(door.KeyID());
}

// A boarded doorway on its way and the crowbar at hand: one plank after the other comes off.
void LevelBot::Pry(const glm::vec3& head, DoorGraph::Doorway& way) {
  const float now = Time::time();
  Move(0);
  const GameObject* boards = way.door.Get();
  while (boards && !boards->CompareTag("Board Barrier") && boards->transform().parent())
    boards = &boards->transform().parent()->gameObject();
  const Collider* plank = nullptr;
  if (boards)
    for (const Collider* shape : boards->GetComponentsInChildren<Collider>())
      if (shape->enabled() && shape->gameObject().CompareTag("Board Barrier") &&
          (!plank || glm::length(shape->bounds().center() - head) < glm::length(plank->bounds().center() - head)))
        plank = shape;
  if (!plank) return;  // the last plank is falling; the leaf turns into a door
  const glm::vec3 at = plank->bounds().center();
  TurnTowards(head, at, true);
  const Camera* camera = Camera::main();
  if (!camera || now < _nextClick) return;
  if (glm::dot(glm::normalize(at - head), camera->transform().forward()) < 0.995f) return;
  if (_doorTries >= BOT_MAX_PRY_TRIES) {
    way.blockedUntil = now + BOT_BLOCKED_TIME;
    _goal = Goal::None;
    return;
  }
  ++_doorTries;
  _nextClick = _nextPath = now + BOT_PRY_WAIT;
  Press("Interact");
}

// Close enough to a wanted item: looks at it and takes it.
bool LevelBot::UseFixture(const glm::vec3& head, const glm::vec3& feet) {
  if (_goal != Goal::Use) return false;
  Fixture& f = _fixtures[_goalIndex];
  const GameObject* object = f.object.Get();
  if (!object || glm::length(BotFlat(f.position - feet)) >= BOT_FIXTURE_REACH) return false;
  const float now = Time::time();
  Move(0);
  TurnTowards(head, f.position, true);
  const Camera* camera = Camera::main();
  if (!camera || now < _nextClick) return true;
  if (_aimSince < 0) _aimSince = now;
  const bool aimed = glm::dot(glm::normalize(f.position - head), camera->transform().forward()) > 0.997f;
  if (!aimed && now - _aimSince < BOT_AIM_TIME) return true;
  _aimSince = -1;
  RaycastHit hit;
  const GameObject* hitObject = Physics::Raycast(head, camera->transform().forward(), hit, BOT_DOOR_REACH, Physics::ALL_LAYERS,
                                                 QueryTriggerInteraction::Ignore) ? hit.gameObject() : nullptr;
  _nextClick = now + BOT_USE_WAIT;
  if (hitObject && (hitObject == object || hitObject->transform().IsChildOf(object->transform()))) {
    Press("Interact");
    const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
    if (f.tag == "Safe Box" && hand && _papers >= hand->maxDigits) _safeOpened = true;
    _goal = Goal::None;  // what the press did decides what comes next
  } else if (++_doorTries >= BOT_MAX_TRIES) {
    GiveUp();
  }
  return true;
}

bool LevelBot::Reach(const glm::vec3& head, const glm::vec3& feet) {
  if (UseFixture(head, feet)) return true;
  if (_goal != Goal::Item) return false;
  Seen& s = _seen[_goalIndex];
  if (s.tag == FURNITURE) return LookOver(head, feet, s);
  const bool opens = s.tag == "Drawer" || s.tag == CABINET_DOOR;
  if (glm::length(BotFlat(s.position - feet)) >= (opens ? BOT_OPEN_REACH : BOT_REACH)) return false;
  const float now = Time::time();
  Move(0);
  TurnTowards(head, s.position, true);
  // Nothing is taken in the dark: when the building's lights have just gone, it waits for its own.
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  const FlashlightController* torch = hand ? hand->flashlightController.Get() : nullptr;
  const LightController* building = LightController::Instance.Get();
  if (building && building->LightIntensity() == LightLevel::LOW && torch && hand->HoldingFlashlight() && !torch->IsLightOn() &&
      torch->BatteryLevel() > 0)
    return true;
  const Camera* camera = Camera::main();
  if (camera && glm::dot(glm::normalize(s.position - head), camera->transform().forward()) > 0.998f && now >= _nextClick) {
    // Clicks only while the view's centre is on the item, as the hand takes only what it hits.
    RaycastHit hit;
    const GameObject* item = s.object.Get();
    const GameObject* hitObject = Physics::Raycast(head, camera->transform().forward(), hit, BOT_DOOR_REACH, Physics::ALL_LAYERS,
                                                   QueryTriggerInteraction::Ignore) ? hit.gameObject() : nullptr;
    const bool onIt = item && hitObject && (hitObject == item || hitObject->transform().IsChildOf(item->transform()));
    if (onIt) Press("Interact");
    ++s.tries;
    _nextClick = now + 0.6f;
    if (onIt && opens) {
      // Pulled open: what lies inside is in view now, and the drawer or door itself is done with.
      s.tries = -1;
      _goal = Goal::None;
      _nextClick = now + BOT_DRAWER_SLIDE;
      return true;
    }
    if (s.tries >= BOT_MAX_TRIES) GiveUp();
  }
  return true;
}

// Close to a desk, table, shelf or bed: looks at it a moment, so that what lies on it is seen.
bool LevelBot::LookOver(const glm::vec3& head, const glm::vec3& feet, Seen& piece) {
  if (glm::length(BotFlat(piece.position - feet)) >= BOT_LOOK_OVER) return false;
  const float now = Time::time();
  Move(0);
  TurnTowards(head, piece.position, true);
  const Camera* camera = Camera::main();
  if (_aimSince < 0) _aimSince = now;
  const bool aimed = camera && glm::dot(glm::normalize(piece.position - head), camera->transform().forward()) > 0.97f;
  if ((aimed && now - _aimSince > BOT_LOOK_TIME) || now - _aimSince > BOT_AIM_TIME + BOT_LOOK_TIME) {
    piece.tries = -1;
    _aimSince = -1;
    _goal = Goal::None;
  }
  return true;
}

void LevelBot::WalkPath(const glm::vec3& head, const glm::vec3& feet) {
  while (_corner < _path.size() && glm::length(BotFlat(_path[_corner] - feet)) < BOT_CORNER_REACHED) ++_corner;
  if (_corner >= _path.size()) {
    Move(0);
    return;
  }
  const glm::vec3 corner = _path[_corner];
  TurnTowards(head, glm::vec3(corner.x, head.y, corner.z), false);
  const Camera* camera = Camera::main();
  const float off = camera ? std::fabs(BotSigned(BotYaw(corner - feet) - BotYaw(camera->transform().forward()))) : 180;
  // A view that will not turn (held in a yaw window on a ladder) still walks, which climbs.
  if (off < BOT_WALK_ANGLE) _turnSince = -1;
  else if (_turnSince < 0) _turnSince = Time::time();
  Move(off < BOT_WALK_ANGLE || Time::time() - _turnSince > BOT_TURN_TIME ? 1.0f : 0.0f);
}

void LevelBot::Follow(const glm::vec3& head, const glm::vec3& feet) {
  const float now = Time::time();
  if (_goal == Goal::None) {
    Move(0);
    return;
  }
  if (Reach(head, feet)) return;
  if (_unstickDoor >= 0) {
    const DoorGraph::Doorway& way = _graph.doorway(_unstickDoor);
    if (ShutLeaf(way) && _doorTries < BOT_MAX_DOOR_TRIES && OpenDoor(head, _unstickDoor)) return;
    _unstickDoor = -1;
    _leastLeft = 1e9f;
    _nextPath = 0;
  }
  if (now < _backOffUntil) {
    // Held: a step back and aside, as a person frees a shoulder caught on a leaf or a jamb.
    Move(-1, _backOffs % 2 ? 1.0f : -1.0f);
    return;
  }
  if (_scanUntil > 0 && _goal == Goal::Room) {
    if (now < _scanUntil) {
      // Looking round the room: a steady turn on the spot.
      Move(0);
      InputEvent look;
      look.type = InputEvent::Type::MouseMove;
      look.x = 360.0f / BOT_SCAN_TIME * Time::deltaTime() / BOT_DEGREES_PER_PIXEL;
      InputSystem::Post(look);
      return;
    }
    _scanUntil = 0;
    _rooms[_goalIndex].searched = true;
    _searched.push_back(_rooms[_goalIndex].name);
    // The look round does not show into every corner: the room's drawers and cabinets are opened
    // before it goes on.
    for (Seen& spot : _seen)
      if (spot.tag != FURNITURE && !spot.sighted && InRoom(_rooms[_goalIndex], spot.standAt)) spot.sighted = true;
    _goal = Goal::None;
    return;
  }
  if (_shelter == Shelter::Shutting) {
    if (ShutBehind(head)) return;
    _shelter = Shelter::None;
    _sheltered = true;
    _release = Release::Waiting;
    _releaseAt = now;
    _darkSince = -1;
    _waveLetIn = false;
    _hideUntil = now + BOT_WAVE_TIME;
    _nextShelter = _hideUntil + BOT_SHELTER_TIME;
    _steadySince = -1;
    _goal = Goal::None;
    return;
  }
  if (_goal == Goal::Room && glm::length(BotFlat(_rooms[_goalIndex].centre - feet)) < BOT_ROOM_REACHED &&
      std::fabs(_rooms[_goalIndex].centre.y - feet.y) < 1) {
    if (_shelter == Shelter::Going) {
      _shelter = Shelter::Shutting;
      _doorTries = 0;
      return;
    }
    if (now < _fleeUntil) {
      _sheltered = false;
      _hideFrom = _monsterSeenAt;
      _hideUntil = now + BOT_HIDE_TIME;
      _fleeUntil = 0;
      _goal = Goal::None;
      return;
    }
    _scanUntil = now + BOT_SCAN_TIME;
    return;
  }
  while (_leg < _legs.size() && _legs[_leg].door == DoorGraph::NO_DOOR && _leg + 1 < _legs.size() &&
         glm::length(BotFlat(_legs[_leg].point - feet)) < BOT_LEG_REACHED)
    ++_leg;
  if (_leg >= _legs.size()) {
    GiveUp();
    return;
  }
  const DoorGraph::Leg& leg = _legs[_leg];
  if (now >= _nextPath) {
    _nextPath = now + 1;
    PathTo(feet, leg.point);
  }
  if (leg.door != DoorGraph::NO_DOOR) {
    // Through a door: walk once the far side can be reached, otherwise open it.
    if (glm::length(BotFlat(leg.point - feet)) < BOT_LEG_REACHED) {
      ++_leg;
      _doorTries = 0;
      _leastLeft = 1e9f;
      return;
    }
    // A shut leaf of a double door leaves half the doorway, which a body catches on: both open.
    if ((!_pathComplete || ShutLeaf(_graph.doorway(leg.door))) && OpenDoor(head, leg.door)) return;
  } else if (!_pathComplete && _corner >= _path.size()) {
    _goal = Goal::None;  // the mesh changed (a door shut): a new route
    return;
  }
  // Progress is the way left getting shorter: walking to and fro in a doorway is none.
  if (now >= _progressCheck) {
    float left = _corner < _path.size() ? glm::length(BotFlat(_path[_corner] - feet)) : 0;
    for (size_t i = _corner + 1; i < _path.size(); ++i) left += glm::length(BotFlat(_path[i] - _path[i - 1]));
    const bool stuck = left > _leastLeft - BOT_PROGRESS;
    _stuckCount = stuck ? _stuckCount + 1 : 0;
    if (!stuck) _leastLeft = left;
    _progressCheck = now + BOT_STUCK_TIME;
    if (_stuckCount >= BOT_MAX_STUCK && _backOffs < BOT_MAX_BACK_OFFS) {
      ++_backOffs;
      _stuckCount = 0;
      _leastLeft = 1e9f;
      _backOffUntil = now + BOT_BACK_OFF_TIME;
      _progressCheck = _backOffUntil + BOT_STUCK_TIME;
      _nextPath = _backOffUntil;
      return;
    }
    if (_stuckCount >= BOT_MAX_STUCK && _unstickDoor < 0) {
      // A leaf swung shut against the body holds it as the mesh does not know: it is opened.
      for (size_t i = 0; i < _graph.doorways().size(); ++i) {
        const DoorGraph::Doorway& way = _graph.doorways()[i];
        if (glm::length(BotFlat(way.centre - feet)) < BOT_UNSTICK_RANGE && !way.boards && ShutLeaf(way)) {
          _unstickDoor = static_cast<int>(i);
          _doorTries = 0;
          _stuckCount = 0;
          return;
        }
      }
    }
    if (_stuckCount >= BOT_MAX_STUCK) {
      // Something the mesh does not know stops the body here: routes go round it from now on.
      // The spot is put ahead, where the way goes on and the body did not: one under its own
      // feet would cut every path from where it stands, the way back too.
      glm::vec3 ahead = _corner < _path.size() ? BotFlat(_path[_corner] - feet) : glm::vec3(0);
      if (glm::length(ahead) > 0.01f) ahead = glm::normalize(ahead) * BOT_BLOCK_AHEAD;
      _graph.AddBlockedSpot(feet + ahead);
      _goal = Goal::None;
      return;
    }
  }
  WalkPath(head, feet);
}

void LevelBot::Update() {
  _presses.ReleasePresses();
  const GenericManager* hub = GenericManager::Instance.Get();
  const Camera* camera = Camera::main();
  const CharacterController* body = hub ? hub->CharacterController().Get() : nullptr;
  if (!hub || !camera || !body || Time::time() < BOT_START_DELAY) return;
  if (!_graph.built()) Learn();
  if (hub->PlayerAlreadyWon) {
    Move(0);
    if (_wonAt < 0) _wonAt = Time::time();
    _doing = "won";
    return;
  }
  // Caught: the screen shows the death and the waking elsewhere, and the body does not move
  // meanwhile. That is no place that holds it; the way is chosen afresh from where it wakes.
  const DeathAnimation* death = hub->deathAnimation.Get();
  if (death && death->CurrentStage() != DeathAnimation::Stage::Alive) {
    Move(0);
    _goal = Goal::None;
    _scanUntil = 0;
    _shelter = Shelter::None;
    _doing = "caught";
    return;
  }
  const glm::vec3 head = camera->transform().position();
  const glm::vec3 feet = body->transform().position();
  _eyeHeight = head.y - feet.y;
  if (Time::time() >= _nextLook) {
    _nextLook = Time::time() + BOT_LOOK_PERIOD;
    Look();
    Listen(feet);
  }
  KeepLightOn();
  Plan(feet);
  if (Time::time() < _hideUntil && Time::time() >= _fleeUntil) {
    Hide(head);
    return;
  }
  Follow(head, feet);
}

}  // namespace lurk
