/*
 * The component's enabled flag is itself the lit state, so ToggleLighter switches the keyword, the
 * button colour and the per-frame update together. Update then ramps the brightness from 0 and
 * adds the flicker. Gas is checked only when lighting; the battery indicator calls the same toggle
 * to put out an empty lighter.
 */
#include "game/items/Lighter.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "game/core/GenericManager.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/net/GameNetworking.h"
#include "game/net/TunnelsMultiplayerEnemyManager.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

// Vertical movement is ignored and the share is capped at 1: moving at 3 with a runSpeed of 6
// gives 0.5. A runSpeed of 0 or less returns 0 before it can be divided by.
float Lighter::PlayerSpeedShare() const {
  const GenericManager* manager = GenericManager::Instance.Get();
  const PlayerMovement* movement = manager ? manager->playerController.Get() : nullptr;
  if (!movement || movement->runSpeed <= 0) return 0;
  const glm::vec3 move = movement->LocalMove;
  return std::min(glm::length(glm::vec2(move.x, move.z)) / movement->runSpeed, 1.0f);
}

void Lighter::Update() {
  const glm::vec3 at = transform().position();
  Shader::SetGlobalVector(LIGHTER_POSITION, {at.x, at.y, at.z, 0});
  _targetIntensity = std::min(_targetIntensity + Time::deltaTime() * animSpeed, onIntensity);
  // The ramp scales only the noise, so the adder shows from the first frame: 0.2 standing still,
  // 0.35 at full run. With the defaults the ramp is complete after 0.25 seconds.
  const float intensity = _targetIntensity * Mathf::PerlinNoise(Time::time() * perlinNoiseMult, 0) + perlinNoiseAdder +
               PlayerSpeedShare() * (runningPerlinNoiseAdder - perlinNoiseAdder);
  const Color& c = onLighterColor;
  Shader::SetGlobalColor(LIGHTER_COLOR, Color(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity));
}

void Lighter::ToggleLighter() {
  if (enabled()) {
    Shader::DisableKeyword(LIGHTER_KEYWORD);
    if (Image* image = lighterImage.Get()) image->color = defaultLighterColor;
    SetEnabled(false);
    if (Shader::GetGlobalFloat(Shader::EMISSION_MULT) < DARK_EMISSION && !_riskWarningDisplayed) {
      _riskWarningDisplayed = true;
      if (GenericManager* manager = GenericManager::Instance.Get()) manager->ShouldLightNotification();
    }
  } else {
    // With no gauge or no gas the lighter stays off and makes no sound.
    const LighterBatteryIndicator* gas = lighterBatteryIndicator.Get();
    if (gas && gas->currentLevel > 0) {
      Shader::EnableKeyword(LIGHTER_KEYWORD);
      if (Image* image = lighterImage.Get()) image->color = onLighterColor;
      if (AudioSource* flick = audioSource.Get()) flick->Play();
      SetEnabled(true);
    }
  }
  // The monster player's side learns of the light from the host's two-player manager.
  if (TunnelsMultiplayerEnemyManager* two = TwoPlayerTunnels()) two->PlayerHasLight.Set(enabled());
  _targetIntensity = 0;
}

}  // namespace lurk
