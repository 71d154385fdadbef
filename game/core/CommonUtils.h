#pragma once
// Thresholds for telling a float from zero, distances, yaw helpers, the per-frame approach
// steps every fade and meter uses, ring placement, path lengths and "keep one of several".
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "game/core/MinMaxRange.h"
#include "game/core/NavigationQuery.h"

namespace lurk {

class GameObject;
class Transform;

class CommonUtils {
 public:
  static constexpr float DELTA_IMPRECISE = 1.0f;
  static constexpr float DELTA = 0.1f;
  static constexpr float PRECISE_DELTA = 0.001f;

  // All comparisons are strict.
  static bool IsMeasurable(float v);
  static bool IsMeasurableFlat(float v);  // negative values are never measurable
  static bool IsMeasurableSquared(float v);
  static bool IsMeasurableImpreciseFlat(float v);
  static bool IsMeasurablePreciseFlat(float v);
  static bool IsMeasurablePrecise(float v);
  static bool IsMeasurablePreciseSquared(float v);
  // `straight` is accepted for callers' symmetry and does not change the answer.
  static bool IsMeasurableSigned(float v, bool straight);

  static float Get2DSqrDistance(const glm::vec3& start, const glm::vec3& end);  // ignores y
  static float Get3DSqrDistance(const glm::vec3& start, const glm::vec3& end);
  static glm::vec3 Vector2YToVector3Z(const glm::vec2& v);
  static glm::vec2 Vector3ZToVector2Y(const glm::vec3& v);

  // An angle in [0, 360) as one in (-180, 180].
  static float GetSignedAngle(float angle);
  // The signed yaws `angle` degrees to either side of `forward`.
  static MinMaxRange GetMinMaxAngle(const glm::vec3& forward, float angle);

  // One frame's step towards `to` at `speed` units per second, never past it.
  static float LinearApproximationUp(float from, float to, float speed);
  static float LinearApproximationDown(float from, float to, float speed);

  // A random point on the horizontal ring [rangeStart, rangeEnd] around the origin.
  static glm::vec3 RandomCircleAreaMinMax(const Transform& origin, const MinMaxRange& range);
  static glm::vec3 RandomCircleAreaMinMax(const glm::vec3& origin, const MinMaxRange& range);

  // Sum of the corner-to-corner lengths, stopping early once past rangeEnd.
  static bool IsPathLengthInRange(const NavigationPath& path, const MinMaxRange& range);

  // Inserts an empty object between a bone and its parent so the bone can be turned on top of
  // its animation; returns the new object's transform.
  static Transform& CreateBoneController(Transform& bone);

  // An entry picked at random; an empty value (null clip, empty handle) when there is none.
  template <class T>
  static T RandomItem(const std::vector<T>& items) {
    if (items.empty()) return T{};
    return items[static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())))];
  }

  // Keeps one object picked at random and switches the others off (the host decides; the
  // second player's instance leaves its objects alone).
  static void SelectOnlyOne(const std::vector<Handle<GameObject>>& objects);
  static void SelectOnlyThisObject(const std::vector<Handle<GameObject>>& objects, const GameObject* selected);
};

}  // namespace lurk
