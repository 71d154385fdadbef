/*
 * Drives a particle simulation by hand with fixed time steps, without an engine or a window, and
 * checks how many particles live, how they move and when they end. A run assigns its settings,
 * starts with Play or Emit, advances with Step and is then read through particleCount, Batch or
 * TakeCollisions. Presets supply the settings for sparks and rain, and a seed given to the
 * constructor makes a run repeatable.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSimulation.h"

namespace lurk {
namespace {

const glm::mat4 AT_ORIGIN(1.0f);

TEST(ParticleSimulation, EmitsByRateAndAgesOut) {
  ParticleSimulation sim;
  sim.settings.emissionRate = 10.0f;
  sim.settings.lifetimeMin = sim.settings.lifetimeMax = 1.0f;
  sim.Step(0.5f, AT_ORIGIN);
  EXPECT_EQ(sim.particleCount(), 0u) << "not playing";
  sim.Play();
  // At 10 particles a second, 0.1 s steps emit one each. The oldest is still younger than its 1 s
  // life, so all 5 are there.
  for (int i = 0; i < 5; ++i) sim.Step(0.1f, AT_ORIGIN);
  EXPECT_EQ(sim.particleCount(), 5u);
  sim.emissionEnabled = false;  // the storm stops the car's dust: living particles stay
  sim.Step(0.1f, AT_ORIGIN);
  EXPECT_EQ(sim.particleCount(), 5u);
  EXPECT_TRUE(sim.isPlaying());
  sim.Stop();
  // Twelve steps make 1.2 s, more than the 1 s lifetime, so even the youngest particle has aged
  // out.
  for (int i = 0; i < 12; ++i) sim.Step(0.1f, AT_ORIGIN);
  EXPECT_EQ(sim.particleCount(), 0u);
  sim.Play();
  sim.emissionEnabled = true;
  sim.Step(0.3f, AT_ORIGIN);
  // Stop(true) drops the living particles at once, where the plain Stop above let them age out.
  sim.Stop(true);
  EXPECT_EQ(sim.particleCount(), 0u);
}

// A ripple grows from its size at birth to endSizeScale times it at the end of its life, and
// particles emitted while the system is stopped still live out their lives.
TEST(ParticleSimulation, ParticlesGrowOverTheirLife) {
  ParticleSimulation sim;
  sim.settings.sizeMin = sim.settings.sizeMax = 0.1f;
  sim.settings.lifetimeMin = sim.settings.lifetimeMax = 1.0f;
  sim.settings.endSizeScale = 3.0f;
  sim.Emit(1, AT_ORIGIN);
  sim.Step(0.5f, AT_ORIGIN);
  ASSERT_EQ(sim.particleCount(), 1u);
  // Half a life gives a scale midway between 1 and 3, so 0.1 * 2 = 0.2.
  EXPECT_NEAR(sim.Batch().particles[0].size, 0.2f, 1e-5f);
  sim.Step(0.6f, AT_ORIGIN);
  EXPECT_EQ(sim.particleCount(), 0u);
}

TEST(ParticleSimulation, PresetsBehaveAsNamed) {
  ParticleSettings s;
  EXPECT_FALSE(ParticleSettings::PresetByName("Snow", s));
  ASSERT_TRUE(ParticleSettings::PresetByName("Sparks", s));
  ParticleSimulation sparks(7);
  sparks.settings = s;
  sparks.Play();
  sparks.Step(0.01f, AT_ORIGIN);
  EXPECT_EQ(static_cast<int>(sparks.particleCount()), s.burstCount) << "one burst";
  ParticleBatch b = sparks.Batch();
  EXPECT_TRUE(b.additive);
  for (int i = 0; i < 100; ++i) sparks.Step(0.02f, AT_ORIGIN);
  EXPECT_EQ(sparks.particleCount(), 0u);
  EXPECT_FALSE(sparks.isPlaying()) << "a one-shot stops by itself";

  ParticleSimulation rain(3);
  rain.settings = ParticleSettings::Preset(ParticlePreset::Rain);
  rain.Play();
  rain.Step(0.1f, AT_ORIGIN);
  ASSERT_GT(rain.particleCount(), 0u);
  for (const Particle& p : rain.Batch().particles) EXPECT_LT(p.velocity.y, -5.0f) << "rain falls";
}

TEST(ParticleSimulation, ParticlesEndWhereTheyMeetASurfaceAndSameSeedRepeats) {
  auto run = [](std::uint32_t seed) {
    ParticleSimulation sim(seed);
    sim.settings = ParticleSettings::Preset(ParticlePreset::Rain);
    // True just for a move that crosses y = -1 downwards, so a floor at that height needs no
    // physics.
    sim.collisionTest = [](const glm::vec3& from, const glm::vec3& to) { return from.y > -1.0f && to.y <= -1.0f; };
    glm::mat4 emitter(1.0f);
    sim.Play();
    std::vector<glm::vec3> hits;
    for (int i = 0; i < 30; ++i) {
      sim.Step(0.02f, emitter);
      for (const glm::vec3& h : sim.TakeCollisions()) hits.push_back(h);
    }
    for (const Particle& p : sim.Batch().particles) EXPECT_GT(p.position.y, -1.0f);
    return hits;
  };
  std::vector<glm::vec3> a = run(11), b = run(11), c = run(12);
  ASSERT_FALSE(a.empty());
  // A hit is reported on the floor or past it, not at the last position above it.
  for (const glm::vec3& h : a) EXPECT_LE(h.y, -1.0f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace lurk
