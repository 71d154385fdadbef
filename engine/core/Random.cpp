/*
 * Draws all random numbers from one shared xoshiro256** state of four 64-bit words. Each sampler
 * ends in NextBits, which steps the state, so the seed and the order of calls fix the results. The
 * state is seeded during static initialisation and again whenever Seed is called.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace lurk {

namespace {
// splitmix64 seeding into xoshiro256**: small, fast and identical on every platform.
std::uint64_t state[4];

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct AutoSeed {
  AutoSeed() { Random::Seed(Random::DEFAULT_SEED); }
} autoSeed;
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances the seed by reference, so the four words differ, even for seed 0; xoshiro
  // would stay stuck on an all-zero state.
  for (auto& s : state) s = SplitMix(seed);
}

std::uint64_t Random::StateFingerprint() {
  std::uint64_t mixed = 0;
  // Rotating before each XOR makes the order of the words count.
  for (const std::uint64_t s : state) mixed = Rotl(mixed, 17) ^ s;
  return SplitMix(mixed);
}

std::uint64_t Random::NextBits() {
  const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const std::uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
  return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The 64-bit span cannot overflow, even from INT_MIN to INT_MAX. Range(-2, 3) has span 5, so
  // remainders 0 to 4 give -2 to 2.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float len = glm::length(p);
    // Points close to the centre are redrawn, since dividing by a tiny length gives a poor
    // direction.
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace lurk
