/*
 * Follows one finger from press to release and writes its movement into the rig's look vector
 * every frame. The press stores the pointer, the finger and the time; Update looks that finger up
 * among the current touches. Release, pause, disabling or an empty screen all end in
 * ResetTouchLook. A quick release then also interacts along the camera ray under the finger.
 */
#include "game/player/TouchLookField.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/player/CameraLook.h"
#include "game/player/PlayerInteractor.h"
#include "game/player/PlayerRig.h"
#include "game/player/SensitivitySlider.h"

namespace lurk {

// At 1920 pixels, a move of 192 gives 0.1, which Update turns into 16 at sensitivity 1. Without a
// stored size the current screen is measured; with no size at all the result is zero, not a
// division by zero.
glm::vec2 TouchLookField::GetScaledDeltaPos(const Touch& touch) {
  int size = GameSettings::Instance ? GameSettings::Instance->ScreenBiggerSize() : 0;
  if (size <= 0) {
    const glm::ivec2 screen = Input::screenSize();
    size = std::max(screen.x, screen.y);
  }
  return size > 0 ? touch.deltaPosition / static_cast<float>(size) : glm::vec2(0);
}

void TouchLookField::OnPointerDown(const PointerEventData& event) {
  // A second finger is ignored while one is already turning the look.
  if (Looking) return;
  Looking = true;
  _pointerId = event.pointerId;
  _fingerId = event.pointerId < 0 ? 0 : event.pointerId;
  _lastTouchTime = Time::time();
}

void TouchLookField::ResetTouchLook() {
  Looking = false;
  if (CameraLook* look = PlayerRig::Look()) look->lookVector = glm::vec2(0);
}

void TouchLookField::Update() {
  if (Input::applicationPauseChanged() && Input::applicationPaused()) ResetTouchLook();
  if (!Looking) return;
  if (Input::touchCount() == 0) {
    ResetTouchLook();
    return;
  }
  // The finger that started the look; once it is gone, the first finger on the screen.
  Touch touch = Input::GetTouch(0);
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.fingerId == _fingerId) {
      touch = t;
      break;
    }
  }
  // Keeps following a substitute finger on later frames too.
  _fingerId = touch.fingerId;
  const float sensitivity = SensitivitySlider::ValueOf(sensitivitySlider.Get());
  if (CameraLook* look = PlayerRig::Look()) look->lookVector = GetScaledDeltaPos(touch) * (sensitivity * SENSITIVITY_SCALE);
}

void TouchLookField::OnPointerUp(const PointerEventData& event) {
  if (!Looking || event.pointerId != _pointerId) return;
  ResetTouchLook();
  // Only the time counts, not the distance, so a fast short drag also interacts.
  if (Time::time() - _lastTouchTime >= INTERACTION_DELTA) return;
  GenericManager* hub = PlayerRig::Hub();
  Camera* camera = hub && hub->Camera() ? hub->Camera().Get() : Camera::main();
  PlayerInteractor* hand = PlayerRig::Interactor();
  if (!camera || !hand) return;
  // UI pointers count from the top of the screen, cameras from the bottom.
  const glm::vec2 pixel(event.position.x, static_cast<float>(Input::screenSize().y) - event.position.y);
  hand->UpdateInteraction(camera->ScreenPointToRay(pixel).direction);
}

void TouchLookField::OnDisable() { ResetTouchLook(); }

}  // namespace lurk
