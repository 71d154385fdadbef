/*
 * Keeps one main sound and a list of one-shots running on the engine's clock and mirrors them to
 * an output. Calls such as Play, SetTime and Stop only change state, raise the _restart and _seek
 * flags or queue voices in _stopped. Advance moves the times forward, and Sync turns the result
 * into voice calls and clears the flags. The clip field can be reassigned between calls, so a main
 * sound whose clip no longer matches is dropped before its state is used.
 */
#include "engine/audio/AudioPlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lurk {

// Copies the settings only. Voices stay with the original, as otherwise both destructors would
// destroy the same ones.
AudioPlayback::AudioPlayback(const AudioPlayback& other)
    : clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      rolloffMode(other.rolloffMode) {}

AudioPlayback::~AudioPlayback() { Release(); }

bool AudioPlayback::MainActive() const {
  // A delayed start counts as active too, so isPlaying is true while the delay runs.
  return _state != State::Stopped && _main.clip && _main.clip == clip;
}

// Leaves the voice alone: the next Sync finds the sound unwanted but still marked started, and
// stops it.
void AudioPlayback::StopMain() {
  _state = State::Stopped;
  _main.time = 0;
  _delay = 0;
  _delayFresh = false;
  _restart = false;
  _seek = false;
}

void AudioPlayback::DropStaleMain() {
  if (_state != State::Stopped && _main.clip != clip) StopMain();
}

void AudioPlayback::Play() {
  DropStaleMain();
  if (!clip) return;
  // Play on a paused sound only resumes it, keeping its position or remaining delay.
  if (_paused && MainActive()) {
    _paused = false;
    return;
  }
  // A stopped sound starts where SetTime left it, so SetTime(2) then Play begins at 2 s, while
  // Play on a running sound goes back to 0.
  const float start = _state == State::Stopped && _main.clip == clip ? _main.time : 0.0f;
  _paused = false;
  _state = State::Playing;
  _main.clip = clip;
  _main.time = start;
  // The next Advance only clears this flag, so the first frame is heard from the start position.
  _main.fresh = true;
  _restart = true;
  _seek = false;
}

void AudioPlayback::PlayDelayed(float delay) {
  DropStaleMain();
  if (!clip) return;
  _paused = false;
  _state = State::Delayed;
  _delay = std::isfinite(delay) && delay > 0 ? delay : 0;
  _delayFresh = true;
  _main.clip = clip;
  _main.time = 0;
  _restart = true;
  _seek = false;
}

void AudioPlayback::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  Sound s;
  s.clip = std::move(oneShot);
  // Negative scales become 0 and non-finite ones 1; there is no upper limit.
  s.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
  _oneShots.push_back(std::move(s));
}

void AudioPlayback::Stop() {
  StopMain();
  for (Sound& s : _oneShots) {
    // The output is only at hand in Sync, so the voices wait in _stopped until then.
    if (s.voice) _stopped.push_back(s.voice);
  }
  _oneShots.clear();
  _paused = false;
}

void AudioPlayback::Pause() {
  if (isPlaying()) _paused = true;
}

void AudioPlayback::UnPause() { _paused = false; }

bool AudioPlayback::isPlaying() const {
  if (_paused) return false;
  return MainActive() || !_oneShots.empty();
}

float AudioPlayback::time() const { return _main.clip && _main.clip == clip ? _main.time : 0; }

void AudioPlayback::SetTime(float seconds) {
  DropStaleMain();
  if (!clip || !std::isfinite(seconds)) return;
  const float t = std::clamp(seconds, 0.0f, clip->length());
  // Claims the clip for a stopped source, so that time() reports the new position and Play starts
  // from it.
  if (!MainActive()) _main.clip = clip;
  _main.time = t;
  if (_state == State::Playing) _seek = true;
}

// Returns false once the sound has ended, leaving the caller to stop or erase it.
bool AudioPlayback::AdvanceSound(Sound& sound, float deltaTime, bool loops) const {
  if (sound.fresh) {
    sound.fresh = false;
    return true;
  }
  const float length = sound.clip ? sound.clip->length() : 0.0f;
  if (!(length > 0)) return false;
  sound.time += deltaTime * std::max(pitch, 0.0f);
  if (sound.time < length) return true;
  if (!loops) return false;
  // Keeps the overshoot: a 1 s loop at 0.9 s that advances by 0.4 s continues at 0.3 s.
  sound.time = std::fmod(sound.time, length);
  return true;
}

void AudioPlayback::Advance(float deltaTime) {
  DropStaleMain();
  const float dt = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) : 0.0f;
  if (_paused) {
    // Clearing the fresh flags here means the first frame after UnPause counts in full.
    _main.fresh = false;
    _delayFresh = false;
    for (Sound& s : _oneShots) s.fresh = false;
    return;
  }
  if (_state == State::Delayed) {
    if (_delayFresh) {
      _delayFresh = false;
    } else {
      _delay -= dt;
      if (_delay <= 0) {
        // The start fell inside this frame: the sound has already played for the rest.
        const float late = -_delay;
        _delay = 0;
        _state = State::Playing;
        _main.time = 0;
        // Cleared so that AdvanceSound counts the late part: with 0.1 s of delay left and a 0.25 s
        // frame, the sound is 0.15 s in at pitch 1. A clip shorter than that ends at once unless
        // it loops.
        _main.fresh = false;
        _restart = true;
        if (!AdvanceSound(_main, late, loop)) StopMain();
      }
    }
  } else if (_state == State::Playing) {
    if (!AdvanceSound(_main, dt, loop)) StopMain();
  }
  for (auto it = _oneShots.begin(); it != _oneShots.end();) {
    if (AdvanceSound(*it, dt, false)) {
      ++it;
      continue;
    }
    // The voice number must be saved before the erase discards the sound that holds it.
    if (it->voice) _stopped.push_back(it->voice);
    it = _oneShots.erase(it);
  }
}

void AudioPlayback::SyncSound(AudioOutput& output, Sound& sound, bool wanted, bool restart,
                              bool seek, const VoiceParams& params) {
  if (!wanted) {
    if (sound.started) output.Stop(sound.voice);
    sound.started = false;
    return;
  }
  // Tried again on each Sync, so a sound that found no voice can join in later at its current
  // time.
  if (!sound.voice) sound.voice = output.CreateVoice();
  if (!sound.voice) return;  // out of voices: the sound goes on silently
  if (!sound.started || restart) {
    output.Start(sound.voice, sound.clip, sound.time, params);
    sound.started = true;
    // A started voice is taken to be running, so the check below pauses it again if the source is
    // paused.
    sound.outputPaused = false;
  } else {
    if (seek) output.Seek(sound.voice, sound.time);
    output.Update(sound.voice, params);
  }
  if (sound.outputPaused != _paused) {
    output.SetPaused(sound.voice, _paused);
    sound.outputPaused = _paused;
  }
}

void AudioPlayback::Sync(const std::shared_ptr<AudioOutput>& output,
                         const AudioListenerPose& listener, const glm::vec3& position) {
  DropStaleMain();
  const SpatialMix mix =
      ComputeSpatialMix(listener, position, {spatialBlend, minDistance, maxDistance, rolloffMode});
  VoiceParams params;
  params.gain = (std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f) * mix.attenuation;
  params.pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
  params.loop = loop;
  params.direction = mix.direction;
  _effectiveGain = params.gain;

  // Voice numbers mean something only to the output that made them. After a change of output,
  // sounds still wanted get new voices and start at their current time.
  if (output.get() != _output.lock().get()) Release();
  _output = output;
  if (!output) {
    _stopped.clear();
    _restart = _seek = false;
    return;
  }
  // Freed before any voice is created below, so an output with few voices can hand these out
  // again.
  for (AudioOutput::Voice v : _stopped) {
    output->Stop(v);
    output->DestroyVoice(v);
  }
  _stopped.clear();
  SyncSound(*output, _main, _state == State::Playing, _restart, _seek, params);
  // Each request is served once; left set, the flags would restart the sound every frame.
  _restart = _seek = false;
  VoiceParams shot = params;
  // Advance ends one-shots after one pass, so their voices must not loop either.
  shot.loop = false;
  for (Sound& s : _oneShots) {
    shot.gain = params.gain * s.volumeScale;
    SyncSound(*output, s, true, false, false, shot);
  }
}

void AudioPlayback::ReleaseSound(AudioOutput& output, Sound& sound) {
  if (sound.voice) {
    output.Stop(sound.voice);
    output.DestroyVoice(sound.voice);
  }
  sound.voice = 0;
  sound.started = false;
  sound.outputPaused = false;
}

void AudioPlayback::Release() {
  const std::shared_ptr<AudioOutput> output = _output.lock();
  _output.reset();
  // The output is already gone and took its voices with it, so the numbers are just forgotten.
  // Clips and times stay, so playback can go on with another output.
  if (!output) {
    _main.voice = 0;
    _main.started = false;
    for (Sound& s : _oneShots) s.voice = 0, s.started = false;
    _stopped.clear();
    return;
  }
  ReleaseSound(*output, _main);
  for (Sound& s : _oneShots) ReleaseSound(*output, s);
  for (AudioOutput::Voice v : _stopped) {
    output->Stop(v);
    output->DestroyVoice(v);
  }
  _stopped.clear();
}

}  // namespace lurk
