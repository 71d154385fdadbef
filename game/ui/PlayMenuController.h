#pragma once
// The play menu: the level choice (picture, title and colour per level), the start of the
// chosen level through the blackout, the tutorial text and the loading screen, and the second
// player's start of the level the host chose. A level whose scene is not part of this build
// is shown but refused with a notice.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class CanvasGroup;
class Image;
class Label;
class MainMenuManager;
class Notification;
class Outline;
class ProgressBar;
class Toggle;
class UiController;

class PlayMenuController : public Behaviour {
 public:
  static constexpr int LEVEL_COUNT = 3;

  Handle<CanvasGroup> canvasGroup;  // the level panel
  Handle<CanvasGroup> foregroundCanvasGroup;
  Handle<CanvasGroup> loadingScreenCanvasGroup;
  Handle<CanvasGroup> mainMenuCanvasGroup;
  std::vector<Color> levelImageLightLevels;  // one per level
  float delayToStartGame = 1;
  Handle<Image> bgImage;
  Handle<Image> displayImage;
  Handle<MainMenuManager> mainMenuManager;
  Handle<Outline> levelOutline;
  Handle<ProgressBar> progressBar;
  std::vector<std::string> levelSprites;  // one per level
  Handle<Label> hostButtonText;
  Handle<Label> levelTitle;
  Handle<Label> tutorialTitle;
  std::vector<Handle<Toggle>> toggles;  // one per level
  Handle<UiController> uiController;
  // Shown when the chosen level is not part of this build.
  Handle<Notification> unavailableNotification;

  int SelectedIndex() const { return _selectedIndex; }
  // The level's scene exists in this build.
  static bool LevelAvailable(int index);
  // The tutorial text's key for a level, by the kind of game.
  static std::string TutorialKey(int index, bool networkGame, bool horrific);
  static std::string SecondPlayerStoryKey(int index, bool horrific);

  void PressedPlayButton();
  void LoopSelect();
  void Select(int index);
  void FadeEffectToLevelSelected();
  void LoadLevelSelected();
  void Remote_FadeEffectToThisSpecificLevel(int index);

  void Start() override;
  void Update() override;

 private:
  Routine StartLevelAfterDelay();
  Routine SecondPlayerStart(int index);
  void ShowText(Label* label, const std::string& key) const;
  void StartLoadingScreen(int index);
  void BeginLevelFade();

  int _selectedIndex = 1;
  bool _starting = false;
};

}  // namespace lurk
