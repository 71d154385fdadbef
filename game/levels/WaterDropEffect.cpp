/*
 * Hooks a particle system at Start with a test for what a drop hits and a callback for where it
 * lands; each landing then goes through the overload that takes a point, which emits the ring and
 * calls the plain one for a random clip.
 */
#include "game/levels/WaterDropEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/CommonUtils.h"

namespace lurk {

void WaterDropEffect::Start() {
  if (!particles) particles = gameObject().GetComponent<ParticleSystem>();
  ParticleSystem* system = particles.Get();
  if (!system) return;
  // Drops land on the level's solid surfaces.
  system->SetCollisionTest([](const glm::vec3& from, const glm::vec3& to) {
    return Physics::Linecast(from, to, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore);
  });
  // The particle system keeps this callback and may sit on another object, so it holds a handle
  // looked up at each landing instead of a bare this.
  system->onParticleCollision = [self = Handle<WaterDropEffect>(this)](const glm::vec3& point) {
    if (WaterDropEffect* effect = self.Get()) effect->OnParticleCollision(point);
  };
}

void WaterDropEffect::OnParticleCollision(const glm::vec3& point) {
  if (ParticleSystem* rings = splashes.Get()) rings->EmitAt(point + glm::vec3(0, 0.01f, 0));
  OnParticleCollision();
}

void WaterDropEffect::OnParticleCollision() {
  AudioSource* source = audioSource.Get();
  if (!source || clips.empty()) return;
  source->clip = CommonUtils::RandomItem(clips);
  source->Play();
}

}  // namespace lurk
