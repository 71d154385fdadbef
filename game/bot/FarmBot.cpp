#include "game/bot/FarmBot.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "game/items/FarmPlayerHand.h"
#include "game/core/GenericManager.h"
#include "game/world/FuelButton.h"
#include "game/world/KeyCodeUnlockMenu.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
// The key's places in the order the bot searches them: nearest the start first.
constexpr std::array<const char*, 4> FARM_BOT_KEY_PLACES = {"Stones Key", "Well Key", "Farm/Placements/Kitchen Key",
                                                           "Farm/Placements/Armchair Key"};
constexpr std::array<bool, 4> FARM_BOT_KEY_LOW = {false, false, true, true};  // under the furniture
constexpr float FARM_BOT_SEES_FROM = 2.5f;
constexpr float FARM_BOT_REACH = 1.2f;
constexpr size_t FARM_BOT_OFF_ROUTE = 99;  // a step's waypoints skipped: the bot is elsewhere
constexpr float FARM_BOT_REACH_LOW = 1.1f;  // near enough for its outline, far enough to see under the seat

GameObject* FarmBotFind(const std::string& path) {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? hub->gameObject().scene().Find(path, true) : nullptr;
}

bool FarmBotGone(const char* path) {
  const GameObject* item = FarmBotFind(path);
  return !item || !item->activeInHierarchy();
}

template <typename T>
T* FarmBotFirst() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? hub->gameObject().scene().FindObjectOfType<T>(true) : nullptr;
}
}  // namespace

glm::vec3 FarmBot::At(const char* path) const {
  const GameObject* object = FarmBotFind(path);
  return object ? object->transform().position() : _legs.Feet();
}

void FarmBot::Next(const char* doing) {
  ++_step;
  _doing = doing;
  _stepSince = Time::time();
  _via = 0;
  _legs.ForgetPath();
}

bool FarmBot::TakeAt(const char* path, bool crouched) {
  if (FarmBotGone(path)) {
    if (_crouched) {
      _legs.Press("Crouch");
      _crouched = false;
    }
    return true;
  }
  const glm::vec3 item = At(path);
  if (!_legs.WalkTo(item, crouched ? FARM_BOT_REACH_LOW : FARM_BOT_REACH)) return false;
  if (crouched && !_crouched) {
    _legs.Press("Crouch");
    _crouched = true;
    _stepSince = Time::time();
  }
  if (!crouched || Time::time() - _stepSince > 1.0f) _legs.UseAt(item + glm::vec3(0, crouched ? 0.01f : 0.05f, 0), 0.8f);
  return false;
}

bool FarmBot::PourAtCar() {
  const FuelButton* fuel = FarmBotFirst<FuelButton>();
  if (!fuel || fuel->CurrentTargetLevel() > _fuelBefore) {
    _legs.Hold("Interact", false);
    return true;
  }
  if (_legs.WalkTo(At("Car/Fuel Cap"), 1.0f) && _legs.Aim(At("Car/Fuel Cap/Flap Pivot"))) _legs.Hold("Interact", true);
  return false;
}

bool FarmBot::TurnPadlock() {
  KeyCodeUnlockMenu* padlock = FarmBotFirst<KeyCodeUnlockMenu>();
  if (!padlock || padlock->Unlocked()) return true;
  if (!_legs.WalkTo(At("Padlock Area"), 0.4f)) return false;
  // The digits chalked round the yard, one wheel each (any order opens it).
  const std::array<KeyCode, KeyCodeUnlockMenu::WHEELS> keys = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
  for (int wheel = 0; wheel < KeyCodeUnlockMenu::WHEELS; ++wheel) {
    const Label* shown = wheel < static_cast<int>(padlock->numbers.size()) ? padlock->numbers[static_cast<size_t>(wheel)].Get() : nullptr;
    if (!shown || padlock->IsAnimating(wheel) || Time::time() - _lastKey < 0.4f) return false;
    if (shown->text != padlock->NumberSequence()[static_cast<size_t>(wheel)]) {
      _legs.PressKey(keys[static_cast<size_t>(wheel)]);
      _lastKey = Time::time();
      return false;
    }
  }
  return false;
}

bool FarmBot::OpenDoor(const char* name, const glm::vec3& standAt) {
  // A shut door is a wall to the navigation mesh: it is opened (and unlocked with the key the
  // bot carries) from where it is used.
  MovableDoor* door = nullptr;
  const GenericManager* hub = GenericManager::Instance.Get();
  for (MovableDoor* each : hub ? hub->gameObject().scene().FindObjectsOfType<MovableDoor>() : std::vector<MovableDoor*>()) {
    const Transform* leaf = each->transform().parent();
    const Transform* frame = leaf ? leaf->parent() : nullptr;
    if (frame && frame->gameObject().name == name) door = each;
  }
  if (!door || (!door->Locked() && door->currentState != MovableDoor::State::CLOSED)) return true;
  if (_legs.WalkTo(standAt, 0.4f)) _legs.UseAt(glm::vec3(door->transform().position().x, 1.2f, door->transform().position().z), 1.5f);
  return false;
}

bool FarmBot::Via(std::initializer_list<glm::vec2> points, size_t from) {
  size_t index = 0;
  for (const glm::vec2& point : points) {
    if (index++ < from || index <= _via) continue;
    if (!_legs.WalkTo(glm::vec3(point.x, 0, point.y), 0.5f)) return false;
    _via = index;
    _legs.ForgetPath();
  }
  return true;
}

bool FarmBot::SearchKey(int first, int end) {
  if (_sawKey) return _keyPlace >= end || _keyPlace < first || TakeAt(FARM_BOT_KEY_PLACES[static_cast<size_t>(_keyPlace)], FARM_BOT_KEY_LOW[static_cast<size_t>(_keyPlace)]);
  _keyPlace = std::max(_keyPlace, first);
  if (_keyPlace >= end) return true;
  const char* key = FARM_BOT_KEY_PLACES[static_cast<size_t>(_keyPlace)];
  if (_legs.Flat(_legs.Feet(), At(key)) < FARM_BOT_SEES_FROM && !FarmBotGone(key)) {
    _sawKey = true;
    _doing = "taking the key";
  } else if (_legs.WalkTo(At(key), FARM_BOT_SEES_FROM)) {
    if (FarmBotGone(key)) ++_keyPlace;  // not here: the next place
    _legs.ForgetPath();
  }
  return false;
}

bool FarmBot::Retaking(const char* can) {
  // A can dropped by a death is taken again where it lies, then the way goes straight to the car.
  const FarmPlayerHand* hand = FarmPlayerHand::Current();
  const FuelButton* fuel = FarmBotFirst<FuelButton>();
  if (!hand || hand->holdingJerrycanId != 0 || FarmBotGone(can) || (fuel && fuel->CurrentTargetLevel() > _fuelBefore)) return false;
  _doing = "taking the dropped can";
  TakeAt(can, false);
  _via = FARM_BOT_OFF_ROUTE;
  return true;
}

void FarmBot::Start() { _stepSince = Time::time(); }

void FarmBot::Update() {
  _legs.ReleasePresses();
  const GenericManager* hub = GenericManager::Instance.Get();
  if (!hub || hub->PlayerAlreadyWon) return;
  if (hub->CurrentPlayerStatus == PlayerStatus::DEAD) {
    _legs.Move(0);
    _legs.Hold("Interact", false);
    return;
  }
  const FuelButton* fuel = FarmBotFirst<FuelButton>();
  const int poured = fuel ? fuel->CurrentTargetLevel() : 0;
  switch (_step) {
    case 0:
      _legs.Move(0);
      if (Time::time() - _stepSince > 2.5f) Next("searching the yard for the key");
      break;
    case 1:
      // The brick pile and the well first, then (once inside) the kitchen table and the armchair.
      if (SearchKey(0, 2)) Next("the farmhouse door");
      break;
    case 2:
      // Round the farmhouse's east side from behind it: its west side is fenced.
      if (_legs.Feet().z > -4 && !Via({{22, -2.6f}})) break;
      if (_legs.Feet().x < 21 && _legs.Feet().z > -19 && !Via({{22, -2.6f}, {22, -21}}, 1)) break;
      if (OpenDoor("Farmhouse Door", glm::vec3(8.5f, 0, -19.3f))) Next("into the kitchen");
      break;
    case 3:
      if (Via({{8.5f, -17.6f}, {8.5f, -16.2f}}) && SearchKey(2, 3)) Next("under the armchair");
      break;
    case 4:
      if (!_sawKey || _keyPlace == 3) {
        // Through the opening into the living room and back.
        // Through the opening into the living room, round to the armchair's open side, and back.
        if (Via({{10.3f, -14.5f}, {12.8f, -14.5f}, {14, -10}, {16.8f, -7.6f}}) && SearchKey(3, 4) &&
            Via({{10.3f, -14.5f}, {12.8f, -14.5f}, {14, -10}, {16.8f, -7.6f}, {14, -10}, {12.8f, -14.5f}, {10.3f, -14.5f}}, 4))
          Next("the kitchen's can");
      } else {
        Next("the kitchen's can");
      }
      break;
    case 5:
      if (Via({{9.3f, -15.3f}}) && TakeAt("Farm/Placements/Jerrycan 2", false)) {
        _fuelBefore = poured;
        Next("pouring the first can");
      }
      break;
    case 6:
      if (Retaking("Farm/Placements/Jerrycan 2")) break;
      if (Via({{8.5f, -16.4f}, {8.5f, -17.6f}, {8.5f, -19.4f}, {22, -26}, {36, -44}}) && PourAtCar()) Next("the shed's door");
      break;
    case 7:
      if (Via({{33, -40}, {22, -30}}) && OpenDoor("Shed Door", glm::vec3(15.3f, 0, -35.5f))) Next("the shed's can");
      break;
    case 8:
      if (Via({{12.5f, -35.5f}}) && TakeAt("Farm/Placements/Jerrycan 3", false)) {
        _fuelBefore = poured;
        Next("pouring the second can");
      }
      break;
    case 9:
      if (Retaking("Farm/Placements/Jerrycan 3")) break;
      if (Via({{12.5f, -35.5f}, {15.3f, -35.5f}, {24, -40}, {36, -44}}) && PourAtCar()) Next("the barn's padlock");
      break;
    case 10:
      if (Via({{33, -34}}) && TurnPadlock()) Next("the barn's can");
      break;
    case 11:
      if (Time::time() - _stepSince < 2.0f) _legs.Move(0);
      else if (Via({{44.5f, -18.5f}, {44.5f, -14}}) && TakeAt("Farm/Placements/Jerrycan 1", false)) {
        _fuelBefore = poured;
        Next("pouring the third can");
      }
      break;
    case 12:
      if (Retaking("Farm/Placements/Jerrycan 1")) break;
      if (Via({{44.5f, -14}, {44.5f, -22.5f}, {33, -34}, {36, -44}}) && PourAtCar()) Next("the car's seat");
      break;
    default:
      // Beside the driver's door, within reach of the seat.
      if (_legs.WalkTo(glm::vec3(38.3f, 0, -47.6f), 0.4f)) _legs.Hold("Interact", true);
      break;
  }
}

}  // namespace lurk
