#pragma once
// Footsteps timed by the head bob: one random step sound, at a random pitch, each time the
// bob's vertical wave reaches the bottom of a stride while the body walks on the ground. The
// ground under the feet picks the sounds (GroundTypeLookup); where the scene gives no clips
// for it, the generated steps of that ground type play.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class SimpleMoveBob;

class SimpleFootstepSound : public Behaviour {
 public:
  static constexpr float WAVESLICE_TRIGGER = -0.8f;
  static inline const MinMaxRange FOOTSTEP_PITCH_RANGE{0.9f, 1.1f};
  static inline const glm::vec3 OFFSET{0, 0.5f, 0};
  static constexpr int GENERATED_VARIANTS = 4;

  // Editor-set.
  std::vector<AudioClipRef> dirtStepSounds;
  std::vector<AudioClipRef> stepSounds;
  Handle<AudioSource> audioSource;
  bool checkTerrain = false;
  Handle<SimpleMoveBob> moveBob;

  // The generated step sounds of a ground type ("footstep_<ground>_<n>").
  static std::vector<AudioClipRef> GeneratedSteps(const std::string& groundType);
  int stepsPlayed() const { return _stepsPlayed; }

  void Update() override;
  void OnDisable() override;

 protected:
  virtual bool MayPlay() const;
  virtual AudioClipRef ChooseClip();
  AudioClipRef BaseChoice();
  // Plays a step clip on a source at a random pitch; nothing without a source or a clip.
  static bool PlayAtRandomPitch(AudioSource* source, const AudioClipRef& clip);
  void PlayStep();
  glm::vec3 Feet() const;

  bool _playedThisTime = false;
  int _stepsPlayed = 0;
};

}  // namespace lurk
