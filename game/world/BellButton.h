#pragma once
// The bell's remote control, an on-screen button (or the "Use" key while it shows): within
// range of the bell it rings it for both players, and a moment later the farm's monster runs
// to the farmhouse; then the remote reloads before it can ring again, until its rings are
// used up. Out of range it only says there is no signal, and costs no ring.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Button;
class FarmLevelManager;
class GameObject;
class Image;
class Label;

class BellButton : public Behaviour {
 public:
  static constexpr const char* NO_SIGNAL_HINT = "no_signal";
  static constexpr float NO_SIGNAL_HINT_DELAY = 0.5f;

  // Editor-set.
  Handle<AudioSource> audioSource;  // at the bell: its position is the bell's
  Handle<lurk::Button> button;
  Handle<lurk::FarmLevelManager> farmLevelManager;
  float delayToBell = 0.5f;
  float maxDistance = 40;
  float reloadTime = 20;
  Handle<Image> loadImg;
  int attempts = 3;
  Handle<Label> attemptsText;
  Handle<GameObject> playerTransform;

  bool Interactable() const;
  bool Reloading() const { return _reloading; }

  void PlayBell();

  void Start() override;
  void OnDisable() override;

 private:
  Routine SendMonsterToHouse();
  Routine Reload();
  void SetInteractable(bool on);

  float _imgTop = 0;
  bool _reloading = false;
  RoutineHandle _reload;
};

}  // namespace lurk
