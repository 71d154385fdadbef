/*
 * Advances one emitter's particles and turns them into a batch for drawing. Play resets the timers
 * and arms the burst; each Step then moves the living particles first and emits new ones after,
 * through Emit and Spawn. Batch and BatchInto only read that state. Points of impact gather in
 * _collisions until TakeCollisions empties it, so whoever sets a collision test needs to collect
 * them regularly.
 */
#include "engine/render/ParticleSimulation.h"

#include <algorithm>

#include <glm/mat3x3.hpp>

namespace lurk {

ParticleSettings ParticleSettings::Preset(ParticlePreset preset) {
  // Fields that a case leaves alone keep the struct's defaults.
  ParticleSettings s;
  switch (preset) {
    case ParticlePreset::Rain:
      // At 1500 a second living 1.2 s each, about 1800 drops exist at once, below the cap of 3000.
      s.emissionRate = 1500.0f;
      s.lifetimeMin = s.lifetimeMax = 1.2f;
      s.velocityMin = {-0.5f, -12.0f, -0.5f};
      s.velocityMax = {0.5f, -10.0f, 0.5f};
      s.boxExtents = {15.0f, 0.0f, 15.0f};
      s.sizeMin = s.sizeMax = 0.02f;
      s.startColor = s.endColor = {0.7f, 0.75f, 0.8f, 0.5f};
      s.maxParticles = 3000;
      s.shape = ParticleShape::Streak;
      s.streakLength = 0.04f;
      break;
    case ParticlePreset::Sparks:
      // With no rate, the burst of 40 is all that playback emits.
      s.emissionRate = 0.0f;
      s.burstCount = 40;
      s.looping = false;
      s.duration = 0.1f;
      s.lifetimeMin = 0.3f;
      s.lifetimeMax = 0.8f;
      s.velocityMin = {-2.0f, 0.5f, -2.0f};
      s.velocityMax = {2.0f, 3.0f, 2.0f};
      s.gravity = {0.0f, -9.81f, 0.0f};
      s.sizeMin = 0.02f;
      s.sizeMax = 0.05f;
      s.startColor = {1.0f, 0.8f, 0.3f, 1.0f};
      s.endColor = {1.0f, 0.3f, 0.0f, 0.0f};
      s.maxParticles = 200;
      s.shape = ParticleShape::Streak;
      s.additive = true;
      break;
    case ParticlePreset::Dust:
      s.emissionRate = 20.0f;
      s.lifetimeMin = 4.0f;
      s.lifetimeMax = 8.0f;
      s.velocityMin = {-0.05f, -0.02f, -0.05f};
      s.velocityMax = {0.05f, 0.05f, 0.05f};
      s.boxExtents = {2.0f, 1.0f, 2.0f};
      s.sizeMin = 0.01f;
      s.sizeMax = 0.03f;
      s.startColor = {0.9f, 0.85f, 0.7f, 0.5f};
      s.endColor = {0.9f, 0.85f, 0.7f, 0.0f};
      s.maxParticles = 300;
      break;
    case ParticlePreset::Drips:
      s.emissionRate = 1.2f;
      s.lifetimeMin = s.lifetimeMax = 2.0f;
      s.velocityMin = {0.0f, -0.5f, 0.0f};
      s.velocityMax = {0.0f, -0.2f, 0.0f};
      s.gravity = {0.0f, -9.81f, 0.0f};
      s.boxExtents = {0.25f, 0.0f, 0.25f};
      s.sizeMin = s.sizeMax = 0.02f;
      s.startColor = s.endColor = {0.6f, 0.7f, 0.8f, 0.7f};
      s.maxParticles = 16;
      s.shape = ParticleShape::Streak;
      s.streakLength = 0.05f;
      break;
  }
  return s;
}

bool ParticleSettings::PresetByName(const std::string& name, ParticleSettings& out) {
  if (name == "Rain") out = Preset(ParticlePreset::Rain);
  else if (name == "Sparks") out = Preset(ParticlePreset::Sparks);
  else if (name == "Dust") out = Preset(ParticlePreset::Dust);
  else if (name == "Drips") out = Preset(ParticlePreset::Drips);
  else return false;
  return true;
}

// The state must never be zero, because xorshift would then yield zero forever; the constructor
// turns a seed of 0 into 1.
float ParticleSimulation::Uniform(float a, float b) {
  // xorshift32: small, fast and the same on every platform.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // A float holds 24 bits exactly, so the top 24 bits of the state convert without rounding and t
  // stays below 1.
  float t = static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
  return a + (b - a) * t;
}

void ParticleSimulation::Play() {
  // Calling Play on a running system neither fires the burst again nor restarts the timers.
  if (_playing) return;
  _playing = true;
  _pendingBurst = settings.burstCount > 0;
  _playTime = 0.0f;
  _emitCarry = 0.0f;
}

void ParticleSimulation::Stop(bool clear) {
  _playing = false;
  _pendingBurst = false;
  if (clear) _particles.clear();
}

void ParticleSimulation::Spawn(const glm::mat4& m) {
  // At the cap new particles are dropped, not queued, and no random numbers are drawn for them.
  if (static_cast<int>(_particles.size()) >= settings.maxParticles) return;
  const ParticleSettings& s = settings;
  glm::vec3 local(Uniform(-s.boxExtents.x, s.boxExtents.x), Uniform(-s.boxExtents.y, s.boxExtents.y),
                  Uniform(-s.boxExtents.z, s.boxExtents.z));
  glm::vec3 v(Uniform(s.velocityMin.x, s.velocityMax.x), Uniform(s.velocityMin.y, s.velocityMax.y),
              Uniform(s.velocityMin.z, s.velocityMax.z));
  Live p;
  p.position = glm::vec3(m * glm::vec4(local, 1.0f));
  // The 3x3 part turns and scales the velocity without the translation. From here on the particle
  // lives in world space and no longer follows the emitter.
  p.velocity = glm::mat3(m) * v;
  p.age = 0.0f;
  // Settings may give a lifetime of 0, and BatchInto divides by it, hence the floor of a
  // millisecond.
  p.lifetime = std::max(Uniform(s.lifetimeMin, s.lifetimeMax), 1e-3f);
  p.size = Uniform(s.sizeMin, s.sizeMax);
  _particles.push_back(p);
}

void ParticleSimulation::Emit(int count, const glm::mat4& emitterToWorld) {
  for (int i = 0; i < count; ++i) Spawn(emitterToWorld);
}

void ParticleSimulation::Step(float dt, const glm::mat4& emitterToWorld) {
  if (dt < 0.0f) dt = 0.0f;
  for (std::size_t i = 0; i < _particles.size();) {
    Live& p = _particles[i];
    p.age += dt;
    glm::vec3 from = p.position;
    // Velocity changes before position, so the new speed already counts in this step: from rest
    // with gravity -10 and dt 0.1, the speed becomes -1 and the particle moves -0.1.
    p.velocity += settings.gravity * dt;
    p.position += p.velocity * dt;
    bool hit = collisionTest && collisionTest(from, p.position);
    if (hit) _collisions.push_back(p.position);
    if (hit || p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the one moved in is stepped next.
      // Particle order is not kept.
      _particles[i] = _particles.back();
      _particles.pop_back();
    } else {
      ++i;
    }
  }
  // Living particles were stepped above even when stopped, so Stop without clear lets them finish
  // their lives.
  if (!_playing) return;
  // The burst waits for the first Step because Play has no emitter matrix to place it with.
  if (_pendingBurst) {
    Emit(settings.burstCount, emitterToWorld);
    _pendingBurst = false;
  }
  if (emissionEnabled && (settings.looping || _playTime < settings.duration)) {
    // The fraction left over carries to the next step. At 20 a second and dt 0.016 each step adds
    // 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
    _emitCarry += settings.emissionRate * dt;
    int count = static_cast<int>(_emitCarry);
    _emitCarry -= static_cast<float>(count);
    Emit(count, emitterToWorld);
  }
  _playTime += dt;
  // A finished one-shot system stops once its last particle is gone.
  if (!settings.looping && _playTime >= settings.duration && _particles.empty()) _playing = false;
}

std::vector<glm::vec3> ParticleSimulation::TakeCollisions() {
  std::vector<glm::vec3> out;
  out.swap(_collisions);
  return out;
}

ParticleBatch ParticleSimulation::Batch() const {
  ParticleBatch batch;
  BatchInto(batch);
  return batch;
}

void ParticleSimulation::BatchInto(ParticleBatch& batch) const {
  batch.shape = settings.shape;
  batch.additive = settings.additive;
  batch.streakLength = settings.streakLength;
  batch.particles.clear();
  const Color& a = settings.startColor;
  const Color& b = settings.endColor;
  for (const Live& p : _particles) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    // The size scale runs from 1 at birth to endSizeScale at death: with 3, a particle halfway
    // through its life is drawn at twice its size.
    batch.particles.push_back({p.position, p.velocity, p.size * (1.0f + (settings.endSizeScale - 1.0f) * t), c});
  }
}

}  // namespace lurk
