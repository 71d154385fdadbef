/*
 * Links the paths in clip curves to the transforms under one root and moves poses between them.
 * Bind finds the transforms and records their rest poses; a step then resets a buffer to rest,
 * samples clips into buffers, blends these, and writes the result back. Buffers are indexed like
 * _targets, so after a Bind they must go through Reset before they are sampled into, mixed or
 * written.
 */
#include "engine/anim/AnimationBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Rotation.h"

namespace lurk {

void AnimationBinding::Bind(Transform& root, const std::vector<const AnimationClip*>& clips) {
  _bound = true;
  _targets.clear();
  _byPath.clear();
  _curveTargets.clear();
  for (const AnimationClip* clip : clips) {
    if (!clip) continue;
    for (const TransformCurve& c : clip->curves) {
      const std::uint8_t keyed = (c.position.empty() ? 0 : POSE_POSITION) | (c.rotation.empty() ? 0 : POSE_ROTATION) |
                                 (c.scale.empty() ? 0 : POSE_SCALE);
      if (auto known = _byPath.find(c.path); known != _byPath.end()) {
        // A path shared by clips keeps one target, whose mask grows: position from one clip and
        // rotation from another give both.
        if (known->second >= 0) _targets[known->second].keyed |= keyed;
        continue;
      }
      Transform* t = c.path.empty() ? &root : root.Find(c.path);
      if (!t) {
        // -1 remembers the failed lookup, so the warning comes once per path for each Bind.
        _byPath[c.path] = -1;
        Log::Warning("animation: \"" + root.gameObject().name + "\" has no child \"" + c.path + "\" (clip \"" +
                     clip->name + "\")");
        continue;
      }
      _byPath[c.path] = static_cast<int>(_targets.size());
      _targets.push_back({Handle<GameObject>(&t->gameObject()), {t->localPosition, t->localRotation, t->localScale}, keyed});
    }
  }
}

// Cached by the clip's address until the next Bind clears it; -1 marks a curve with no transform.
const std::vector<int>& AnimationBinding::CurveTargets(const AnimationClip& clip) {
  auto it = _curveTargets.find(&clip);
  if (it != _curveTargets.end()) return it->second;
  std::vector<int> targets;
  targets.reserve(clip.curves.size());
  for (const TransformCurve& c : clip.curves) {
    auto p = _byPath.find(c.path);
    targets.push_back(p == _byPath.end() ? -1 : p->second);
  }
  return _curveTargets.emplace(&clip, std::move(targets)).first->second;
}

void AnimationBinding::Reset(PoseBuffer& pose) const {
  pose.bones.resize(_targets.size());
  pose.set.assign(_targets.size(), 0);
  for (size_t i = 0; i < _targets.size(); ++i) pose.bones[i] = _targets[i].rest;
}

void AnimationBinding::Sample(const AnimationClip& clip, float t, PoseBuffer& pose) {
  const std::vector<int>& targets = CurveTargets(clip);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i] < 0) continue;
    const TransformCurve& c = clip.curves[i];
    clip.SampleCurve(i, t, pose.bones[targets[i]]);
    pose.set[targets[i]] |= (c.position.empty() ? 0 : POSE_POSITION) | (c.rotation.empty() ? 0 : POSE_ROTATION) |
                            (c.scale.empty() ? 0 : POSE_SCALE);
  }
}

void AnimationBinding::CrossFade(PoseBuffer& pose, const PoseBuffer& other, float w) { Mix(pose, other, w, true); }

void AnimationBinding::Overlay(PoseBuffer& pose, const PoseBuffer& layer, float w) { Mix(pose, layer, w, false); }

void AnimationBinding::Mix(PoseBuffer& pose, const PoseBuffer& other, float w, bool either) {
  for (size_t i = 0; i < pose.bones.size(); ++i) {
    // When fading, a channel set on one side only is blended against the rest pose Reset left on
    // the other; an overlay leaves alone the channels its layer doesn't set.
    const std::uint8_t s = either ? (other.set[i] | pose.set[i]) : other.set[i];
    if (!s) continue;
    BonePose& a = pose.bones[i];
    const BonePose& b = other.bones[i];
    if (s & POSE_POSITION) a.position += (b.position - a.position) * w;
    if (s & POSE_ROTATION) a.rotation = Rotation::Slerp(a.rotation, b.rotation, w);
    if (s & POSE_SCALE) a.scale += (b.scale - a.scale) * w;
    pose.set[i] |= s;
  }
}

void AnimationBinding::Write(const PoseBuffer& pose, bool writeDefaults) const {
  for (size_t i = 0; i < _targets.size() && i < pose.bones.size(); ++i) {
    // With writeDefaults, a channel keyed by any bound clip is written even if this pose never set
    // it, which returns it to rest.
    const std::uint8_t s = writeDefaults ? _targets[i].keyed : pose.set[i];
    GameObject* o = s ? _targets[i].object.Get() : nullptr;
    if (!o) continue;
    Transform& t = o->transform();
    if (s & POSE_POSITION) t.localPosition = pose.bones[i].position;
    if (s & POSE_ROTATION) t.localRotation = pose.bones[i].rotation;
    if (s & POSE_SCALE) t.localScale = pose.bones[i].scale;
  }
}

}  // namespace lurk
