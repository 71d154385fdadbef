#pragma once
// A sound source on a scene object: an AudioPlayback placed at the object's position. The
// audio system advances and places every source once per frame, in the audio phase.
// Playing needs the component enabled on an active object; deactivating stops it.
#include <functional>
#include <vector>

#include "engine/audio/AudioPlayback.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class AudioSource : public Behaviour, public AudioPlayback {
 public:
  AudioSource();
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  // Plays the clip each time the source becomes active and enabled.
  bool playOnAwake = true;

  void Play();
  void PlayDelayed(float delay);
  void PlayOneShot(AudioClipRef oneShot, float volumeScale = 1);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Every source that exists (alive or not yet freed), for the audio system.
  static const std::vector<AudioSource*>& All();

  // Told of every sound a source starts (its clip, or the one-shot's), for captions; one
  // listener at a time, none to stop.
  using PlayListener = std::function<void(const AudioSource& source, const AudioClip& clip)>;
  static void SetPlayListener(PlayListener listener);

 private:
  bool CanPlay() const;
  void TellStarted(const AudioClip* played) const;
};

}  // namespace lurk
