#pragma once
// A level hub built in code: settings, the text table, the manager with its fade image, hint
// view, panel controller and panels, as a level scene holds them.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/core/UiController.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

class HubTest : public GameTest {
 protected:
  CanvasGroup* Panel(const std::string& name, bool open) {
    auto* group = Make<CanvasGroup>(name);
    group->alpha = open ? 1.0f : 0.0f;
    group->blocksRaycasts = open;
    return group;
  }

  // Creates the hub; it wakes at once (call Frames(1) to run its start step).
  GenericManager* BuildHub(const std::function<void(GenericManager&)>& configure = {}) {
    if (!GameSettings::Instance) settings = MakeSettings();
    if (!LocalizationManager::Instance) Make<LocalizationManager>("Localization");
    ui = Make<UiController>("UI");
    fade = Make<Image>("Fade");
    fade->color = Color::Clear();
    fade->SetEnabled(false);
    GameObject* hintObject = scene().CreateObject("Hint");
    hint = hintObject->AddComponent<HintView>();
    GameObject* hintVisual = scene().CreateObject("Hint Visual", &hintObject->transform());
    hintLabel = hintVisual->AddComponent<Label>();
    hint->hintView = hintVisual;
    hint->hintText = hintLabel;
    hintVisual->SetActive(false);
    touch = Panel("Touch Controls", true);
    win = Panel("Win Canvas", false);
    back = Panel("Back Button", false);
    back->interactable = false;
    loading = Panel("Loading Screen", false);

    GameObject* hubObject = scene().CreateObject("Game Manager");
    hubObject->SetActive(false);  // fields first, then Awake, as a scene file does
    auto* hub = hubObject->AddComponent<GenericManager>();
    hub->uiController = ui;
    hub->fadeImg = fade;
    hub->hintView = hint;
    hub->touchControlsGroup = touch;
    hub->winCanvasGroup = win;
    hub->backButtonGroup = back;
    hub->loadingScreen = loading;
    if (configure) configure(*hub);
    hubObject->SetActive(true);
    return hub;
  }

  GameSettings* settings = nullptr;
  UiController* ui = nullptr;
  Image* fade = nullptr;
  HintView* hint = nullptr;
  Label* hintLabel = nullptr;
  CanvasGroup *touch = nullptr, *win = nullptr, *back = nullptr, *loading = nullptr;
};

}  // namespace lurk
