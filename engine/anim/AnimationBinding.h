#pragma once
// The transforms a set of clips moves, found once by their path below the animated object,
// with the local pose each had when bound: a channel that the playing clip does not key falls
// back to it. Bindings hold the transforms themselves, so re-parenting a bone afterwards (a
// bone controller) keeps it animated.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class Transform;

enum PoseChannel : std::uint8_t { POSE_POSITION = 1, POSE_ROTATION = 2, POSE_SCALE = 4 };

// A pose of every bound transform, with the channels that were set.
struct PoseBuffer {
  std::vector<BonePose> bones;
  std::vector<std::uint8_t> set;
};

class AnimationBinding {
 public:
  // Forgets earlier bindings. Paths with no transform are logged once and skipped.
  void Bind(Transform& root, const std::vector<const AnimationClip*>& clips);
  bool bound() const { return _bound; }
  size_t size() const { return _targets.size(); }

  // Every bone at its bound pose, no channel set.
  void Reset(PoseBuffer& pose) const;
  // Writes the clip at time t into `pose` and marks the channels it keys.
  void Sample(const AnimationClip& clip, float t, PoseBuffer& pose);
  // Cross-fade within a layer: pose := pose blended towards `other` by w on the channels either
  // set (an unset channel holds the bound pose).
  static void CrossFade(PoseBuffer& pose, const PoseBuffer& other, float w);
  // A layer over the ones below: only the channels `layer` set move, by w.
  static void Overlay(PoseBuffer& pose, const PoseBuffer& layer, float w);
  // Applies the set channels to the transforms; with `writeDefaults`, every channel that any
  // bound clip keys is written, the unset ones at their bound pose (so a state that does not
  // move a bone puts it back instead of leaving it where an earlier state left it).
  void Write(const PoseBuffer& pose, bool writeDefaults) const;

 private:
  struct Target {
    Handle<GameObject> object;
    BonePose rest;
    std::uint8_t keyed = 0;  // channels some bound clip keys
  };
  const std::vector<int>& CurveTargets(const AnimationClip& clip);

  static void Mix(PoseBuffer& pose, const PoseBuffer& other, float w, bool either);

  bool _bound = false;
  std::vector<Target> _targets;
  std::map<std::string, int> _byPath;
  std::map<const AnimationClip*, std::vector<int>> _curveTargets;
};

}  // namespace lurk
