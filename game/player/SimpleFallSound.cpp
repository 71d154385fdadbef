/*
 * Arming sets a flag, and the first collision that passes the optional tag test plays the sound
 * and disarms. A hit on another tag leaves it armed. Arming again replaces the earlier tag choice.
 */
#include "game/player/SimpleFallSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

namespace lurk {

void SimpleFallSound::SetActive() {
  _startActive = true;
  _useTag = false;
  _collisionTag.clear();
}

void SimpleFallSound::SetActiveWithCollisionTag(const std::string& tag) {
  _startActive = true;
  _useTag = true;
  _collisionTag = tag;
}

void SimpleFallSound::OnCollisionEnter(const Collision& collision) {
  if (!_startActive) return;
  if (_useTag && !(collision.gameObject && collision.gameObject->CompareTag(_collisionTag))) return;
  if (audioSource) audioSource->Play();
  _startActive = false;
  _useTag = false;
  _collisionTag.clear();
}

}  // namespace lurk
