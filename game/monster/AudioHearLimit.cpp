/*
 * Sets a source's volume each frame as the product of a distance factor and a fade that runs down
 * while the player is dead.
 */
#include "game/monster/AudioHearLimit.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"

namespace lurk {

float AudioHearLimit::DistanceFactor(float distance) const {
  const float s2 = linearReductionStart * linearReductionStart, e2 = linearReductionEnd * linearReductionEnd;
  // With the default radii of 5 and 15, a listener at 10 gives (100 - 25) / (225 - 25) = 0.375, so
  // the factor is 0.625. Equal radii would divide by zero, so they give full volume.
  const float r = s2 == e2 ? 0 : Mathf::Clamp((distance * distance - s2) / (e2 - s2), 0.0f, 1.0f);
  return 1 - r;
}

void AudioHearLimit::Update() {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (manager && manager->CurrentPlayerStatus == PlayerStatus::DEAD)
    _currentVolumeFadeMult = CommonUtils::LinearApproximationDown(_currentVolumeFadeMult, 0, FADE_SPEED);
  else
    _currentVolumeFadeMult = 1;
  AudioSource* source = audioSource.Get();
  const AudioListener* listener = audioListener ? audioListener.Get() : AudioListener::current();
  if (!source || !listener) return;
  const float distance = glm::length(listener->transform().position() - source->transform().position());
  source->volume = _currentVolumeFadeMult * DistanceFactor(distance);
}

}  // namespace lurk
