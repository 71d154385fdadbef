/*
 * Fills the game-over text with the current hand's progress and disables the replay button outside
 * offline games.
 */
#include "game/death/PosDeathDisplay.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/items/PlayerHand.h"
#include "game/net/GameNetworking.h"

namespace lurk {

float PosDeathDisplay::GetPercentComplete() {
  const PlayerHand* hand = PlayerHand::Current();
  return hand ? hand->GetPercentComplete() : 0;
}

void PosDeathDisplay::Start() {
  // In a two-player game one player alone cannot restart the level.
  if (Button* button = playAgainButton.Get())
    if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) button->interactable = false;
}

void PosDeathDisplay::UpdateDisplay() {
  Label* label = text.Get();
  if (!label) return;
  // The cast drops the fraction: 0.456 gives "45".
  const std::string percent = std::to_string(static_cast<int>(GetPercentComplete() * 100));
  std::string shown = textFormat;
  // The search resumes behind the inserted digits, so each marker is replaced once and the loop
  // ends.
  for (size_t at = shown.find("[n]"); at != std::string::npos; at = shown.find("[n]", at + percent.size()))
    shown.replace(at, 3, percent);
  label->text = shown;
}

}  // namespace lurk
