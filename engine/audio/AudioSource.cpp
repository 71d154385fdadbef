/*
 * Keeps a registry of every constructed source and lets a sound start only while the component is
 * enabled on an active object. Each play call checks CanPlay, passes the work to AudioPlayback and
 * then reports the clip to the one listener. The registry and the listener are function-local
 * statics shared by all sources.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace lurk {
namespace {

std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> sources;
  return sources;
}

}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), AudioPlayback(other), playOnAwake(other.playOnAwake) {
  // A copy must register itself too, or the audio system would never advance or sync it.
  Sources().push_back(this);
}

AudioSource::~AudioSource() {
  auto& sources = Sources();
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

bool AudioSource::CanPlay() const { return enabled() && gameObject().activeInHierarchy(); }

namespace {
AudioSource::PlayListener& StartedListener() {
  static AudioSource::PlayListener listener;
  return listener;
}
}  // namespace

void AudioSource::SetPlayListener(PlayListener listener) { StartedListener() = std::move(listener); }

void AudioSource::TellStarted(const AudioClip* played) const {
  if (played && StartedListener()) StartedListener()(*this, *played);
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  AudioPlayback::Play();
  TellStarted(clip.get());
}

void AudioSource::PlayDelayed(float delay) {
  if (!CanPlay()) return;
  AudioPlayback::PlayDelayed(delay);
  TellStarted(clip.get());
}

void AudioSource::PlayOneShot(AudioClipRef oneShot, float volumeScale) {
  if (!CanPlay()) return;
  // Read before the move below, which leaves oneShot empty.
  const AudioClip* played = oneShot.get();
  AudioPlayback::PlayOneShot(std::move(oneShot), volumeScale);
  TellStarted(played);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  Release();
}

}  // namespace lurk
