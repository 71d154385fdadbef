#include "game/bot/FarmBot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/items/FarmPlayerHand.h"
#include "game/levels/FarmLevelManager.h"
#include "game/levels/Rain.h"
#include "game/ui/LocalizationManager.h"
#include "game/world/FuelButton.h"
#include "game/world/KeyCodeUnlockMenu.h"
#include "game/world/MovableDoor.h"

namespace lurk {

// A building whose door the monster cannot get through while it is shut.
struct FarmBot::Shelter {
  const char* door;
  // Where to stand on either side of its door; inside, clear of the leaf, which swings in.
  glm::vec3 outside, inside;
  float minX, maxX, minZ, maxZ;  // indoors, beyond the doorway
};

namespace {
// The key's places in the order of the note pad's hints (the parts of the text "key_hints").
constexpr std::array<const char*, 4> FARM_BOT_KEY_PLACES = {"Well Key", "Farm/Placements/Armchair Key", "Stones Key",
                                                           "Farm/Placements/Kitchen Key"};
constexpr std::array<bool, 4> FARM_BOT_KEY_LOW = {false, true, false, true};  // under the furniture
constexpr int FARM_BOT_WELL = 0, FARM_BOT_ARMCHAIR = 1, FARM_BOT_KITCHEN = 3;
// The cans by their TagID: the barn's, the kitchen's, the shed's.
constexpr std::array<const char*, 3> FARM_BOT_CANS = {"Farm/Placements/Jerrycan 1", "Farm/Placements/Jerrycan 2",
                                                      "Farm/Placements/Jerrycan 3"};
constexpr float FARM_BOT_REACH = 1.2f;
constexpr size_t FARM_BOT_OFF_ROUTE = 99;  // a step's waypoints skipped: the bot is elsewhere
constexpr size_t FARM_BOT_SHED_WAY_OUT = 2;  // the waypoints out of the shed's door
constexpr float FARM_BOT_REACH_LOW = 1.1f;  // near enough for its outline, far enough to see under the seat
// Reading a chalked board: near enough to make out its digit in the dark, in front of it.
constexpr float FARM_BOT_READS_FROM = 7;
constexpr float FARM_BOT_BOARD_VIEW = 2.5f;  // where it stands to look at a board it has not read
constexpr float FARM_BOT_VIEW_HALF_ANGLE = 35;
constexpr float FARM_BOT_DIGIT_HEIGHT = 1.25f;
// The monster: seen within this range, heard (its steps, its growls) within that.
constexpr float FARM_BOT_SEES_MONSTER = 25;
constexpr float FARM_BOT_HEARS_MONSTER = 15;
constexpr float FARM_BOT_MONSTER_CHEST = 1.2f;
// A thunder brings the monster within seconds (indoors the bot waits for it that long); it is taken
// to be away once it has not been seen or heard for a few seconds.
constexpr float FARM_BOT_THUNDER_WARNING = 10;
constexpr float FARM_BOT_QUIET = 5;
// Not chased, it makes for a shelter only within this distance.
constexpr float FARM_BOT_SHELTER_WITHIN = 15;

const std::array<FarmBot::Shelter, 2>& FarmBotShelters() {
  // The farmhouse by its kitchen door; the tool shed once its door is unlocked.
  static const std::array<FarmBot::Shelter, 2> shelters = {
      FarmBot::Shelter{"Farmhouse Door", {8.5f, 0, -19.3f}, {8.5f, 0, -16.2f}, 4, 20, -17.1f, -4},
      FarmBot::Shelter{"Shed Door", {15.3f, 0, -35.5f}, {12.0f, 0, -36.0f}, 6, 13.2f, -40, -32}};
  return shelters;
}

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

MovableDoor* FarmBotDoor(const char* name) {
  const GenericManager* hub = GenericManager::Instance.Get();
  for (MovableDoor* each : hub ? hub->gameObject().scene().FindObjectsOfType<MovableDoor>() : std::vector<MovableDoor*>()) {
    const Transform* leaf = each->transform().parent();
    const Transform* frame = leaf ? leaf->parent() : nullptr;
    if (frame && frame->gameObject().name == name) return each;
  }
  return nullptr;
}

}  // namespace

glm::vec3 FarmBot::At(const char* path) const {
  const GameObject* object = FarmBotFind(path);
  return object ? object->transform().position() : _legs.Feet();
}

void FarmBot::Next(const char* doing) {
  ++_step;
  _doing = doing;
  _stepName = doing;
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
  // The digits read off the boards, one wheel each (any order opens it).
  const std::array<KeyCode, KeyCodeUnlockMenu::WHEELS> keys = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
  for (int wheel = 0; wheel < KeyCodeUnlockMenu::WHEELS; ++wheel) {
    const Label* shown = wheel < static_cast<int>(padlock->numbers.size()) ? padlock->numbers[static_cast<size_t>(wheel)].Get() : nullptr;
    if (!shown || padlock->IsAnimating(wheel) || Time::time() - _lastKey < 0.4f) return false;
    if (static_cast<size_t>(wheel) < _digits.size() && shown->text != _digits.substr(static_cast<size_t>(wheel), 1)) {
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
  MovableDoor* door = FarmBotDoor(name);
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

// The note pad's last page: which of the hints it shows tells the key's place.
bool FarmBot::ReadNotePad() {
  const GenericManager* hub = GenericManager::Instance.Get();
  const HintView* hint = hub ? hub->hintView.Get() : nullptr;
  const std::string shown = hint ? hint->GetText() : std::string();
  // The text the hints are written in, read as a player reads it.
  const LocalizationManager* texts = LocalizationManager::Instance.Get();
  const std::optional<std::string> all = texts ? texts->GetLocalizedText(FarmLevelManager::KEY_HINTS_TEXT) : std::nullopt;
  const std::vector<std::string> parts = FarmLevelManager::SplitHints(all ? *all : "");
  for (size_t place = 0; place < parts.size() && place < FARM_BOT_KEY_PLACES.size(); ++place)
    if (!shown.empty() && shown == parts[place]) _keyPlace = static_cast<int>(place);
  if (_keyPlace >= 0) return true;
  const glm::vec3 pad = At("Farm/Placements/Note Pad");
  if (_legs.WalkTo(pad, 1.0f)) _legs.UseAt(pad + glm::vec3(0, 0.02f, 0), 2.0f);
  return false;
}

bool FarmBot::TakeKey() {
  const size_t place = static_cast<size_t>(_keyPlace);
  switch (_keyPlace) {
    case FARM_BOT_ARMCHAIR:
      // Round to the armchair's open side and back to the opening.
      return Via({{14, -10}, {16.8f, -7.6f}}) && TakeAt(FARM_BOT_KEY_PLACES[place], true) && Via({{14, -10}, {12.8f, -14.5f}}, 2);
    case FARM_BOT_KITCHEN:
      return Via({{12.8f, -14.5f}, {10.3f, -14.5f}}) && TakeAt(FARM_BOT_KEY_PLACES[place], true);
    case FARM_BOT_WELL:
      return Via({{12.8f, -14.5f}, {10.3f, -14.5f}, {8.5f, -16.4f}, {8.5f, -17.6f}, {8.5f, -19.4f}}) &&
             TakeAt(FARM_BOT_KEY_PLACES[place], false);
    default:
      // Out of the kitchen door and round the house's east side to the bricks behind it (its west side is fenced).
      return Via({{12.8f, -14.5f}, {10.3f, -14.5f}, {8.5f, -16.4f}, {8.5f, -17.6f}, {8.5f, -19.4f}, {22, -21}, {22, -2.6f}}) &&
             TakeAt(FARM_BOT_KEY_PLACES[place], false);
  }
}

// Every frame: the boards in view near enough to read, and the spots of the boards that are not there.
void FarmBot::LookAround() {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 forward = camera->transform().forward();
  for (int board = 0; board < BOARDS; ++board) {
    if (_boardChecked[static_cast<size_t>(board)]) continue;
    const std::string path = "Digit Hints/Hint " + std::to_string(board);
    const GameObject* hint = FarmBotFind(path);
    if (!hint) continue;
    const glm::vec3 digitAt = hint->transform().position() + glm::vec3(0, FARM_BOT_DIGIT_HEIGHT, 0);
    if (!BotLegs::InSight(eye, forward, digitAt, FARM_BOT_READS_FROM, FARM_BOT_VIEW_HALF_ANGLE, hint->transform())) continue;
    if (!hint->activeInHierarchy()) {
      _boardChecked[static_cast<size_t>(board)] = true;  // nothing stands there
      continue;
    }
    // The digit is chalked on the board's back face (its -z side).
    if (glm::dot(eye - digitAt, hint->transform().forward()) > 0) continue;
    const GameObject* digit = FarmBotFind(path + "/Digit");
    const TextMesh* text = digit ? digit->GetComponent<TextMesh>() : nullptr;
    if (!text) continue;
    _boardChecked[static_cast<size_t>(board)] = true;
    if (_digits.find(text->text) == std::string::npos) _digits += text->text;
  }
}

bool FarmBot::ReadBoards() {
  if (_digits.size() >= KeyCodeUnlockMenu::WHEELS) return true;
  // The nearest board not looked at yet, from in front of it.
  int nearest = -1;
  glm::vec3 standAt(0), digitAt(0);
  float best = 1e9f;
  for (int board = 0; board < BOARDS; ++board) {
    if (_boardChecked[static_cast<size_t>(board)]) continue;
    const GameObject* hint = FarmBotFind("Digit Hints/Hint " + std::to_string(board));
    if (!hint) continue;
    const glm::vec3 at = hint->transform().position();
    const glm::vec3 front = at - hint->transform().forward() * FARM_BOT_BOARD_VIEW;
    const float distance = BotLegs::Flat(_legs.Feet(), front);
    if (distance < best) {
      best = distance;
      nearest = board;
      standAt = glm::vec3(front.x, 0, front.z);
      digitAt = at + glm::vec3(0, FARM_BOT_DIGIT_HEIGHT, 0);
    }
  }
  if (nearest < 0) {
    _boardChecked.fill(false);  // looked everywhere without reading three: look again
    return false;
  }
  if (_legs.WalkTo(standAt, 0.5f)) _legs.TurnTowards(digitAt, true);
  return false;
}

// The monster is heard when it comes (its roar carries over the farm), and while near.
void FarmBot::Listen() {
  const Rain* storm = FarmBotFirst<Rain>();
  if (storm && storm->Thunders() != _thunders) {
    _thunders = storm->Thunders();
    _thunderAt = Time::time();
  }
  const GenericManager* hub = GenericManager::Instance.Get();
  const GameObject* monster = hub ? hub->enemyObject.Get() : nullptr;
  const bool active = monster && monster->activeInHierarchy();
  if (active && !_monsterWasActive) _roarAt = Time::time();
  _monsterWasActive = active;
  const Camera* camera = Camera::main();
  if (!active || !camera) return;
  const glm::vec3 feet = monster->transform().position();
  if (BotLegs::Flat(feet, _legs.Feet()) < FARM_BOT_HEARS_MONSTER ||
      BotLegs::InSight(camera->transform().position(), camera->transform().forward(), feet + glm::vec3(0, FARM_BOT_MONSTER_CHEST, 0),
                       FARM_BOT_SEES_MONSTER, FARM_BOT_VIEW_HALF_ANGLE, monster->transform()))
    _monsterNoticed = Time::time();
}

bool FarmBot::Danger(bool indoors) const {
  const float now = Time::time();
  // Out in the yard a thunder alone does not send it back: the monster may not come with it.
  const bool coming = indoors && now - _thunderAt < FARM_BOT_THUNDER_WARNING && _roarAt < _thunderAt;
  return coming || now - _monsterNoticed < FARM_BOT_QUIET;
}

const FarmBot::Shelter* FarmBot::Indoors() const {
  const glm::vec3 feet = _legs.Feet();
  for (const Shelter& shelter : FarmBotShelters())
    if (feet.x > shelter.minX && feet.x < shelter.maxX && feet.z > shelter.minZ && feet.z < shelter.maxZ) return &shelter;
  return nullptr;
}

bool FarmBot::KeepSafe() {
  if (!Danger(Indoors() != nullptr)) return false;
  _doing = "hiding from the monster";
  _legs.Hold("Interact", false);
  if (_crouched) {
    _legs.Press("Crouch");
    _crouched = false;
  }
  if (const Shelter* in = Indoors()) {
    if (!_keptIn) _keptIn = in;
    MovableDoor* door = FarmBotDoor(in->door);
    if (door && door->currentState != MovableDoor::State::CLOSED) {
      if (_legs.WalkTo(in->inside, 0.4f) && door->currentState == MovableDoor::State::OPEN)
        _legs.UseAt(glm::vec3(door->transform().position().x, 1.2f, door->transform().position().z), 1.5f);
    } else {
      // Still, looking at the floor: nothing outside shows in its view, so the monster can go.
      _legs.Move(0);
      const Camera* camera = Camera::main();
      const glm::vec3 ahead = camera ? camera->transform().forward() : glm::vec3(0, 0, 1);
      _legs.TurnTowards(_legs.Feet() + glm::vec3(ahead.x, 0, ahead.z) * 0.2f, true);
    }
    return true;
  }
  // Outdoors: to the nearest shelter it can open.
  const Shelter* nearest = nullptr;
  for (const Shelter& shelter : FarmBotShelters()) {
    const MovableDoor* door = FarmBotDoor(shelter.door);
    if (!door || door->Locked()) continue;
    if (!nearest || BotLegs::Flat(_legs.Feet(), shelter.outside) < BotLegs::Flat(_legs.Feet(), nearest->outside)) nearest = &shelter;
  }
  // Chased, it puts down the can it carries (it could not run with it) and runs for the shelter.
  const GenericManager* hub = GenericManager::Instance.Get();
  const bool chased = hub && hub->EnemyFollowing && Time::time() - _monsterNoticed < 1;
  if (chased) {
    const FarmPlayerHand* hand = FarmPlayerHand::Current();
    if (hand && hand->holdingJerrycanId != 0 && Time::time() - _lastKey > 0.5f) {
      _legs.Press("Use");
      _lastKey = Time::time();
    } else if (hand && hand->holdingJerrycanId == 0) {
      _legs.Press("Run");
    }
  }
  // Else a shelter across the yard is no shelter: walking there only shows it to the monster for longer.
  if (!nearest || (!chased && BotLegs::Flat(_legs.Feet(), nearest->outside) > FARM_BOT_SHELTER_WITHIN)) return false;
  _keptIn = nearest;
  if (OpenDoor(nearest->door, nearest->outside)) _legs.WalkTo(nearest->inside, 0.4f);
  return true;
}

bool FarmBot::LeaveShelter() {
  if (!_keptIn) return false;
  const bool house = _keptIn == &FarmBotShelters()[0];
  // The steps that begin in the shelter go on from where they began, unless their can lies outside:
  // in the farmhouse up to its can, in the shed the taking of its can; the shed's can is carried
  // out through the door first.
  const bool stepStartsHere = house ? _step <= 5 && !(_step == 5 && CanDropped(FARM_BOT_CANS[1]))
                                    : _step == 7 || (_step == 8 && !CanDropped(FARM_BOT_CANS[2]));
  if (stepStartsHere && (house || _step == 7)) {
    _keptIn = nullptr;
    _via = 0;
    _legs.ForgetPath();
    return false;
  }
  _doing = "leaving the shelter";
  if (!OpenDoor(_keptIn->door, _keptIn->inside)) return true;
  // Its leaf swings in: walking into it before it is open pushes it shut again.
  const MovableDoor* door = FarmBotDoor(_keptIn->door);
  if (door && door->currentState == MovableDoor::State::OPENING && Indoors() == _keptIn) {
    _legs.Move(0);
    return true;
  }
  if (!_legs.WalkTo(_keptIn->outside, 0.6f)) return true;
  _keptIn = nullptr;
  _via = stepStartsHere ? FARM_BOT_SHED_WAY_OUT : FARM_BOT_OFF_ROUTE;
  _legs.ForgetPath();
  return false;
}

bool FarmBot::CanDropped(const char* can) const {
  const FarmPlayerHand* hand = FarmPlayerHand::Current();
  const FuelButton* fuel = FarmBotFirst<FuelButton>();
  return hand && hand->holdingJerrycanId == 0 && !FarmBotGone(can) && !(fuel && fuel->CurrentTargetLevel() > _fuelBefore);
}

bool FarmBot::Retaking(const char* can) {
  // A can dropped by a death or put down to run is taken again where it lies, then the way goes straight to the car.
  if (!CanDropped(can)) return false;
  _doing = "taking the dropped can";
  TakeAt(can, false);
  _via = FARM_BOT_OFF_ROUTE;
  return true;
}

void FarmBot::Start() {
  _stepSince = Time::time();
  _legs.KeepTurningWhenBehind(true);
}

void FarmBot::Update() {
  _legs.ReleasePresses();
  const GenericManager* hub = GenericManager::Instance.Get();
  if (!hub || hub->PlayerAlreadyWon) return;
  Listen();
  if (hub->CurrentPlayerStatus == PlayerStatus::DEAD) {
    _legs.Move(0);
    _legs.Hold("Interact", false);
    return;
  }
  LookAround();
  const FuelButton* fuel = FarmBotFirst<FuelButton>();
  const int poured = fuel ? fuel->CurrentTargetLevel() : 0;
  // In the car's seat with the tank full it drives off rather than hide.
  const bool driving = _step >= 13 && BotLegs::Flat(_legs.Feet(), glm::vec3(38.3f, 0, -47.6f)) < 1.5f;
  if (_step > 0 && !driving && KeepSafe()) return;
  if (LeaveShelter()) return;
  _doing = _stepName;
  const Shelter& house = FarmBotShelters()[0];
  switch (_step) {
    case 0:
      _legs.Move(0);
      if (Time::time() - _stepSince > 2.5f) Next("the farmhouse");
      break;
    case 1:
      if (Indoors() == &house) Next("reading the note pad");
      else if (OpenDoor(house.door, house.outside)) _legs.WalkTo(house.inside, 0.5f);
      break;
    case 2:
      if (Via({{10.3f, -14.5f}, {12.8f, -14.5f}}) && ReadNotePad()) Next("taking the key");
      break;
    case 3:
      if (TakeKey()) Next("the kitchen's can");
      break;
    case 4:
      if (Indoors() != &house) {
        // Back from behind the house round its east side (its west side is fenced), then in.
        const glm::vec3 feet = _legs.Feet();
        if (feet.z > -4.5f && feet.x < 21.5f) _legs.WalkTo(glm::vec3(22, 0, -2.6f), 0.6f);
        else if (feet.x > 19.5f && feet.z > -20.5f) _legs.WalkTo(glm::vec3(22, 0, -21), 0.6f);
        else if (OpenDoor(house.door, house.outside)) _legs.WalkTo(house.inside, 0.5f);
        break;
      }
      if (Via({{10.3f, -14.5f}, {9.3f, -15.3f}}, _keyPlace == FARM_BOT_ARMCHAIR ? 0 : 1) && TakeAt(FARM_BOT_CANS[1], false)) {
        _fuelBefore = poured;
        Next("pouring the first can");
      }
      break;
    case 5:
      if (Retaking(FARM_BOT_CANS[1])) break;
      if (Via({{8.5f, -16.4f}, {8.5f, -17.6f}, {8.5f, -19.4f}, {22, -26}, {36, -44}}) && PourAtCar()) Next("the shed's door");
      break;
    case 6:
      if (Via({{33, -40}, {22, -30}}) && OpenDoor("Shed Door", glm::vec3(15.3f, 0, -35.5f))) Next("the shed's can");
      break;
    case 7:
      if (Via({{12.5f, -35.5f}}) && TakeAt(FARM_BOT_CANS[2], false)) {
        _fuelBefore = poured;
        Next("pouring the second can");
      }
      break;
    case 8:
      if (Retaking(FARM_BOT_CANS[2])) break;
      if (Via({{12.5f, -35.5f}, {15.3f, -35.5f}, {24, -40}, {36, -44}}) && PourAtCar()) Next("reading the boards");
      break;
    case 9:
      if (ReadBoards()) Next("the barn's padlock");
      break;
    case 10:
      if (Via({{33, -34}}) && TurnPadlock()) Next("the barn's can");
      break;
    case 11:
      if (Time::time() - _stepSince < 2.0f) _legs.Move(0);
      else if (Via({{44.5f, -18.5f}, {44.5f, -14}}) && TakeAt(FARM_BOT_CANS[0], false)) {
        _fuelBefore = poured;
        Next("pouring the third can");
      }
      break;
    case 12:
      if (Retaking(FARM_BOT_CANS[0])) break;
      if (Via({{44.5f, -14}, {44.5f, -22.5f}, {33, -34}, {36, -44}}) && PourAtCar()) Next("the car's seat");
      break;
    default:
      // Beside the driver's door, within reach of the seat.
      if (_legs.WalkTo(glm::vec3(38.3f, 0, -47.6f), 0.4f)) _legs.Hold("Interact", true);
      break;
  }
}

}  // namespace lurk
