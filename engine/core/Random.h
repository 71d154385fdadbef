#pragma once
// The engine-wide random generator. Seedable (--seed) so a run can be replayed.
// Float ranges include both ends; integer ranges exclude the top.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class Random {
 public:
  // The seed every process starts with.
  static constexpr std::uint64_t DEFAULT_SEED = 0x5EED5EEDull;
  static void Seed(std::uint64_t seed);
  static float Value();                          // [0, 1]
  static float Range(float min, float max);      // [min, max]
  static int Range(int min, int max);            // [min, max); min when max <= min
  static glm::vec2 InsideUnitCircle();
  static glm::vec3 InsideUnitSphere();
  static glm::vec3 OnUnitSphere();
  static std::uint64_t NextBits();
  // A digest of the generator's state, without drawing: equal runs have drawn alike.
  static std::uint64_t StateFingerprint();
};

}  // namespace lurk
