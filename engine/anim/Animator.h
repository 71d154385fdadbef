#pragma once
// Plays a controller's state machine on an object and its children: named parameters drive
// transitions between states, the states' clips pose the child transforms in the animation
// phase of every frame (AnimationSystem), clip events call named methods on the object's
// behaviours, and an IK pass can bend the limbs of a jointed figure towards targets.
//
// Each step: the states' times advance; a layer that is not cross-fading takes its first
// transition that holds (any-state ones first, then the current state's, in written order);
// the pose is written (every channel some clip of the controller keys: one the current states
// do not key returns to the pose the object had when first animated); the IK pass runs; then
// the events passed are sent, in time order.
//
// Deactivating the object resets the animator to its default states and parameter values;
// disabling the component only pauses it. A controller that does not validate is refused
// (logged) and the animator does nothing.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

struct AnimatorStateInfo {
  std::string name;
  std::int32_t nameHash = 0;
  float normalizedTime = 0;  // whole loops plus the fraction; keeps growing past 1
  float length = 0;          // seconds of the state's clip at speed 1 (1 without a clip)
  float speed = 0;           // the state's speed times its multiplier
  bool loop = false;
  bool IsName(const std::string& state) const { return !name.empty() && state == name; }
};

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

  // Scene data.
  AnimatorControllerRef controller;
  float speed = 1;
  // IK chains as paths below the object: upper bone, lower bone, end (e.g. shoulder, elbow,
  // hand). Empty: that goal is not available.
  std::vector<std::string> leftFootChain, rightFootChain, leftHandChain, rightHandChain;

  // Replaces the controller and starts it from its defaults.
  void SetController(AnimatorControllerRef newController);

  // Parameters by name or by AnimatorHash(name). An unknown name, or a call of the wrong kind,
  // is ignored (logged once per name).
  void SetFloat(const std::string& name, float value) { SetFloat(AnimatorHash(name), value, &name); }
  void SetFloat(std::int32_t id, float value, const std::string* name = nullptr);
  void SetInteger(const std::string& name, int value) { SetInteger(AnimatorHash(name), value, &name); }
  void SetInteger(std::int32_t id, int value, const std::string* name = nullptr);
  void SetBool(const std::string& name, bool value) { SetBool(AnimatorHash(name), value, &name); }
  void SetBool(std::int32_t id, bool value, const std::string* name = nullptr);
  // A trigger stays set until a transition that tests it fires (or ResetTrigger).
  void SetTrigger(const std::string& name) { SetTrigger(AnimatorHash(name), &name); }
  void SetTrigger(std::int32_t id, const std::string* name = nullptr);
  void ResetTrigger(const std::string& name) { ResetTrigger(AnimatorHash(name), &name); }
  void ResetTrigger(std::int32_t id, const std::string* name = nullptr);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;  // also reads whether a trigger is set

  int layerCount() const { return static_cast<int>(_layers.size()); }
  int GetLayerIndex(const std::string& layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1; layer 0 always counts fully

  // Starts a state at once (cancelling a cross-fade). layer -1: the first layer that has it.
  // normalizedTime unset: from the start, or unchanged when the state already plays; 1: at its
  // end. Events at the start time fire on the next step only when it starts from 0.
  static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();
  void Play(const std::string& state, int layer = -1, float normalizedTime = KEEP_TIME);
  // Cross-fades to a state over `duration` seconds (from normalizedTime, 0 when unset).
  void CrossFade(const std::string& state, float duration, int layer = -1, float normalizedTime = KEEP_TIME);
  bool HasState(int layer, const std::string& state) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being faded to (empty when not in a transition).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // IK goals, set by behaviours from their "OnAnimatorIK" method (registered with an int, the
  // layer), which the animator calls after posing each layer marked for it. Weights return to
  // 0 every frame; the hint is a point the middle joint bends towards.
  void SetIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKHintPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
  void SetIKHintPositionWeight(AvatarIKGoal goal, float weight);

  // One step of `deltaTime` game seconds (times `speed`): advance the states, take the
  // transitions that hold, write the pose, run the IK pass, then send the events passed.
  void Evaluate(float deltaTime);
  // Finds the animated transforms again (after the hierarchy changed under new names).
  void Rebind();
  // Finds the animated transforms and the IK chains' bones now, unless already found: a bone
  // re-parented afterwards (under a controller transform) stays animated.
  void Bind();

  void OnDisable() override;

  static const std::vector<Animator*>& All();

 private:
  struct Condition {
    int parameter;
    ConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    const AnimatorTransition* data;
  };
  struct Playing {
    int state = -1;
    double time = 0;     // play seconds
    bool fresh = false;  // started from 0 and not advanced yet
  };
  struct LayerRun {
    Playing current;
    Playing next;  // next.state >= 0 while cross-fading
    float fadeElapsed = 0;
    float fadeDuration = 0;
    float weight = 1;
    std::vector<Transition> transitions;
    std::vector<int> speedParameters;  // per state: its multiplier parameter, or -1
  };
  struct Parameter {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct IKGoal {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 hint{0};
    float positionWeight = 0, rotationWeight = 0, hintWeight = 0;
    std::array<Handle<GameObject>, 3> bones;
  };

  void Build();
  void ResetToDefaults();
  Parameter* Find(std::int32_t id, AnimatorParameterType type, const std::string* name);
  const Parameter* Find(const std::string& name, AnimatorParameterType type, bool orTrigger) const;
  void Warn(std::int32_t id, const std::string* name, const char* problem) const;
  const AnimatorState& State(int layer, int state) const;
  float StateSpeed(int layer, int state) const;
  static float Length(const AnimatorState& s);
  void Advance(int layer, Playing& p, float dt);
  bool Holds(const Transition& t, int layer, double before) const;
  void CheckTransitions(int layer, double before);
  void Start(int layer, int state, float duration, float normalizedTime, bool keepIfPlaying);
  AnimatorStateInfo Info(int layer, const Playing& p) const;
  void SamplePlaying(int layer, const Playing& p, PoseBuffer& into);
  void RunIK();

  std::vector<LayerRun> _layers;
  std::vector<Parameter> _parameters;
  std::map<std::int32_t, int> _parameterIds;
  mutable std::set<std::int32_t> _warned;
  AnimationBinding _binding;
  PoseBuffer _pose, _layerPose, _fadePose;
  std::array<IKGoal, 4> _ik;
  bool _ikBound = false;
  std::vector<const AnimationEvent*> _events;
  const AnimatorController* _built = nullptr;
};

}  // namespace lurk
