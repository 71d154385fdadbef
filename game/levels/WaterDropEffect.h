#pragma once
// A dripping leak: each drop of its particle system that lands makes a drip sound.
#include <vector>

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

  void Start() override;
  void OnParticleCollision();
};

}  // namespace lurk
