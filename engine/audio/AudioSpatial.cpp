/*
 * Turns a source's offset from the listener into a gain factor and a direction in listener space.
 * Both are blended between a flat sound and a placed one by spatialBlend.
 */
#include "engine/audio/AudioSpatial.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace lurk {

float DistanceAttenuation(float distance, const SpatialSettings& s) {
  const float minD = std::max(s.minDistance, 1e-4f);
  const float maxD = std::max(s.maxDistance, minD);
  const float d = std::clamp(distance, 0.0f, maxD);
  if (s.rolloffMode == AudioRolloffMode::Linear) {
    if (maxD <= minD) return d <= minD ? 1.0f : 0.0f;
    // With distances 1 to 5, a sound at 2 gets 1 - 1/4 = 0.75.
    return std::clamp(1.0f - (d - minD) / (maxD - minD), 0.0f, 1.0f);
  }
  return d <= minD ? 1.0f : minD / d;
}

SpatialMix ComputeSpatialMix(const AudioListenerPose& listener, const glm::vec3& sourcePosition,
                             const SpatialSettings& s) {
  SpatialMix mix;
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  if (!(blend > 0)) return mix;
  const glm::vec3 offset = sourcePosition - listener.position;
  const float distance = glm::length(offset);
  // Half blend halves the loss: an attenuation of 0.2 becomes 1 - 0.8 * 0.5 = 0.6.
  mix.attenuation = 1.0f + (DistanceAttenuation(distance, s) - 1.0f) * blend;
  glm::vec3 local = glm::inverse(listener.rotation) * offset;
  local = distance > 1e-6f ? local / distance : glm::vec3(0);
  // A partly placed sound leans from straight ahead (centred) towards its true direction.
  const glm::vec3 leaned = local * blend + glm::vec3(0, 0, 1) * (1.0f - blend);
  const float len = glm::length(leaned);
  // Straight behind at half blend the two directions cancel out, so the direction stays zero.
  if (glm::length(local) > 0 && len > 1e-6f) mix.direction = leaned / len;
  return mix;
}

}  // namespace lurk
