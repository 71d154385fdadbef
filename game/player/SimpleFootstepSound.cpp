/*
 * Turns the head bob's wave into footsteps. Each frame Update checks whether the wave is in its
 * dip below WAVESLICE_TRIGGER, and _playedThisTime limits a dip to one step. The clip comes from
 * the virtual ChooseClip, so subclasses change the sound or the permission without touching the
 * timing.
 */
#include "game/player/SimpleFootstepSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/player/GroundTypeLookup.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimpleMoveBob.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

std::vector<AudioClipRef> SimpleFootstepSound::GeneratedSteps(const std::string& groundType) {
  std::vector<AudioClipRef> clips;
  // Names that are not found are skipped, so the list may hold fewer than GENERATED_VARIANTS clips
  // or be empty.
  for (int i = 0; i < GENERATED_VARIANTS; ++i)
    if (auto clip = AudioClip::Find("footstep_" + groundType + "_" + std::to_string(i))) clips.push_back(clip);
  return clips;
}

glm::vec3 SimpleFootstepSound::Feet() const {
  const CharacterController* body = PlayerRig::Controller();
  return body ? body->transform().position() : transform().position();
}

bool SimpleFootstepSound::MayPlay() const {
  const SimplePlayerMovement* movement = PlayerRig::Movement();
  return moveBob && moveBob->PosWaveslice < WAVESLICE_TRIGGER && moveBob->IsMovingConsiderabily() && movement &&
         movement->enabled();
}

AudioClipRef SimpleFootstepSound::BaseChoice() {
  const GenericManager* hub = PlayerRig::Hub();
  // Without a hub the mask has every bit set, so no layer is left out.
  const GroundSample ground = GroundTypeLookup::Sample(Feet(), hub ? hub->LayerDefault : 0xFFFFFFFFu);
  const bool dirt = checkTerrain && ground.terrain && ground.dirt;
  const std::vector<AudioClipRef>& chosen = dirt ? dirtStepSounds : stepSounds;
  // Dirt without dirt clips goes on to the generated steps, not to stepSounds.
  if (!chosen.empty()) return CommonUtils::RandomItem(chosen);
  return CommonUtils::RandomItem(GeneratedSteps(ground.groundType));
}

AudioClipRef SimpleFootstepSound::ChooseClip() { return BaseChoice(); }

bool SimpleFootstepSound::PlayAtRandomPitch(AudioSource* source, const AudioClipRef& clip) {
  if (!source || !clip) return false;
  source->clip = clip;
  source->pitch = FOOTSTEP_PITCH_RANGE.GetRandomValue();
  source->Play();
  return true;
}

void SimpleFootstepSound::PlayStep() {
  // Counts only steps that had both a source and a clip.
  if (audioSource && PlayAtRandomPitch(audioSource.Get(), ChooseClip())) ++_stepsPlayed;
}

void SimpleFootstepSound::Update() {
  if (!moveBob) return;
  // On a ladder the rungs sound in the bob's rhythm alone; elsewhere the step must be allowed
  // and land on the ground.
  const bool climbing = PlayerRig::Status() == PlayerStatus::CLIMBING;
  if (climbing ? moveBob->PosWaveslice >= WAVESLICE_TRIGGER : !MayPlay()) {
    // Leaving the dip arms the next step: the wave runs twice per phase turn, giving two steps a
    // turn.
    _playedThisTime = false;
    return;
  }
  if (_playedThisTime) return;
  if (!climbing) {
    const CharacterController* body = PlayerRig::Controller();
    // The flag stays unset in the air, so a landing within the same dip still sounds.
    if (!body || !body->isGrounded()) return;
  }
  PlayStep();
  // Set even if no clip was found, so the choice is not repeated on each frame of the dip.
  _playedThisTime = true;
}

void SimpleFootstepSound::OnDisable() { _playedThisTime = false; }

}  // namespace lurk
