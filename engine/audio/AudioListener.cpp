/*
 * Tracks the enabled listeners in a process-wide list ordered by when they were enabled, and
 * treats the last as current. If A and then B are enabled, B hears; disabling B hands hearing back
 * to A.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSpatial.h"
#include "engine/core/GameObject.h"

namespace lurk {
namespace {

std::vector<AudioListener*>& Enabled() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

void Forget(AudioListener* listener) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

}  // namespace

// The list holds raw pointers, so a destroyed listener must leave it.
AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnEnable() {
  // Removed first, so enabling twice moves the listener to the end without a duplicate.
  Forget(this);
  Enabled().push_back(this);
}

void AudioListener::OnDisable() { Forget(this); }

AudioListener* AudioListener::current() {
  return Enabled().empty() ? nullptr : Enabled().back();
}

AudioListenerPose AudioListener::pose() const {
  AudioListenerPose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  return p;
}

}  // namespace lurk
