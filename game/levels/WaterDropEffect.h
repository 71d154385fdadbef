#pragma once
// A dripping leak: each drop of its particle system that lands makes a drip sound (when it has
// clips) and a small ring where it lands (when it has splashes).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class ParticleSystem;

class WaterDropEffect : public Behaviour {
 public:
  // Editor-set.
  std::vector<AudioClipRef> clips;
  Handle<lurk::AudioSource> audioSource;
  Handle<lurk::ParticleSystem> particles;  // the one on this object when empty
  Handle<lurk::ParticleSystem> splashes;

  void Start() override;
  void OnParticleCollision();
  void OnParticleCollision(const glm::vec3& point);
};

}  // namespace lurk
