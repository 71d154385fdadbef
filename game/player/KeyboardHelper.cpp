/*
 * Shows pictures of keys and hides each one when its key or mouse button is seen held, closing the
 * panel once no picture is left. Start finds the pictures by child name and begins the movement
 * round; ActivateInventoryTutorial later runs the same wait over the inventory pictures. Both
 * rounds share the canvas group and the _running flag, and both wait for the player's movement
 * object to be active in the scene.
 */
#include "game/player/KeyboardHelper.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameSettings.h"
#include "game/core/UiController.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

namespace {

constexpr int RIGHT_MOUSE_BUTTON = 1;

// Searches depth first: a child's whole subtree is tried before its next sibling, so the first
// match in that order wins. The parent itself is not tested, and null means no descendant has the
// name.
GameObject* FindChild(const Transform& parent, const std::string& name) {
  for (Transform* child : parent.children()) {
    if (child->gameObject().name == name) return &child->gameObject();
    if (GameObject* found = FindChild(*child, name)) return found;
  }
  return nullptr;
}

// Button 0 is a valid mouse button, so only a negative index selects the keyboard key.
bool Held(KeyCode key, int mouseButton) {
  return mouseButton >= 0 ? Input::GetMouseButton(mouseButton) : Input::GetKey(key);
}

}  // namespace

Handle<GameObject> KeyboardHelper::Child(const char* name) const { return FindChild(transform(), name); }

void KeyboardHelper::Start() {
  const GameSettings* settings = GameSettings::Instance.Get();
  // With the limit at 2, a count of 2 still shows the tutorial and 3 turns it off; without
  // settings it is shown.
  if (GameSettings::IsHandheld() || (settings && settings->TimesPlayed() > MAX_TIMES_PLAYED)) {
    SetEnabled(false);
    return;
  }
  _canvasGroup = gameObject().GetComponent<CanvasGroup>();
  _movementKeys = {{Child("Hot Button"), KeyCode::S},        {Child("Hot Button_1"), KeyCode::A},
                   {Child("Hot Button_2"), KeyCode::D},      {Child("Hot Button_3"), KeyCode::W},
                   {Child("Hot Button_4"), KeyCode::LeftShift}, {Child("Hot Button_5"), KeyCode::LeftControl}};
  _inventoryKeys = {{Child("Hot Button_6"), KeyCode::E}, {Child("Hot Button_8"), KeyCode::None, RIGHT_MOUSE_BUTTON}};
  _mouse = Child("The Mouse");
  for (KeyPicture& k : _inventoryKeys)
    if (k.picture) k.picture->SetActive(false);
  if (_mouse) _mouse->SetActive(false);
  StartRoutine(Activate());
}

bool KeyboardHelper::Ready() const {
  const SimplePlayerMovement* movement = PlayerRig::Movement();
  return movement && movement->gameObject().activeInHierarchy();
}

// Takes the list by value so that the coroutine owns its copy while it is suspended between
// frames.
Routine KeyboardHelper::WaitForPictures(std::vector<KeyPicture> pictures) {
  _running = true;
  co_await Until([this] { return Ready(); });
  if (uiController && _canvasGroup) uiController->TogglePanelSlow(_canvasGroup.Get());
  // Keys are not read until the panel is fully opaque, so a key already held cannot hide its
  // picture before the player sees it.
  co_await Until([this] { return !_canvasGroup || _canvasGroup->alpha >= 1; });
  for (;;) {
    bool anyLeft = false;
    for (KeyPicture& k : pictures) {
      // A missing or already hidden picture counts as done and cannot hold the panel open.
      if (!k.picture || !k.picture->activeSelf()) continue;
      if (Held(k.key, k.mouseButton))
        k.picture->SetActive(false);
      else
        anyLeft = true;
    }
    if (!anyLeft) break;
    co_await NextFrame();
  }
  if (uiController && _canvasGroup) uiController->TogglePanel(_canvasGroup.Get());
  _running = false;
}

Routine KeyboardHelper::Activate() { co_await WaitForPictures(_movementKeys); }

void KeyboardHelper::ActivateInventoryTutorial() {
  // A request made while the helper is disabled or its panel is open is dropped, not queued.
  if (!enabled() || (_canvasGroup && UiController::IsOpen(*_canvasGroup))) return;
  StartRoutine(ActivateInventoryTutorialEnumerator());
}

Routine KeyboardHelper::ActivateInventoryTutorialEnumerator() {
  co_await Until([this] { return Ready(); });
  for (KeyPicture& k : _inventoryKeys)
    if (k.picture) k.picture->SetActive(true);
  if (_mouse) _mouse->SetActive(true);
  co_await WaitForPictures(_inventoryKeys);
}

}  // namespace lurk
