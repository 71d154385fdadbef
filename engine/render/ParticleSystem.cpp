#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/EnabledList.h"

namespace lurk {

std::vector<ParticleSystem*> ParticleSystem::enabledSystems() { return EnabledList<ParticleSystem>::Shared().items(); }

void ParticleSystem::Awake() {
  if (!preset.empty() && !ParticleSettings::PresetByName(preset, settings)) {
    Log::Warning("particle system \"" + gameObject().name + "\": unknown preset \"" + preset + "\"");
  }
  _sim = ParticleSimulation(seed);
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { EnabledList<ParticleSystem>::Shared().Add(this); }
void ParticleSystem::OnDisable() { EnabledList<ParticleSystem>::Shared().Remove(this); }

void ParticleSystem::Play() {
  _sim.settings = settings;
  _sim.Play();
}
void ParticleSystem::Stop(bool clear) { _sim.Stop(clear); }
void ParticleSystem::Clear() { _sim.Clear(); }
void ParticleSystem::Emit(int count) {
  _sim.settings = settings;
  _sim.Emit(count, transform().localToWorldMatrix());
}

void ParticleSystem::SetCollisionTest(std::function<bool(const glm::vec3&, const glm::vec3&)> test) {
  _sim.collisionTest = std::move(test);
}

void ParticleSystem::Simulate(float deltaTime) {
  _sim.Step(deltaTime, transform().localToWorldMatrix());
  std::vector<glm::vec3> hits = _sim.TakeCollisions();
  if (onParticleCollision) {
    for (const glm::vec3& h : hits) onParticleCollision(h);
  }
}

}  // namespace lurk
