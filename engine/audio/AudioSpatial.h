#pragma once
// How loud a sound is and where it comes from, from the listener's pose and the source's
// 3D settings. Plain maths, the same with or without an output.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lurk {

// Logarithmic: full volume within minDistance, then minDistance / distance, no further
// fall beyond maxDistance. Linear: from full at minDistance to silent at maxDistance.
enum class AudioRolloffMode { Logarithmic, Linear };

struct AudioListenerPose {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
};

struct SpatialSettings {
  float spatialBlend = 0;  // 0: a flat 2D sound; 1: fully placed in the world
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
};

struct SpatialMix {
  float attenuation = 1;           // gain factor from distance and blend
  glm::vec3 direction{0, 0, 0};    // listener space, unit length or zero
};

float DistanceAttenuation(float distance, const SpatialSettings& settings);
SpatialMix ComputeSpatialMix(const AudioListenerPose& listener, const glm::vec3& sourcePosition,
                             const SpatialSettings& settings);

}  // namespace lurk
