#pragma once
// The keyboard tutorial overlay on desktops, for the first two runs: pictures of the movement,
// run and crouch keys that vanish as each key is held; later the inventory keys once the
// flashlight is picked up.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/input/KeyCode.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class UiController;

class KeyboardHelper : public Behaviour {
 public:
  static constexpr int MAX_TIMES_PLAYED = 2;

  Handle<UiController> uiController;

  void ActivateInventoryTutorial();
  bool tutorialRunning() const { return _running; }

  void Start() override;

 private:
  struct KeyPicture {
    Handle<GameObject> picture;
    KeyCode key = KeyCode::None;
    int mouseButton = -1;
  };
  Routine Activate();
  Routine ActivateInventoryTutorialEnumerator();
  Routine WaitForPictures(std::vector<KeyPicture> pictures);
  bool Ready() const;
  Handle<GameObject> Child(const char* name) const;

  Handle<CanvasGroup> _canvasGroup;
  std::vector<KeyPicture> _movementKeys;
  std::vector<KeyPicture> _inventoryKeys;
  Handle<GameObject> _mouse;
  bool _running = false;
};

}  // namespace lurk
