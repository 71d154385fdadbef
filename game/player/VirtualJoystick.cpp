/*
 * Turns a drag into the rig's movement vector and draws the knob that follows it. The press sets
 * the pivot from which later drags are measured, and runs the first drag at once. Release zeroes
 * the input immediately, while Update lets the knob glide back and fade. Pausing or disabling
 * skips the glide and resets everything in one step.
 */
#include "game/player/VirtualJoystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GenericManager.h"
#include "game/player/PlayerRig.h"
#include "game/player/RunLoader.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

// A drag of 20 pixels gives (0.025 * 20) squared, a strength of 0.25; 40 pixels give 1, and longer
// drags stay there. Tiny drags return zero before the division by length.
glm::vec2 VirtualJoystick::InputFromDrag(const glm::vec2& d) {
  const float length = glm::length(d);
  if (length <= MIN_DIRECTION_LENGTH) return glm::vec2(0);
  const float strength = std::min((VECTOR_SMOOTH * length) * (VECTOR_SMOOTH * length), 1.0f);
  return d / length * strength;
}

// Caps the alpha at 0.5 and drops anything up to 0.01 to exactly 0, the value Update waits for.
float VirtualJoystick::AlphaRule(float value) {
  const float alpha = std::min(value, ALPHA_RANGE.rangeEnd);
  return alpha <= ALPHA_RANGE.rangeStart ? 0 : alpha;
}

void VirtualJoystick::SetKnob(const glm::vec2& position, float alpha) {
  _knobPosition = position;
  _knobColor.a = alpha;
  if (!jsImg) return;
  jsImg->color = _knobColor;
  if (auto* rect = jsImg->gameObject().GetComponent<RectTransform>()) rect->SetScreenPosition(position);
}

// Without a threshold, small first movements reach OnDrag as well.
void VirtualJoystick::OnInitializePotentialDrag(PointerEventData& event) { event.useDragThreshold = false; }

void VirtualJoystick::OnPointerDown(const PointerEventData& event) {
  if (firstImg) firstImg->SetEnabled(false);
  _lerping = false;
  _pivot = event.position;
  SetKnob(event.position, ALPHA_RANGE.rangeEnd);
  OnDrag(event);
}

void VirtualJoystick::OnDrag(const PointerEventData& event) {
  const glm::vec2 d = event.position - _pivot;
  // Only the knob is clamped; the input below uses the full drag.
  SetKnob(_pivot + Mathf::ClampMagnitude(d, MOVE_RANGE), _knobColor.a);
  SimplePlayerMovement* movement = PlayerRig::Movement();
  if (movement) movement->inputVector = InputFromDrag(glm::vec2(d.x, -d.y));
  const PlayerStatus status = PlayerRig::Status();
  // These statuses are kept, though the movement vector has already been written.
  if (status == PlayerStatus::CLIMBING || status == PlayerStatus::DOWNSTAIRS) return;
  if (!SimplePlayerMovement::IsMoving())
    PlayerRig::SetStatus(PlayerStatus::IDLE);
  else if (running && !holdingHeavyObject && (!runLoader || runLoader->AllowInteraction))
    PlayerRig::SetStatus(PlayerStatus::RUNNING);
  else
    PlayerRig::SetStatus(PlayerStatus::WALKING);
}

void VirtualJoystick::ReleaseStatus() {
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) movement->inputVector = glm::vec2(0);
  const PlayerStatus status = PlayerRig::Status();
  if (status == PlayerStatus::WALKING || status == PlayerStatus::RUNNING) PlayerRig::SetStatus(PlayerStatus::IDLE);
}

void VirtualJoystick::OnPointerUp(const PointerEventData& /*event*/) {
  _lerping = true;
  ReleaseStatus();
}

void VirtualJoystick::ForceReset() {
  SetKnob(_pivot, 0);
  _lerping = false;
  ReleaseStatus();
}

void VirtualJoystick::Update() {
  if (Input::applicationPauseChanged() && Input::applicationPaused()) ForceReset();
  if (!_lerping) return;
  // Covers 30% of the remaining way per update: 100 pixels become 70, then 49. The fade begins
  // below about 18 pixels, where 0.028 times the distance drops under the cap.
  const glm::vec2 knob = _knobPosition + (_pivot - _knobPosition) * LERP_SPEED;
  SetKnob(knob, AlphaRule(glm::length(knob - _pivot) * ALPHA_MULT));
  if (_knobColor.a == 0) _lerping = false;
}

void VirtualJoystick::OnDisable() { ForceReset(); }

}  // namespace lurk
