#pragma once
// The engine-wide random generator. Seedable (--seed) so a run can be replayed.
// Float ranges include both ends; integer ranges exclude the top.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static float Value();                          // [0, 1]
  static float Range(float min, float max);      // [min, max]
  static int Range(int min, int max);            // [min, max); min when max <= min
  static glm::vec2 InsideUnitCircle();
  static glm::vec3 InsideUnitSphere();
  static glm::vec3 OnUnitSphere();
  static std::uint64_t NextBits();
};

}  // namespace lurk
