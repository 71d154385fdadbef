#pragma once
// A float range with uniform draws. Shared by reference between components; never changed
// after construction.
namespace lurk {

class MinMaxRange {
 public:
  MinMaxRange() = default;
  MinMaxRange(float start, float end) : rangeStart(start), rangeEnd(end) {}

  float rangeStart = 0;
  float rangeEnd = 0;

  // Uniform in [rangeStart, rangeEnd], both ends included.
  float GetRandomValue() const;
  // A GetRandomValue() draw with a random sign (+ when a second draw in [0, 1] exceeds 0.5).
  float GetRandomValueWithRandomSign() const;
  bool InRange(float n) const { return rangeStart <= n && n <= rangeEnd; }
  // `n` is a squared distance; the bounds are squared instead of taking a root.
  bool InSqrRange(float n) const { return rangeStart * rangeStart <= n && n <= rangeEnd * rangeEnd; }
};

}  // namespace lurk
