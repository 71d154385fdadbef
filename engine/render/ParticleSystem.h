#pragma once
// An emitter at its object: a preset ("Rain", "Sparks", "Dust") or its own settings, played on
// awake or by Play(). Simulated every frame by the render system, headless too, so particle
// counts and collisions are the same with or without a GPU. Scene files give the settings as an
// object ("settings": {"preset": "Dust", "emissionRate": 2, ...}): it starts from its own preset
// when it names one and from the defaults otherwise, and replaces the component's preset.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSimulation.h"

namespace lurk {

class ParticleSystem : public Behaviour {
 public:
  std::string preset;  // "" keeps the settings below as they are
  bool settingsGiven = false;  // the scene gave the settings: the preset is not applied over them
  bool playOnAwake = true;
  std::uint32_t seed = 1;
  ParticleSettings settings;
  // Called with the point where a particle met a surface (needs a collision test).
  std::function<void(const glm::vec3&)> onParticleCollision;

  static std::vector<ParticleSystem*> enabledSystems();

  void Play();
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Emits `count` particles as if the emitter stood at a world point (its rotation kept).
  void EmitAt(const glm::vec3& worldPosition, int count = 1);
  bool isPlaying() const { return _sim.isPlaying(); }
  // The emission switch: off keeps the system playing its living particles.
  void SetEmissionEnabled(bool on) { _sim.emissionEnabled = on; }
  bool emissionEnabled() const { return _sim.emissionEnabled; }
  std::size_t particleCount() const { return _sim.particleCount(); }
  // The surface test (from -> to meets something), given by whoever owns the world's shapes.
  void SetCollisionTest(std::function<bool(const glm::vec3&, const glm::vec3&)> test);

  void Simulate(float deltaTime);
  void BatchInto(ParticleBatch& batch) const { _sim.BatchInto(batch); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ParticleSimulation _sim;
};

// A settings object of a scene file; every value is checked against what the simulation handles.
template <>
struct FieldCodec<ParticleSettings> {
  static bool Read(const JsonValue& v, ParticleSettings& out, LoadContext& ctx, std::string& error);
};

}  // namespace lurk
