/*
 * Holds the chosen level as a number from 1, keeps title, pictures and toggles in step with it
 * through Select, and runs the start of a level. The local start goes from
 * FadeEffectToLevelSelected through a timed wait to LoadLevelSelected. The second player's start
 * goes from Remote_FadeEffectToThisSpecificLevel to SecondPlayerStart and carries its own index,
 * leaving the selection alone. Both end in StartLoadingScreen, and both set _starting, which turns
 * away a second start while one is under way.
 */
#include "game/ui/PlayMenuController.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/ProgressBar.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuManager.h"

namespace lurk {

bool PlayMenuController::LevelAvailable(int index) {
  const std::vector<std::string>& scenes = SceneManager::BuildScenes();
  // Levels count from 1, so entry 0 of the scene list is refused here.
  if (index < 1 || index >= static_cast<int>(scenes.size())) return false;
  std::error_code ignored;
  // The error_code overload returns false on a file system error instead of throwing.
  return std::filesystem::exists(SceneManager::FileFor(scenes[static_cast<size_t>(index)]), ignored);
}

std::string PlayMenuController::TutorialKey(int index, bool networkGame, bool horrific) {
  // Level 2 has one text for all kinds of game, so it is tested first. Otherwise level 3 in a
  // network game gives "tutorial_multiplayer_3", or "tutorial_obscure_3" when horrific; offline,
  // the horrific flag has no effect.
  if (index == 2) return "tutorial_text_2";
  const std::string level = std::to_string(index);
  if (!networkGame) return "tutorial_text_" + level;
  return (horrific ? "tutorial_obscure_" : "tutorial_multiplayer_") + level;
}

std::string PlayMenuController::SecondPlayerStoryKey(int index, bool horrific) {
  // Horrific wins over the level number. Without it, level 3 shares the story of level 2.
  if (horrific) return "second_player_story_obscure";
  return index == 1 ? "second_player_story_1" : "second_player_story_2";
}

void PlayMenuController::Start() {
  for (size_t i = 0; i < toggles.size(); ++i)
    if (Toggle* toggle = toggles[i].Get())
      toggle->onValueChanged.AddListener([this, i](bool on) {
        // Toggle 0 stands for level 1.
        if (on) Select(static_cast<int>(i) + 1);
      });
  const GameSettings* settings = GameSettings::Instance.Get();
  int preferred = settings ? settings->PreferredLevel() : 1;
  if (preferred < 1 || preferred > LEVEL_COUNT) preferred = 1;  // a hand-edited store
  if (static_cast<size_t>(preferred) <= toggles.size() && toggles[static_cast<size_t>(preferred - 1)])
    toggles[static_cast<size_t>(preferred - 1)]->SetIsOn(true);
  // Called directly as well, so that texts and pictures are set even when the level has no toggle
  // to raise the event.
  Select(preferred);
}

void PlayMenuController::Update() {
  // The outline shows only at full alpha, so it stays hidden while the panel fades.
  if (Outline* outline = levelOutline.Get()) outline->SetEnabled(canvasGroup && canvasGroup->alpha == 1);
  // A level whose file turned out broken: the loader has reported it; back to the level panel.
  if (ProgressBar* bar = progressBar.Get(); bar && _starting && !bar->loading() && !bar->loadError().empty()) {
    // Clearing the flag keeps this branch from running every frame while the bar still holds the
    // error.
    _starting = false;
    // At once: the loading screen may still be fading in, and a toggle would open it.
    UiController::ForceStatus(loadingScreenCanvasGroup.Get(), false);
    if (MainMenuManager* menu = mainMenuManager.Get()) UiController::ForceStatus(menu->firstPlayFadeCanvasGroup.Get(), false);
    if (Notification* n = unavailableNotification.Get()) n->Show();
  }
}

void PlayMenuController::PressedPlayButton() {
  if (UiController* ui = uiController.Get()) {
    ui->TogglePanel(mainMenuCanvasGroup.Get());
    ui->TogglePanel(canvasGroup.Get());
    ui->TogglePanel(foregroundCanvasGroup.Get());
  }
}

// Cycles 1, 2, 3 and back: 3 % 3 + 1 = 1.
void PlayMenuController::LoopSelect() { Select(_selectedIndex % LEVEL_COUNT + 1); }

void PlayMenuController::ShowText(Label* label, const std::string& key) const {
  if (!label || !LocalizationManager::Instance) return;
  // A key without a text leaves the label as it was.
  if (std::optional<std::string> text = LocalizationManager::Instance->GetLocalizedText(key)) label->text = *text;
}

void PlayMenuController::Select(int index) {
  // An index out of range changes nothing, not even the selection.
  if (index < 1 || index > LEVEL_COUNT) return;
  _selectedIndex = index;
  const std::string key = "level_name_" + std::to_string(index);
  ShowText(levelTitle.Get(), key);
  ShowText(hostButtonText.Get(), key);
  const size_t i = static_cast<size_t>(index - 1);
  const std::string sprite = i < levelSprites.size() ? levelSprites[i] : std::string();
  if (Image* image = displayImage.Get()) image->sprite = sprite;
  if (Image* image = bgImage.Get()) {
    image->sprite = sprite;
    // A list shorter than the level count is tolerated: with two colours, level 3 keeps the colour
    // shown before.
    if (i < levelImageLightLevels.size()) image->color = levelImageLightLevels[i];
  }
  // Set without notifying, because the toggles' listeners call Select and would otherwise lead
  // back into it.
  for (size_t t = 0; t < toggles.size(); ++t)
    if (Toggle* toggle = toggles[t].Get()) toggle->SetIsOnWithoutNotify(t == i);
}

void PlayMenuController::BeginLevelFade() {
  if (MainMenuManager* menu = mainMenuManager.Get()) {
    menu->SimpleBlackout();
    menu->FadeToTutorialMusic();
  }
}

void PlayMenuController::FadeEffectToLevelSelected() {
  if (_starting) return;
  // Checked before the flag and the fade, so a refusal leaves the menu as it was.
  if (!LevelAvailable(_selectedIndex)) {
    Log::Warning("level " + std::to_string(_selectedIndex) + " is not part of this build");
    if (Notification* n = unavailableNotification.Get()) n->Show();
    return;
  }
  _starting = true;
  BeginLevelFade();
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  ShowText(tutorialTitle.Get(), TutorialKey(_selectedIndex, role != NetworkStatus::OFF, GameNetworking::HorrificOnline()));
  StartRoutine(StartLevelAfterDelay());
}

Routine PlayMenuController::StartLevelAfterDelay() {
  co_await Seconds(delayToStartGame);
  LoadLevelSelected();
}

void PlayMenuController::StartLoadingScreen(int index) {
  // This flips the panel, so the loading screen must be closed when a start gets here.
  if (UiController* ui = uiController.Get()) ui->TogglePanelSlow(loadingScreenCanvasGroup.Get());
  if (ProgressBar* bar = progressBar.Get()) bar->LoadScene(index);
}

void PlayMenuController::LoadLevelSelected() {
  // The preference is stored when a level is started, not while the player browses.
  if (GameSettings* settings = GameSettings::Instance.Get()) settings->SetPreferredLevel(_selectedIndex);
  // Set again because this method is public and can run without the fade; Update handles a failed
  // load only while the flag is set.
  _starting = true;
  StartLoadingScreen(_selectedIndex);
}

void PlayMenuController::Remote_FadeEffectToThisSpecificLevel(int index) {
  if (_starting) return;
  _starting = true;
  BeginLevelFade();
  StartRoutine(SecondPlayerStart(index));
}

// The index is taken by value, so the coroutine keeps its own copy across the wait.
Routine PlayMenuController::SecondPlayerStart(int index) {
  co_await Seconds(delayToStartGame);
  ShowText(tutorialTitle.Get(), SecondPlayerStoryKey(index, GameNetworking::HorrificOnline()));
  StartLoadingScreen(index);
}

}  // namespace lurk
