/*
 * Shows one hint text and hides it again once its time is up, refusing to show anything while the
 * player is dead. The timer runs only while the hint's visual is active.
 */
#include "game/core/HintView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"

namespace lurk {

bool HintView::PlayerIsDead() {
  return GenericManager::Instance && GenericManager::Instance->CurrentPlayerStatus == PlayerStatus::DEAD;
}

void HintView::Show(const std::string& text) {
  if (PlayerIsDead()) return;
  if (Label* label = hintText.Get()) label->text = text;
  if (GameObject* view = hintView.Get()) view->SetActive(true);
  _timer = 0;
}

void HintView::Show() {
  if (PlayerIsDead()) return;
  if (GameObject* view = hintView.Get()) view->SetActive(true);
}

void HintView::TurnOff() {
  if (GameObject* view = hintView.Get()) view->SetActive(false);
  // Clearing the count here gives a later Show() without text its full time, since that one leaves
  // the timer alone.
  _timer = 0;
}

std::string HintView::GetText() const {
  const Label* label = hintText.Get();
  return label ? label->text : std::string();
}

void HintView::Update() {
  GameObject* view = hintView.Get();
  if (!view || !view->activeSelf()) return;
  _timer += Time::deltaTime();
  if (_timer > FADE_TIME) TurnOff();
}

void HintView::OnDisable() { TurnOff(); }

}  // namespace lurk
