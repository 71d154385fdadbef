/*
 * Turns a clip's keys and events into results for a moment or a stretch of play. WrapTime folds an
 * unbounded play time into the clip, and SampleCurve takes such a clip time and fills in the
 * channels that its curve keys. CollectEvents works on the unwrapped play time instead, so a step
 * that spans several loops still reports each crossing. The key search needs increasing key times,
 * which Validate checks. The clip itself is not changed by any of this.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rotation.h"

namespace lurk {
namespace {

// The segment [i, i + 1] holding t, and where t lies in it (0..1); i + 1 == size means t is
// at or past the last key.
template <class Key>
size_t Segment(const std::vector<Key>& keys, float t, float& u) {
  // Finds the first key later than t, so a t exactly on a key starts that key's segment. With keys
  // at 0, 1 and 3 and t = 2, `it` is the key at 3, i is 1 and u is (2 - 1) / (3 - 1) = 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
  if (it == keys.begin()) {
    u = 0;
    return 0;
  }
  const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  if (i + 1 >= keys.size()) {
    u = 0;
    return keys.size() - 1;
  }
  const float span = keys[i + 1].time - keys[i].time;
  u = span > 0 ? (t - keys[i].time) / span : 0;
  return i;
}

// `keys` must not be empty, since a key is read whatever t is; SampleCurve skips empty channels
// for that reason.
glm::vec3 SampleVector(const std::vector<VectorKey>& keys, float t, Tangent tangent) {
  float u = 0;
  const size_t i = Segment(keys, t, u);
  // Also covers a t before the first key, and keeps keys[i + 1] from being read past the end.
  if (i + 1 >= keys.size() || u <= 0) return keys[i].value;
  const glm::vec3& p0 = keys[i].value;
  const glm::vec3& p1 = keys[i + 1].value;
  if (tangent == Tangent::Linear) return p0 + (p1 - p0) * u;
  // Cubic Hermite with Catmull-Rom slopes (per second), so uneven key spacing stays smooth.
  const float dt = keys[i + 1].time - keys[i].time;
  // The slope at a key runs from the key before to the key after. With x = 0, 2, 6 at times 0, 1,
  // 3, the middle key gets (6 - 0) / 3 = 2 per second.
  auto slope = [&](size_t k) {
    const size_t a = k == 0 ? 0 : k - 1;
    const size_t b = k + 1 < keys.size() ? k + 1 : k;
    const float span = keys[b].time - keys[a].time;
    return span > 0 ? (keys[b].value - keys[a].value) / span : glm::vec3(0);
  };
  // The Hermite weights work in u, which runs from 0 to 1 over the segment, so slopes per second
  // are scaled by its duration.
  const glm::vec3 m0 = slope(i) * dt, m1 = slope(i + 1) * dt;
  const float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * m1;
}

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float t, Tangent tangent) {
  float u = 0;
  const size_t i = Segment(keys, t, u);
  if (i + 1 >= keys.size() || u <= 0) return keys[i].value;
  // Eases by smoothstep: u = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
  if (tangent == Tangent::Smooth) u = u * u * (3 - 2 * u);
  return Rotation::Slerp(keys[i].value, keys[i + 1].value, u);
}

}  // namespace

float AnimationClip::WrapTime(double playTime, WrapMode mode) const {
  const double l = length;
  if (!(l > 0)) return 0;  // a clip that failed Validate poses its first keys
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the play time, so a negative one is shifted up: with length 2, -0.5
      // becomes 1.5. A play time of exactly 2 shows 0, not the last key.
      double r = std::fmod(playTime, l);
      if (r < 0) r += l;
      return static_cast<float>(r);
    }
    case WrapMode::PingPong: {
      // One period is there and back. With length 2, a play time of 3 lies on the way back and
      // shows 4 - 3 = 1.
      double r = std::fmod(playTime, 2 * l);
      if (r < 0) r += 2 * l;
      return static_cast<float>(r <= l ? r : 2 * l - r);
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return static_cast<float>(std::clamp(playTime, 0.0, l));
}

void AnimationClip::SampleCurve(size_t i, float t, BonePose& pose) const {
  const TransformCurve& c = curves[i];
  if (!c.position.empty()) pose.position = SampleVector(c.position, t, c.tangent);
  if (!c.rotation.empty()) pose.rotation = SampleRotation(c.rotation, t, c.tangent);
  if (!c.scale.empty()) pose.scale = SampleVector(c.scale, t, c.tangent);
}

void AnimationClip::CollectEvents(double from, double to, bool includeFrom, WrapMode mode,
                                  std::vector<const AnimationEvent*>& out) const {
  // A step of no extent passes nothing unless `includeFrom` is set, when it can still pass an
  // event exactly at `from`.
  if (events.empty() || !(length > 0) || !(to > from || (includeFrom && to >= from))) return;
  // (play time, period index, event): at one instant an earlier period's events come first
  // (the end of one loop before the start of the next).
  struct Hit {
    double at;
    double period;
    const AnimationEvent* event;
  };
  std::vector<Hit> hits;
  // Leaving out `from` means that two steps meeting at an event's time report it once, in the
  // earlier step.
  auto passes = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
  const double l = length;
  for (const AnimationEvent& e : events) {
    const double et = e.time;
    if (mode == WrapMode::Once || mode == WrapMode::ClampForever) {
      if (passes(et)) hits.push_back({et, 0, &e});
      continue;
    }
    // The play time shows et once per period (Loop) or twice, forwards and backwards
    // (PingPong: at 2kL + et and 2kL + 2L - et, which meet at the turning points).
    const double period = mode == WrapMode::Loop ? l : 2 * l;
    // Events at 0 or at the length get one phase: their mirror image is the same instant, or the
    // next period's start, and would be reported twice.
    std::vector<double> phases{et};
    if (mode == WrapMode::PingPong && et > 0 && et < l) phases.push_back(2 * l - et);
    for (double phase : phases) {
      // Starts at the last occurrence not after `from`, but not before period 0. For a loop of
      // length 1, an event at 0.25 and a step from 1.5 to 3.25, k starts at 1: 1.25 is rejected by
      // `passes`, then 2.25 and 3.25 are kept.
      double k = std::max(0.0, std::floor((from - phase) / period));
      for (double at = k * period + phase; at <= to; at = ++k * period + phase)
        if (passes(at)) hits.push_back({at, k, &e});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.at < b.at || (a.at == b.at && a.period < b.period);
  });
  // The pointers lead into this clip's `events`, so they hold only while the clip lives and that
  // vector is unchanged.
  for (const Hit& h : hits) out.push_back(h.event);
}

bool AnimationClip::Validate(std::string& error, int* curve, int* event) const {
  if (curve) *curve = -1;
  if (event) *event = -1;
  if (!(length > 0) || !std::isfinite(length)) return error = "clip length must be a positive number", false;
  // The comparisons are written so that a NaN time fails them. Equal times are refused too, so
  // each segment of a valid curve has a positive span.
  auto checkTimes = [&](const auto& keys, const std::string& what) {
    for (size_t k = 0; k < keys.size(); ++k) {
      if (!(keys[k].time >= 0 && keys[k].time <= length))
        return error = what + " key " + std::to_string(k) + " lies outside the clip (0 to its length)", false;
      if (k > 0 && !(keys[k].time > keys[k - 1].time))
        return error = what + " key " + std::to_string(k) + " does not come after the one before", false;
    }
    return true;
  };
  for (size_t i = 0; i < curves.size(); ++i) {
    const TransformCurve& c = curves[i];
    if (!checkTimes(c.position, "position") || !checkTimes(c.rotation, "rotation") || !checkTimes(c.scale, "scale")) {
      if (curve) *curve = static_cast<int>(i);
      return false;
    }
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationEvent& e = events[i];
    // Set before the checks so that either return below leaves the index of the event at fault;
    // success resets it to -1.
    if (event) *event = static_cast<int>(i);
    if (e.function.empty()) return error = "an event has no method name", false;
    if (!(e.time >= 0 && e.time <= length)) return error = "event \"" + e.function + "\" lies outside the clip (0 to its length)", false;
  }
  if (event) *event = -1;
  return true;
}

}  // namespace lurk
