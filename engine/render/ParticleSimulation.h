#pragma once
// The particles of one emitter, simulated on the CPU: emission by rate and bursts inside a
// box, lifetime, gravity, size and colour over life, and an optional collision test that ends
// a particle where it meets a surface. It draws from its own seeded generator so visual effects
// never shift the game's random sequence.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/RenderFrame.h"

namespace lurk {

enum class ParticlePreset { Rain, Sparks, Dust, Drips };

struct ParticleSettings {
  float emissionRate = 10.0f;  // particles per second while emitting
  int burstCount = 0;          // particles emitted at once when playback starts
  float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
  glm::vec3 velocityMin{0.0f}, velocityMax{0.0f};  // in the emitter's axes
  glm::vec3 gravity{0.0f};                          // world, metres per second squared
  glm::vec3 boxExtents{0.0f};                       // emission volume half-size, emitter axes
  float sizeMin = 0.1f, sizeMax = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int maxParticles = 1000;
  bool looping = true;
  float duration = 5.0f;  // seconds of emission when not looping
  ParticleShape shape = ParticleShape::Soft;
  bool additive = false;
  float streakLength = 0.05f;
  float endSizeScale = 1.0f;  // a particle's size at the end of its life over its size at birth

  static ParticleSettings Preset(ParticlePreset preset);
  // "Rain", "Sparks", "Dust"; false for any other name.
  static bool PresetByName(const std::string& name, ParticleSettings& out);
};

class ParticleSimulation {
 public:
  explicit ParticleSimulation(std::uint32_t seed = 1) : _rng(seed == 0 ? 1 : seed) {}

  ParticleSettings settings;
  // The surface test: true when the segment from -> to meets something.
  std::function<bool(const glm::vec3& from, const glm::vec3& to)> collisionTest;

  void Play();
  // Stops emitting; with `clear` the living particles go too.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  bool isPlaying() const { return _playing; }
  // Playing and emitting; a system whose emission is off keeps playing its living particles.
  bool emissionEnabled = true;
  void Emit(int count, const glm::mat4& emitterToWorld);
  void Step(float deltaTime, const glm::mat4& emitterToWorld);

  std::size_t particleCount() const { return _particles.size(); }
  // Where particles met a surface since the last call.
  std::vector<glm::vec3> TakeCollisions();
  // The living particles as the renderer draws them.
  ParticleBatch Batch() const;
  // The same into `batch`, whose storage is reused (the render path calls it every frame).
  void BatchInto(ParticleBatch& batch) const;

 private:
  struct Live {
    glm::vec3 position, velocity;
    float age, lifetime, size;
  };
  float Uniform(float a, float b);
  void Spawn(const glm::mat4& emitterToWorld);

  std::vector<Live> _particles;
  std::vector<glm::vec3> _collisions;
  std::uint32_t _rng;
  bool _playing = false;
  bool _pendingBurst = false;
  float _emitCarry = 0.0f;
  float _playTime = 0.0f;
};

}  // namespace lurk
