#pragma once
// A level's pause panel and the question it asks before leaving for the main menu. On
// desktops Esc opens and closes the panel (the keyboard controls do that); on handhelds the
// options button opens it. While it is open the touch controls take no input, so the player
// stands still; "Continue" gives them back and play goes on where it stopped. The options
// button is a panel of its own that follows the touch controls: shown and pressable exactly
// while they are (not while dead, waking up or in another panel).
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class CanvasGroup;
class UiController;

class PauseMenu : public Behaviour {
 public:
  Handle<CanvasGroup> pauseMenu;
  Handle<CanvasGroup> exitMenu;       // "Back to the main menu?"
  Handle<CanvasGroup> optionsButton;  // the touch button that opens the pause panel
  // Empty: the level hub's.
  Handle<CanvasGroup> touchControls;
  Handle<lurk::UiController> uiController;

  // The options button: opens the pause panel while play goes on.
  void Open();
  // "Continue": closes the pause panel and gives the controls back.
  void Resume();
  // "Main menu": the question replaces the pause panel.
  void AskMainMenu();
  // "No": back to the pause panel.
  void CancelMainMenu();
  // "Yes": the question closes, the screen fades to black, and the level hub's way back to
  // the main menu follows.
  void ConfirmMainMenu();

  void Start() override;
  void LateUpdate() override;

 private:
  bool PlayGoesOn() const;
  void Swap(CanvasGroup* closing, CanvasGroup* opening);
  Routine LeaveForMainMenu();
};

}  // namespace lurk
