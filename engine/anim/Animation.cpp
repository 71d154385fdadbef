/*
 * Plays named clips on one object and mixes those that run at the same time into a single pose.
 * Play, CrossFade and Stop only change the per-clip states; Evaluate then advances time and
 * weights, samples through the binding, writes the pose and last sends the events passed. Sync
 * builds those states from the public clip fields and runs before a state is looked up for a
 * change, so scene data can be edited first. Living instances are kept in one shared list.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Mathf.h"

namespace lurk {
namespace {

std::vector<Animation*>& Animations() {
  static std::vector<Animation*> animations;
  return animations;
}

}  // namespace

Animation::Animation() { Animations().push_back(this); }

Animation::~Animation() {
  auto& all = Animations();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Animation*>& Animation::All() { return Animations(); }

void Animation::Sync() {
  if (_syncedClips == clips.size() && _syncedDefault == clip.get()) return;
  auto add = [&](const AnimationClipRef& c) {
    if (!c) return;
    // A name already known is skipped, so the first clip added under a name keeps it.
    for (const ClipState& s : _states)
      if (s.clip->name == c->name) return;
    _states.push_back({c, c->wrapMode});
    _binding = AnimationBinding();  // bound again, with the new clip's paths
  };
  add(clip);
  for (const AnimationClipRef& c : clips) add(c);
  _syncedClips = clips.size();
  _syncedDefault = clip.get();
}

void Animation::AddClip(AnimationClipRef added) {
  if (!added) return;
  clips.push_back(std::move(added));
  Sync();
}

Animation::ClipState* Animation::StateOf(const std::string& name) {
  Sync();
  for (ClipState& s : _states)
    if (s.clip->name == name) return &s;
  return nullptr;
}

const Animation::ClipState* Animation::StateOf(const std::string& name) const {
  for (const ClipState& s : _states)
    if (s.clip->name == name) return &s;
  return nullptr;
}

// A const call can't run Sync, so clips not yet given a state are looked up in the scene fields.
AnimationClipRef Animation::GetClip(const std::string& name) const {
  if (const ClipState* s = StateOf(name)) return s->clip;
  for (const AnimationClipRef& c : clips)
    if (c && c->name == name) return c;
  return clip && clip->name == name ? clip : nullptr;
}

bool Animation::Play() { return clip && Play(clip->name); }

bool Animation::Play(const std::string& name) {
  ClipState* target = StateOf(name);
  if (!target) return false;
  for (ClipState& s : _states)
    if (&s != target) s.playing = false;
  if (!target->playing) {
    target->time = 0;
    target->fresh = true;
    target->playing = true;
  }
  target->weight = target->targetWeight = 1;
  target->fadeSpeed = 0;
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
  ClipState* target = StateOf(name);
  if (!target) return false;
  // Written as a negation so that NaN also ends up in a plain Play, as zero, negative and infinite
  // lengths do.
  if (!(fadeLength > 0) || !std::isfinite(fadeLength)) return Play(name);
  for (ClipState& s : _states) {
    if (&s == target || !s.playing) continue;
    s.targetWeight = 0;
    // A rate: over 0.5 s it is 2 per second, so a full weight takes 0.5 s to fade out, and a clip
    // at half weight 0.25 s.
    s.fadeSpeed = 1 / fadeLength;
  }
  if (!target->playing) {
    target->time = 0;
    target->fresh = true;
    target->playing = true;
    target->weight = 0;
  }
  target->targetWeight = 1;
  target->fadeSpeed = 1 / fadeLength;
  return true;
}

void Animation::Stop() {
  for (ClipState& s : _states) s.playing = false;
}

void Animation::Stop(const std::string& name) {
  if (ClipState* s = StateOf(name)) s->playing = false;
}

bool Animation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const ClipState& s) { return s.playing; });
}

bool Animation::IsPlaying(const std::string& name) const {
  const ClipState* s = StateOf(name);
  return s && s->playing;
}

float Animation::GetTime(const std::string& name) const {
  const ClipState* s = StateOf(name);
  return s && s->playing ? static_cast<float>(s->time) : 0;
}

void Animation::SetWrapMode(const std::string& name, WrapMode mode) {
  if (ClipState* s = StateOf(name)) s->wrap = mode;
}

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

void Animation::Evaluate(float deltaTime) {
  Sync();
  if (!isPlaying() || !std::isfinite(deltaTime)) return;
  if (!_binding.bound()) {
    std::vector<const AnimationClip*> bound;
    for (const ClipState& s : _states) bound.push_back(s.clip.get());
    _binding.Bind(transform(), bound);
  }
  const float dt = deltaTime * (std::isfinite(speed) ? speed : 0.0f);
  _events.clear();
  _binding.Reset(_pose);
  float total = 0;
  for (ClipState& s : _states) {
    if (!s.playing) continue;
    const double before = s.time;
    s.time = std::max(0.0, s.time + dt);
    // Events are gathered only when time moves forward, or on a clip's first step, when time may
    // stand still at 0.
    if (s.time > before || s.fresh) s.clip->CollectEvents(before, s.time, s.fresh, s.wrap, _events);
    s.fresh = false;
    if (s.fadeSpeed > 0) {
      s.weight = Mathf::MoveTowards(s.weight, s.targetWeight, s.fadeSpeed * std::fabs(dt));
      if (s.weight == s.targetWeight) s.fadeSpeed = 0;
      if (s.weight <= 0 && s.targetWeight <= 0) {
        s.playing = false;
        continue;
      }
    }
    if (s.weight <= 0) continue;
    // Running weighted mean of the playing clips' poses.
    total += s.weight;
    _binding.Reset(_sample);
    _binding.Sample(*s.clip, s.clip->WrapTime(s.time, s.wrap), _sample);
    // Weights needn't add up to 1. With 0.6 and then 0.2, the first clip enters at 0.6/0.6 = 1 and
    // the second at 0.2/0.8 = 0.25, leaving 75% and 25%.
    AnimationBinding::CrossFade(_pose, _sample, s.weight / total);
    // Stopping comes after sampling, so the end pose is still written in this step.
    if (s.wrap == WrapMode::Once && s.time >= s.clip->length) s.playing = false;
  }
  _binding.Write(_pose, false);

  const std::vector<const AnimationEvent*> events = std::move(_events);
  _events.clear();
  // A handler may destroy this component or its object, so both are checked before each event, and
  // the list is a local that outlives this.
  Handle<Animation> self(this);
  for (const AnimationEvent* e : events) {
    if (!self || !gameObject().IsAlive()) break;
    SendAnimationEvent(gameObject(), *e);
  }
}

}  // namespace lurk
