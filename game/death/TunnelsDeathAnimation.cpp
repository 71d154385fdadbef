#include "game/death/TunnelsDeathAnimation.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/levels/AmbientSound.h"
#include "game/monster/THTunnelsManager.h"

namespace lurk {

void TunnelsDeathAnimation::CheckPlayerInSky() {
  const auto* tension = dynamic_cast<const THTunnelsManager*>(enemyManager.Get());
  const LighterBatteryIndicator* gas = lighterBatteryIndicator.Get();
  const bool stranded = CurrentLifes > 0 && tension && tension->IsHard && gas && gas->currentLevel <= 0;
  if (GameObject* text = explanationText.Get()) text->SetActive(stranded);
  PlayerInTheSky = stranded || CurrentLifes <= 0;
}

void TunnelsDeathAnimation::GoingRespawn() {
  DeathAnimation::GoingRespawn();
  // The final death's cues may have stopped the ambience and started the music although the
  // player lives on: the level sounds as before the death.
  if (AudioSource* music = gameOverMusic.Get(); music && music->isPlaying()) music->Stop();
  const AmbientSound* level = ambience.Get();
  AudioSource* ambient = ambientSound.Get();
  if (ambient && !ambient->isPlaying() && (!level || level->On())) ambient->Play();
  if (GameObject* text = explanationText.Get()) text->SetActive(false);
}

}  // namespace lurk
