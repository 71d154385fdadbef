#pragma once
// An animator's state machine as plain data: parameters, layers of states and the transitions
// between them. Built in code or read from a file (AnimationData.h); checked by Validate.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace lurk {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode {
  True,       // bool is true, or trigger is set
  False,      // bool is false
  Greater,    // float or int above threshold
  Less,       // float or int below threshold
  Equals,     // int equals threshold
  NotEquals,  // int differs from threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;     // none: the state holds the rest pose
  float speed = 1;
  std::string speedParameter;  // a float parameter multiplying speed, or ""
  std::optional<bool> loop;    // unset: the clip's own wrap mode decides
  WrapMode EffectiveWrap() const;
};

// From a state (or from any state) to another once every condition holds and, with an exit
// time, once the source's normalised time has reached it (for a looping source with an exit
// time below 1, in any of its loops).
struct AnimatorTransition {
  std::string from;  // "" = any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised time of the source
  float duration = 0;             // seconds of cross-fade
  float offset = 0;               // normalised start time in the destination
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;  // the first layer always counts fully
  bool ikPass = false;      // the animator's IK pass runs for this layer
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int FindState(const std::string& state) const;  // -1 when absent
};

// Which element a validation error is about (-1: none), so a file reader can point at it.
struct ControllerLocation {
  int parameter = -1;
  int layer = -1;
  int state = -1;
  int transition = -1;
  int condition = -1;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int FindParameter(const std::string& parameter) const;  // -1 when absent
  // Checks names, references between states, condition kinds against parameter kinds and
  // numbers; false with a reason.
  bool Validate(std::string& error, ControllerLocation* where = nullptr) const;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// A stable 32-bit id of a parameter or state name (FNV-1a), for code that looks names up once.
std::int32_t AnimatorHash(const std::string& name);

}  // namespace lurk
