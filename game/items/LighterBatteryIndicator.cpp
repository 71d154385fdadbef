/*
 * Burns the level down while the paired lighter is lit and moves the gauge's mask to match; on
 * player 2's side the gauge's object is switched off at the start.
 */
#include "game/items/LighterBatteryIndicator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/items/Lighter.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void LighterBatteryIndicator::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) {
    gameObject().SetActive(false);
    return;
  }
  // A Horrific two-player game hands the survivor a full lighter; the stored preference alone
  // does not.
  if (GameNetworking::HorrificOnline()) currentLevel = 1;
  ShowLevel();
}

void LighterBatteryIndicator::Update() {
  Lighter* flame = lighter.Get();
  if (!flame || !flame->IsLit()) return;
  // At 0.004 per second a full level lasts 250 seconds.
  currentLevel = std::max(currentLevel - reductionAmount * Time::deltaTime(), 0.0f);
  // This can only put the flame out, since an unlit lighter has already returned above.
  if (currentLevel <= 0) flame->ToggleLighter();
  ShowLevel();
}

void LighterBatteryIndicator::AddBattery() {
  currentLevel = std::min(currentLevel + addBatteryAmount, 1.0f);
  ShowLevel();
}

void LighterBatteryIndicator::ShowLevel() {
  RectTransform* mask = maskImage.Get();
  if (!mask) return;
  // At level 0.75 a mask 100 high sits at y = -25.
  mask->anchoredPosition.y = -mask->sizeDelta.y * (1 - currentLevel);
}

}  // namespace lurk
