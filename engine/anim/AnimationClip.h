#pragma once
// A clip as plain data: keyframe curves of the local position, rotation and scale of
// transforms below the animated object (named by their path from it, "" for the object
// itself), a length, a wrap mode and events at marked times.
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationEvent.h"

namespace lurk {

enum class WrapMode {
  Once,          // plays to the end and stops (legacy clips stop; animator states hold the end)
  Loop,          // starts again from 0
  ClampForever,  // holds the last pose and keeps playing
  PingPong,      // forwards, backwards, forwards...
};

// Linear: straight interpolation (rotations slerp). Smooth: positions and scales follow a
// Catmull-Rom spline through the keys (one-sided at the ends), rotations slerp with an ease in
// and out of every key.
enum class Tangent { Linear, Smooth };

struct VectorKey {
  float time;
  glm::vec3 value;
};
struct RotationKey {
  float time;
  glm::quat value;
};

struct TransformCurve {
  std::string path;
  Tangent tangent = Tangent::Linear;
  std::vector<VectorKey> position;  // each channel is either empty or has increasing times
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
};

// The local pose of one transform.
struct BonePose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;  // seconds, > 0
  WrapMode wrapMode = WrapMode::Once;
  std::vector<TransformCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time, each within [0, length]

  bool loops() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

  // The time within the clip that an unbounded play time shows under a wrap mode.
  float WrapTime(double playTime, WrapMode mode) const;
  // Writes curve `i` at clip time t into `pose`, leaving channels the curve does not key.
  void SampleCurve(size_t i, float t, BonePose& pose) const;

  // Appends (in time order) the events whose time the play time passes going from `from` to
  // `to` (from < to), each once per crossing: an event at e is passed when a play time in
  // (from, to] shows it, or [from, to] when `includeFrom` (the first step of a play from 0).
  // Once and ClampForever clips pass nothing after their end.
  void CollectEvents(double from, double to, bool includeFrom, WrapMode mode,
                     std::vector<const AnimationEvent*>& out) const;

  // Checks the invariants above; false with a reason and, when asked, the index of the curve
  // or event at fault (-1 otherwise).
  bool Validate(std::string& error, int* curve = nullptr, int* event = nullptr) const;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace lurk
