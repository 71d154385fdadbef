#pragma once
// Where sounds go: a mixer backend with voices. Playback state (what plays, from where, for
// how long) is decided by AudioPlayback from the engine's clock; an output only renders it.
// With no output at all the same state logic runs silently.
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace lurk {

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  // Where the sound comes from, seen from the listener, in the game's axes (x right, y up,
  // z forward); unit length, or zero for a sound with no direction (centred).
  glm::vec3 direction{0, 0, 0};
};

class AudioOutput {
 public:
  using Voice = std::uint32_t;  // 0: none

  virtual ~AudioOutput() = default;
  // 0 when the backend has no voice left (the sound then plays silently).
  virtual Voice CreateVoice() = 0;
  virtual void DestroyVoice(Voice voice) = 0;
  // Plays `clip` from `offset` seconds.
  virtual void Start(Voice voice, const std::shared_ptr<const AudioClip>& clip, float offset,
                     const VoiceParams& params) = 0;
  virtual void Update(Voice voice, const VoiceParams& params) = 0;
  virtual void Seek(Voice voice, float offset) = 0;
  virtual void SetPaused(Voice voice, bool paused) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void SetMasterGain(float gain) = 0;
  // Once per frame after every voice was updated (to free what nothing uses any more).
  virtual void EndFrame() {}
};

}  // namespace lurk
