/*
 * Keeps a cold counter that climbs towards deadSeconds in the rain and falls back to zero under
 * cover, and kills the player when it reaches the limit. Update moves the counter first, then
 * derives breathing sound, screen tint, warning and heat icon from it. PlayerDead resets the
 * counter, sound, warning and icon.
 */
#include "game/player/Hypothermia.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/levels/Rain.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"

namespace lurk {

namespace {
// Covers a fraction of the remaining distance per call, so repeated calls slow down near the goal:
// from 0 to 1 at 0.1 gives 0.1, then 0.19.
Color ColdColorToward(const Color& from, const Color& to, float fraction) {
  return Color{from.r + (to.r - from.r) * fraction, from.g + (to.g - from.g) * fraction,
               from.b + (to.b - from.b) * fraction, from.a + (to.a - from.a) * fraction};
}
}  // namespace

// Fast warming counts only while the body is fully upright; with no Crouch linked, the player is
// taken as standing.
bool Hypothermia::PlayerFastWarming() const {
  const Crouch* c = crouch.Get();
  return _playerFastWarming && (!c || c->ActuallyStandup());
}

bool Hypothermia::InColdPlace() const {
  const Rain* storm = rain.Get();
  return storm && storm->IsRaining() && !storm->PlayerInsidePlace();
}

void Hypothermia::Update() {
  if (PlayerRig::Status() == PlayerStatus::DEAD) return;
  const GenericManager* hub = GenericManager::Instance.Get();
  // Cleared every frame after a win, so cold cannot build up.
  if (hub && hub->PlayerAlreadyWon) _counter = 0;
  if (InColdPlace()) {
    _counter = CommonUtils::LinearApproximationUp(_counter, deadSeconds, 1);
  } else if (_counter > 0) {
    _counter = CommonUtils::LinearApproximationDown(_counter, 0, PlayerFastWarming() ? fastWarmSpeedMultiply : warmSpeedMultiply);
    // The warning is armed again only once fully warm, so stepping briefly under cover does not
    // repeat it.
    if (_counter <= 0) _displayedWarning = false;
  }
  UpdateEffects();
  UpdateHeatIcon();
  if (_counter >= deadSeconds && !(hub && hub->PlayerAlreadyWon))
    if (DeathAnimation* death = deathAnimation.Get()) death->KillPlayer(&transform(), false);
}

void Hypothermia::UpdateEffects() {
  AudioSource* breath = audioSource.Get();
  GenericManager* hub = GenericManager::Instance.Get();
  PostProcess* post = hub ? hub->PostProcess().Get() : nullptr;
  const DeathAnimation* death = deathAnimation.Get();
  const float step = breathFadeSpeed * Time::deltaTime();
  // Thresholds are shares of deadSeconds: with 100 seconds and a share of 0.5, the effects start
  // above 50.
  if (_counter > deadSeconds * breathPercentage) {
    if (breath) {
      if (!breath->isPlaying()) breath->Play();
      // The volume changes with frame time and stops at its default, while the tint below moves by
      // a fixed fraction per frame.
      breath->volume = std::fmin(breath->volume + step, breathDefaultVolume);
    }
    if (post) {
      post->colorize = true;
      post->colorizeColor = ColdColorToward(post->colorizeColor, dieColor, colorizeFadeSpeed);
    }
    // Nested in the breathing branch, so the hint needs both thresholds passed.
    if (_counter > deadSeconds * warningPercentage && !_displayedWarning) {
      _displayedWarning = true;
      if (hub) hub->ShowHintDelayed(WARNING_HINT);
    }
    return;
  }
  if (breath && breath->isPlaying()) {
    // Breathing fades out before it stops, which avoids an abrupt cut.
    breath->volume = std::fmax(breath->volume - step, 0.0f);
    if (breath->volume <= 0) breath->Stop();
  }
  if (post && _counter > 0)
    post->colorizeColor = ColdColorToward(post->colorizeColor, death ? death->defaultCameraColorize : Color{1, 1, 1, 0},
                                          colorizeFadeSpeed);
}

void Hypothermia::UpdateHeatIcon() {
  Image* icon = heatImg.Get();
  if (!icon) return;
  const AudioSource* breath = audioSource.Get();
  const bool audible = breath && breath->isPlaying() && breath->volume > 0;
  // Shown only while warming up with the breath still audible. UpdateEffects has already run, so
  // this sees the current frame's volume.
  icon->SetEnabled(!InColdPlace() && audible && _counter > 0);
  icon->color = ColdColorToward(icon->color, PlayerFastWarming() ? heatWarmColor : heatDefaultColor, heatColorFadeSpeed);
}

// Update returns early for a dead player and can no longer fade anything out, so sound and icon
// are switched off here at once.
void Hypothermia::PlayerDead() {
  _counter = 0;
  if (AudioSource* breath = audioSource.Get()) {
    breath->volume = 0;
    breath->Stop();
  }
  _displayedWarning = false;
  if (Image* icon = heatImg.Get()) {
    icon->SetEnabled(false);
    icon->color = heatDefaultColor;
  }
}

}  // namespace lurk
