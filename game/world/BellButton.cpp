/*
 * Handles a press of the remote from range check to reload. PlayBell locks the button, spends a
 * ring and starts two independent routines: one sends the monster after a delay, the other fills
 * the reload image and unlocks the button.
 */
#include "game/world/BellButton.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/levels/FarmLevelManager.h"
#include "game/monster/DuzadArizevFarm.h"

namespace lurk {

namespace {
RectTransform* BellRect(Image* image) { return image ? image->gameObject().GetComponent<RectTransform>() : nullptr; }
}  // namespace

void BellButton::Start() {
  // Keeps the image's full height before a reload starts to shrink and regrow it.
  if (RectTransform* rect = BellRect(loadImg.Get())) _imgTop = rect->sizeDelta.y;
  if (Label* text = attemptsText.Get()) text->text = std::to_string(attempts);
}

bool BellButton::Interactable() const {
  const Button* b = button.Get();
  return !b || b->interactable;
}

void BellButton::SetInteractable(bool on) {
  if (Button* b = button.Get()) b->interactable = on;
}

void BellButton::PlayBell() {
  // Without the remote in hand (its button not up) nothing rings.
  if (!gameObject().activeInHierarchy() || !Interactable() || attempts <= 0) return;
  const AudioSource* bell = audioSource.Get();
  const GameObject* player = playerTransform.Get();
  GenericManager* hub = GenericManager::Instance.Get();
  // Squared distances avoid a square root: a maxDistance of 40 is compared as 1600. Without a bell
  // or player the range check is skipped.
  if (bell && player &&
      CommonUtils::Get2DSqrDistance(player->transform().position(), bell->transform().position()) > maxDistance * maxDistance) {
    if (hub) hub->ShowHintDelayed(NO_SIGNAL_HINT, NO_SIGNAL_HINT_DELAY);
    return;
  }
  SetInteractable(false);
  --attempts;
  if (Label* text = attemptsText.Get()) text->text = std::to_string(attempts);
  if (FarmLevelManager* level = farmLevelManager.Get()) level->PlayBellSoundSync();
  StartRoutine(SendMonsterToHouse());
  // After the last ring no reload starts, so the button stays locked.
  if (attempts > 0) _reload = StartRoutine(Reload());
}

Routine BellButton::SendMonsterToHouse() {
  co_await Seconds(delayToBell);
  // Looked up after the wait, so the enemy is the one present at that moment.
  const GenericManager* hub = GenericManager::Instance.Get();
  if (auto* monster = hub ? dynamic_cast<DuzadArizevFarm*>(hub->realEnemy.Get()) : nullptr) monster->RunToTheHouse();
}

Routine BellButton::Reload() {
  _reloading = true;
  Image* image = loadImg.Get();
  if (image) image->SetEnabled(true);
  for (float timer = 0; timer < reloadTime; timer += Time::deltaTime()) {
    // With a reloadTime of 20, the image stands at a quarter of its height after 5 seconds.
    if (RectTransform* rect = BellRect(image)) rect->sizeDelta.y = timer / reloadTime * _imgTop;
    co_await NextFrame();
  }
  if (image) image->SetEnabled(false);
  _reloading = false;
  SetInteractable(true);
}

void BellButton::OnDisable() {
  StopRoutine(_reload);
  _reloading = false;
  // The stopped reload can no longer unlock the button, so it is done here, unless no rings are
  // left.
  if (attempts > 0) SetInteractable(true);
}

}  // namespace lurk
