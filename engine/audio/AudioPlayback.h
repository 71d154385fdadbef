#pragma once
// The playback of one sound source: its clip and settings, play, delayed play, one-shots,
// pause and stop, the playback time and whether it plays. The clock is the engine's frame
// time, so game logic that waits on a sound sees the same thing with sound, with a silent
// device or with no device at all; an output only renders what this decides.
//
// Calls made during a frame (Play, Stop, time changes) take effect on the output in that
// frame's audio phase; a sound started in a frame starts counting from that phase.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSpatial.h"

namespace lurk {

class AudioPlayback {
 public:
  AudioPlayback() = default;
  AudioPlayback(const AudioPlayback& other);  // settings only; a copy starts silent
  AudioPlayback& operator=(const AudioPlayback&) = delete;
  ~AudioPlayback();

  // Changing the clip stops what the old clip was playing.
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // speed factor; playback time advances by pitch per second
  bool loop = false;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  // Restarts from the beginning when already playing, resumes when paused, and starts from
  // `time` (0 unless set) when stopped. Nothing happens without a clip.
  void Play();
  // Plays after `delay` seconds of frame time; isPlaying is true while it waits.
  void PlayDelayed(float delay);
  // Plays `clip` once on top of the main sound at volume * volumeScale; Stop and Pause
  // affect it too, and isPlaying includes it.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const { return _paused; }
  // Position in the clip, seconds. Setting it seeks (clamped into the clip).
  float time() const;
  void SetTime(float seconds);

  // The audio phase: Advance moves the clocks by the frame's time, then Sync brings the
  // output (may be null) in line and places the sound relative to the listener.
  void Advance(float deltaTime);
  void Sync(const std::shared_ptr<AudioOutput>& output, const AudioListenerPose& listener,
            const glm::vec3& position);
  // Frees the voices on the output of the last Sync (also done on destruction); the
  // playback itself goes on, and the next Sync gives it voices again.
  void Release();
  // Gain sent to the output in the last Sync (volume and distance), for inspection.
  float effectiveGain() const { return _effectiveGain; }

 private:
  struct Sound {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1;
    float time = 0;
    bool fresh = true;  // requested this frame: its clock starts in this audio phase
    AudioOutput::Voice voice = 0;
    bool started = false;  // the output plays it
    bool outputPaused = false;
  };
  enum class State { Stopped, Delayed, Playing };

  bool MainActive() const;
  void StopMain();
  // A clip changed under a playing main sound stops it.
  void DropStaleMain();
  // Moves a sound's clock; false when a sound that does not loop has reached its end.
  bool AdvanceSound(Sound& sound, float deltaTime, bool loops) const;
  void SyncSound(AudioOutput& output, Sound& sound, bool wanted, bool restart, bool seek,
                 const VoiceParams& params);
  void ReleaseSound(AudioOutput& output, Sound& sound);

  State _state = State::Stopped;
  float _delay = 0;
  bool _delayFresh = false;
  bool _restart = false;  // the output must start the main sound again at its time
  bool _seek = false;
  bool _paused = false;
  Sound _main;
  std::vector<Sound> _oneShots;
  std::vector<AudioOutput::Voice> _stopped;  // one-shot voices to stop and free
  std::weak_ptr<AudioOutput> _output;
  float _effectiveGain = 0;
};

}  // namespace lurk
