#pragma once
// One short line of text for the player, shown for FADE_TIME seconds. A new hint replaces the
// one on screen. Hints are dropped, not queued, while the player is dead.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class Label;

class HintView : public Behaviour {
 public:
  static constexpr float FADE_TIME = 2.75f;

  Handle<GameObject> hintView;  // the hint's visual; active while a hint shows
  Handle<Label> hintText;

  void Show(const std::string& text);
  // Shows the current text again without restarting the timer.
  void Show();
  void TurnOff();
  std::string GetText() const;
  float timer() const { return _timer; }

  void Update() override;
  void OnDisable() override;

 private:
  static bool PlayerIsDead();
  float _timer = 0;
};

}  // namespace lurk
