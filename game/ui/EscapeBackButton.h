#pragma once
// Presses its button when the player presses Escape while the button's screen is the one on
// show (its canvas groups take input). One Escape goes back one screen: the first taker of
// the frame claims it.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Button;
class Selectable;

class EscapeBackButton : public Behaviour {
 public:
  Handle<Button> button;  // the button on this object when not set

  // True for the first caller in a frame in which Escape went down.
  static bool ClaimEscape();
  // The control is on screen and its enclosing canvas groups take input.
  static bool Reachable(const Selectable& control);

  void Awake() override;
  void Update() override;

 private:
  static inline std::int64_t _claimedFrame = -1;
};

}  // namespace lurk
