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
  Sources().push_back(this);
}

AudioSource::~AudioSource() {
  auto& sources = Sources();
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

bool AudioSource::CanPlay() const { return enabled() && gameObject().activeInHierarchy(); }

void AudioSource::Play() {
  if (CanPlay()) AudioPlayback::Play();
}

void AudioSource::PlayDelayed(float delay) {
  if (CanPlay()) AudioPlayback::PlayDelayed(delay);
}

void AudioSource::PlayOneShot(AudioClipRef oneShot, float volumeScale) {
  if (CanPlay()) AudioPlayback::PlayOneShot(std::move(oneShot), volumeScale);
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
