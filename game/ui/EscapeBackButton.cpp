/*
 * Turns Escape into a press of a button, provided the button can be reached and the key is still
 * unclaimed in this frame.
 */
#include "game/ui/EscapeBackButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace lurk {

namespace {
// A panel shown at less than this alpha is fading away or not there yet.
constexpr float VISIBLE_ALPHA = 0.5f;
}  // namespace

// With _claimedFrame at 100, another call in frame 100 gets false; frame 101 can claim again.
bool EscapeBackButton::ClaimEscape() {
  if (!Input::GetKeyDown(KeyCode::Escape) || _claimedFrame == Time::frameCount()) return false;
  _claimedFrame = Time::frameCount();
  return true;
}

// The nearest CanvasGroup, on the control or above it, decides alone, and the walk ends there.
// With no group at all the control counts as reachable.
bool EscapeBackButton::Reachable(const Selectable& control) {
  if (!control.isActiveAndEnabled() || !control.IsInteractable()) return false;
  for (const Transform* t = &control.transform(); t; t = t->parent())
    if (const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>())
      return group->EffectiveBlocksRaycasts() && group->EffectiveAlpha() >= VISIBLE_ALPHA;
  return true;
}

void EscapeBackButton::Awake() {
  if (!button) button = Handle<Button>(gameObject().GetComponent<Button>());
}

void EscapeBackButton::Update() {
  Button* b = button.Get();
  // The claim comes last, so a button out of reach does not use up the key.
  if (b && Input::GetKeyDown(KeyCode::Escape) && Reachable(*b) && ClaimEscape()) b->Press();
}

}  // namespace lurk
