#pragma once
// The game-over panel's text: "[n]" becomes how much of the level was done, in percent.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Button;
class Label;

class PosDeathDisplay : public Behaviour {
 public:
  // Editor-set.
  Handle<Label> text;
  Handle<lurk::Button> playAgainButton;
  std::string textFormat = "[n]%";

  // The share of the level's objectives done, 0..1.
  static float GetPercentComplete();
  void UpdateDisplay();
  void Start() override;
};

}  // namespace lurk
