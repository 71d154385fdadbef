/*
 * Picks three different digits, stores their six orders and compares the wheels' joined labels
 * with them. In a network game the code and the presses go out as client RPCs, and the same RPC
 * methods are called directly when offline or when sending fails. A press changes the label at
 * once, while Spin turns the wheel over the next frames and checks the code when it settles.
 * Unlock takes effect once and shuts off further input.
 */
#include "game/world/KeyCodeUnlockMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/core/CommonUtils.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/world/CombinationLocker.h"
#include "game/world/SlideDoor.h"

namespace lurk {

namespace {
// Brings an angle into -180 up to but not including 180: 190 becomes -170, and 180 becomes -180.
// fmod keeps the sign of its input, so a negative remainder needs one more turn added: -190 gives
// -10, then 350, then 170.
float WrappedAngle(float degrees) {
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

bool PadlockOffline() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF; }

// The position in the table is the wheel index, so key 1 turns wheel 0.
const KeyCode WHEEL_KEYS[KeyCodeUnlockMenu::WHEELS] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
}  // namespace

KeyCodeUnlockMenu::KeyCodeUnlockMenu() : NetworkBehaviour("KeyCodeUnlockMenu") {
  // These names must match the strings used when sending.
  DeclareClientRpc("RandomizeSequenceRPC", NetChannel::Reliable, &KeyCodeUnlockMenu::RandomizeSequenceRPC);
  DeclareClientRpc("IncrementNumberRPC", NetChannel::Reliable, &KeyCodeUnlockMenu::IncrementNumberRPC);
}

std::string KeyCodeUnlockMenu::RandomNumberString() { return std::to_string(Random::Range(0, 10)); }

// Draws again until the digit is new. It returns only if some digit is missing from the list; the
// callers here pass at most two.
std::string KeyCodeUnlockMenu::RandomNumberStringAvoiding(const std::vector<std::string>& avoid) {
  for (;;) {
    std::string digit = RandomNumberString();
    if (std::find(avoid.begin(), avoid.end(), digit) == avoid.end()) return digit;
  }
}

void KeyCodeUnlockMenu::Start() {
  if (CanvasGroup* menu = menuCanvasGroup.Get(); menu && UiController::IsOpen(*menu)) UiController::ForceStatus(menu, false);
  switch (GameNetworking::CurrentNetworkStatus()) {
    case NetworkStatus::OFF:
      Init();
      break;
    case NetworkStatus::PLAYER_1:
      // The host waits for the second player, so that the broadcast code has someone to receive
      // it.
      if (GameNetworking* link = GameNetworking::Instance.Get()) link->CallWhenPlayer2Connected([this] { Init(); });
      break;
    case NetworkStatus::PLAYER_2:
      break;  // the code arrives with the host's broadcast
  }
}

void KeyCodeUnlockMenu::Init() {
  RandomizeSequence();
  ShowCorrectHints();
}

void KeyCodeUnlockMenu::RandomizeSequence() {
  const std::string a = RandomNumberString();
  const std::string b = RandomNumberStringAvoiding({a});
  const std::string c = RandomNumberStringAvoiding({a, b});
  if (PadlockOffline() || !SendClientRpc("RandomizeSequenceRPC", a, b, c)) RandomizeSequenceRPC(a, b, c);
}

void KeyCodeUnlockMenu::RandomizeSequenceRPC(std::string a, std::string b, std::string c) {
  _numberSequence = {a, b, c};
  // Three different digits have six orders; storing them all lets the check be a plain search, so
  // 1, 2, 3 also opens as 312.
  _sequencePermutations = {a + b + c, a + c + b, b + a + c, b + c + a, c + a + b, c + b + a};
}

void KeyCodeUnlockMenu::ShowCorrectHints() {
  for (const Handle<GameObject>& hint : hints) {
    GameObject* o = hint.Get();
    if (!o) continue;
    const TextMesh* text = o->GetComponentInChildren<TextMesh>(true);
    const std::string shown = text ? text->text : "";
    if (std::find(_numberSequence.begin(), _numberSequence.end(), shown) == _numberSequence.end())
      CommonUtils::SelectOnlyThisObject({hint}, nullptr);
  }
}

std::string KeyCodeUnlockMenu::WheelText(int index) const {
  // A missing wheel gives no text, which leaves the joined string too short to match a three-digit
  // code.
  const Label* label = index < static_cast<int>(numbers.size()) ? numbers[static_cast<size_t>(index)].Get() : nullptr;
  return label ? label->text : "";
}

bool KeyCodeUnlockMenu::CheckIfValid() const {
  std::string shown;
  for (int i = 0; i < WHEELS; ++i) shown += WheelText(i);
  // Until a code is set the stored orders are empty strings, so a padlock without labels would
  // match them but for the empty test.
  return std::find(_sequencePermutations.begin(), _sequencePermutations.end(), shown) != _sequencePermutations.end() &&
         !shown.empty();
}

void KeyCodeUnlockMenu::IncrementNumber(int index) {
  if (_unlocked || index < 0 || index >= WHEELS) return;
  if (PadlockOffline() || !SendClientRpc("IncrementNumberRPC", index)) IncrementNumberRPC(index);
}

void KeyCodeUnlockMenu::IncrementNumberRPC(int index) {
  // Checked again because a call that arrives by RPC has not passed through this side's
  // IncrementNumber.
  if (index < 0 || index >= WHEELS) return;
  const auto i = static_cast<size_t>(index);
  if (i < numbers.size())
    if (Label* label = numbers[i].Get()) {
      // A label that is not a digit starts again from 0.
      const int digit = label->text.size() == 1 && std::isdigit(static_cast<unsigned char>(label->text[0])) ? label->text[0] - '0' : 9;
      // Wraps after nine: 9 becomes 0, which is also why a non-digit label counts as 9.
      label->text = std::to_string((digit + 1) % 10);
    }
  // A press during a spin only moves the goal on, from 36 to 72 for example, and the running
  // routine follows it; a second routine would turn the same wheel at once.
  if (_isAnimatingTable[i]) _targetTable[i] = WrappedAngle(_targetTable[i] + slideIncrement);
  else StartRoutine(Spin(index));
  if (CombinationLocker* body = combinationLocker.Get()) body->ScrollClip();
}

Routine KeyCodeUnlockMenu::Spin(int index) {
  const auto i = static_cast<size_t>(index);
  GameObject* wheel = i < padlockSliders.size() ? padlockSliders[i].Get() : nullptr;
  _isAnimatingTable[i] = true;
  // The angle is read once and then tracked in y. Without a wheel object the spin still runs from
  // 0, so the code check still comes.
  float y = wheel ? wheel->transform().localEulerAngles().y : 0;
  _targetTable[i] = WrappedAngle(y + slideIncrement);
  float velocity = 0;
  for (;;) {
    // Measured the short way round, so a goal of -170 seen from 170 is 20 degrees away.
    if (std::fabs(Mathf::DeltaAngle(y, _targetTable[i])) <= SETTLED_ANGLE) {
      _isAnimatingTable[i] = false;
      // The check reads labels, not angles, so a wheel that is still turning already counts with
      // its new digit.
      if (CheckIfValid()) Unlock();
      co_return;
    }
    // The goal is given relative to y to avoid a turn the long way: from 170 toward -154 the
    // difference is 36, so it aims at 206.
    y = Mathf::SmoothDamp(y, y + Mathf::DeltaAngle(y, _targetTable[i]), velocity, smoothTime, Time::deltaTime(), maxSpeed);
    if (wheel) wheel->transform().localRotation = Rotation::Euler({0, y, 0});
    co_await NextFrame();
  }
}

void KeyCodeUnlockMenu::Unlock() {
  if (_unlocked) return;
  // Set first, so that later presses and trigger entries are refused.
  _unlocked = true;
  StopAllRoutines();
  // The stopped routines can no longer clear their own flags.
  _isAnimatingTable = {};
  if (SlideDoor* door = slideDoor.Get()) door->Unlock();
  SetInTrigger(false);
  if (GameObject* volume = trigger.Get()) volume->SetActive(false);
  if (CombinationLocker* body = combinationLocker.Get()) body->PlayOpening();
}

void KeyCodeUnlockMenu::SetInTrigger(bool inTrigger) {
  // Once unlocked, entering the volume counts as being outside and the menu stays shut.
  _inTrigger = inTrigger && !_unlocked;
  if (CanvasGroup* menu = menuCanvasGroup.Get()) UiController::ForceStatus(menu, _inTrigger);
}

void KeyCodeUnlockMenu::Update() {
  if (!_inTrigger) return;
  for (int i = 0; i < WHEELS; ++i)
    if (Input::GetKeyDown(WHEEL_KEYS[i])) IncrementNumber(i);
}

void KeyCodeUnlockMenu::OnDisable() {
  if (CanvasGroup* menu = menuCanvasGroup.Get()) UiController::ForceStatus(menu, false);
}

}  // namespace lurk
