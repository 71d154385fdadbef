#pragma once
// The monster choice: one toggle per monster; Select stores the choice, Back forgets what was
// toggled since and shows the stored choice again.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class Toggle;
class UiController;

class MonsterMenuController : public Behaviour {
 public:
  static constexpr float RESET_DELAY = 0.15f;

  std::vector<Handle<Toggle>> toggles;  // one per monster
  Handle<CanvasGroup> monstersPanel;
  Handle<UiController> uiController;
  // The screens the monster panel replaces while it shows.
  Handle<CanvasGroup> mainMenuCanvasGroup;
  Handle<CanvasGroup> foregroundCanvasGroup;

  int preferredMonster = 0;

  void SetMonster(int index);
  void ResetMonster();
  void SelectMonster();
  // Opens or closes the monster panel in place of the main menu.
  void TogglePanel();
  // The stored preference shown again (ResetMonster's delayed half).
  void RestorePreference();

  void Start() override;

 private:
  void ShowToggle(int index);
};

}  // namespace lurk
