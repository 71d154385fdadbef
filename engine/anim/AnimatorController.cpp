/*
 * Looks up states and parameters by name, settles a state's wrap mode and checks a whole
 * controller for mistakes. Both lookups are linear scans giving an index or -1, and Validate
 * relies on them to prove that the names used by default states, speed parameters, transitions and
 * conditions resolve. It stops at the first problem, so the message and the location describe one
 * fault. Nothing here modifies the controller.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <set>

namespace lurk {

// The state's own loop setting wins, even with no clip, so it has to be tested before the clip is
// touched. The result is never Once: an override of false, a missing clip and a Once clip all end
// as ClampForever.
WrapMode AnimatorState::EffectiveWrap() const {
  if (loop) return *loop ? WrapMode::Loop : WrapMode::ClampForever;
  if (!clip) return WrapMode::ClampForever;
  if (clip->wrapMode == WrapMode::Once) return WrapMode::ClampForever;  // a state holds its end
  return clip->wrapMode;
}

int AnimatorLayer::FindState(const std::string& state) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& parameter) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::Validate(std::string& error, ControllerLocation* where) const {
  ControllerLocation at;
  // Captures the location by reference, so a failure reports whatever indices the loops have
  // reached. That is why each index is set before the checks that belong to it. On success neither
  // error nor where is written.
  auto fail = [&](const std::string& message) {
    error = message;
    if (where) *where = at;
    return false;
  };
  // Holds ids, not names, so two different names with the same hash are refused as well; code that
  // looks parameters up by id could not tell them apart.
  std::set<std::int32_t> hashes;
  for (size_t i = 0; i < parameters.size(); ++i) {
    at.parameter = static_cast<int>(i);
    const AnimatorParameter& p = parameters[i];
    if (p.name.empty()) return fail("a parameter has no name");
    if (!hashes.insert(AnimatorHash(p.name)).second)
      return fail("parameter \"" + p.name + "\" is declared twice (or its id clashes with another)");
  }
  // Without this reset a layer error would also carry the index of the last parameter.
  at = {};
  if (layers.empty()) return fail("a controller needs at least one layer");
  for (size_t li = 0; li < layers.size(); ++li) {
    at = {};
    at.layer = static_cast<int>(li);
    const AnimatorLayer& layer = layers[li];
    if (layer.states.empty()) return fail("a layer needs at least one state");
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(layer.defaultWeight >= 0 && layer.defaultWeight <= 1)) return fail("weight must lie in 0..1");
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
      return fail("default state \"" + layer.defaultState + "\" does not exist");
    std::set<std::string> names;
    for (size_t si = 0; si < layer.states.size(); ++si) {
      at.state = static_cast<int>(si);
      const AnimatorState& s = layer.states[si];
      if (s.name.empty()) return fail("a state has no name");
      if (!names.insert(s.name).second) return fail("state \"" + s.name + "\" is declared twice");
      if (!std::isfinite(s.speed)) return fail("state \"" + s.name + "\" has a bad speed");
      if (!s.speedParameter.empty()) {
        const int p = FindParameter(s.speedParameter);
        if (p < 0 || parameters[p].type != AnimatorParameterType::Float)
          return fail("speed parameter \"" + s.speedParameter + "\" is not a float parameter");
      }
    }
    at.state = -1;
    for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
      at.transition = static_cast<int>(ti);
      // Clears the index left by the previous transition's last condition, which would otherwise
      // be blamed for this one's errors.
      at.condition = -1;
      const AnimatorTransition& t = layer.transitions[ti];
      if (!t.from.empty() && layer.FindState(t.from) < 0) return fail("no state named \"" + t.from + "\"");
      // Only "from" may be empty. An empty "to" never matches, because states without a name were
      // refused above.
      if (layer.FindState(t.to) < 0) return fail("no state named \"" + t.to + "\"");
      if (!(t.duration >= 0) || !std::isfinite(t.duration)) return fail("duration must be 0 or more");
      if (!(t.offset >= 0 && t.offset <= 1)) return fail("offset must lie in 0..1");
      if (t.exitTime && !(*t.exitTime >= 0 && std::isfinite(*t.exitTime))) return fail("exit time must be 0 or more");
      if (t.conditions.empty() && !t.exitTime)
        return fail("a transition needs a condition or an exit time (it would fire every frame)");
      for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
        at.condition = static_cast<int>(ci);
        const AnimatorCondition& c = t.conditions[ci];
        const int p = FindParameter(c.parameter);
        if (p < 0) return fail("no parameter named \"" + c.parameter + "\"");
        const AnimatorParameterType type = parameters[p].type;
        // Stays false unless the mode accepts the parameter's kind: a trigger can only be tested
        // with True, and a float only with Greater or Less.
        bool fits = false;
        switch (c.mode) {
          case ConditionMode::True: fits = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger; break;
          case ConditionMode::False: fits = type == AnimatorParameterType::Bool; break;
          case ConditionMode::Greater:
          case ConditionMode::Less: fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int; break;
          case ConditionMode::Equals:
          case ConditionMode::NotEquals: fits = type == AnimatorParameterType::Int; break;
        }
        if (!fits) return fail("this condition does not suit the kind of parameter \"" + c.parameter + "\"");
        if (!std::isfinite(c.threshold)) return fail("bad threshold");
      }
    }
  }
  return true;
}

// Reads bytes as unsigned char so that those above 127 are not sign-extended, and multiplies
// unsigned so that overflow wraps modulo 2^32. Hashes of 2^31 and above come out as negative ids.
std::int32_t AnimatorHash(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace lurk
