#pragma once
// The run meter: a bar beside the run button. A run drains it at a fixed rate and cannot be
// stopped early; the empty bar refills, and only the full bar lets a new run start. Crouching
// and ladders switch running off and on (the run context).
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class Button;
class CanvasGroup;
class Image;
class VirtualJoystick;

class RunLoader : public Behaviour {
 public:
  static constexpr float PLAYER_RUN_FADE_SPEED = 12;
  static constexpr float MONSTER_RUN_FADE_SPEED = 10;
  static constexpr float PLAYER_RELOAD_SPEED = 5.5f;
  static constexpr float MONSTER_RELOAD_SPEED = 8.5f;
  static constexpr float IMG_TOP = 140;

  // Editor-set.
  Handle<Button> runButton;
  Handle<Image> loadImg;
  Handle<VirtualJoystick> joystick;

  bool AllowInteraction = true;

  // Bound to the touch run button.
  virtual void StartRun();
  // The run itself, for callers that start it without the button's checks (the keyboard).
  void BeginRun();
  void SetCanRunContext(bool visible);
  bool CanRun() const;
  bool running() const;
  bool reloading() const { return _reloading; }
  float height() const { return _height; }
  void SetHeight(float height);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 protected:
  Routine RunLoaderAnimation();
  Routine ReloadAnimation();
  void SetButtonInteractable(bool value);
  void ShowBar(bool visible);
  void SetRunning(bool value);

  Handle<CanvasGroup> _canvasGroup;
  bool _reloading = false;
  bool _running = false;
  bool _buttonInteractable = true;
  float _height = IMG_TOP;
};

}  // namespace lurk
