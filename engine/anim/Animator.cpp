/*
 * Compiles a controller into index-based tables and runs its layers against them step by step.
 * Build turns names into indices and records in _built which controller they belong to; Evaluate,
 * Play, CrossFade and the parameter setters compare the two first, so assigning the public
 * controller field takes effect at the next such call. Evaluate drives the rest: Advance moves
 * times and gathers events, CheckTransitions may call Start, the layers are blended in buffers and
 * written once, and RunIK then bends the written limbs. Gathered events go out last, because their
 * handlers may change or destroy the animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace lurk {
namespace {

std::vector<Animator*>& Animators() {
  static std::vector<Animator*> animators;
  return animators;
}

const char* KindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

Animator::Animator() { Animators().push_back(this); }

Animator::~Animator() {
  auto& all = Animators();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Animator*>& Animator::All() { return Animators(); }

// Builds even when the same controller is passed again, so this call also serves as a full
// restart.
void Animator::SetController(AnimatorControllerRef newController) {
  controller = std::move(newController);
  Build();
}

// Resolves the controller's names once, so that stepping works with indices alone. _built is set
// before validation: a refused controller is then logged once and not tried again at every step,
// and the empty _layers it leaves behind makes Evaluate return early.
void Animator::Build() {
  _built = controller.get();
  _layers.clear();
  _parameters.clear();
  _parameterIds.clear();
  _binding = AnimationBinding();
  _ikBound = false;
  if (!controller) return;
  const AnimatorController& c = *controller;
  // Controllers from files are checked when read; one built in code may not have been.
  std::string error;
  if (!c.Validate(error)) {
    Log::Error("animator on \"" + gameObject().name + "\": controller \"" + c.name + "\" refused: " + error);
    return;
  }
  // Maps the hash of each name to its index, which is also its place in _parameters.
  for (size_t i = 0; i < c.parameters.size(); ++i) _parameterIds[AnimatorHash(c.parameters[i].name)] = static_cast<int>(i);
  _parameters.resize(c.parameters.size());
  _layers.resize(c.layers.size());
  for (size_t li = 0; li < c.layers.size(); ++li) {
    const AnimatorLayer& layer = c.layers[li];
    // One entry per state in the states' own order, because StateSpeed indexes this list by state.
    for (const AnimatorState& s : layer.states)
      _layers[li].speedParameters.push_back(s.speedParameter.empty() ? -1 : c.FindParameter(s.speedParameter));
    for (const AnimatorTransition& t : layer.transitions) {
      // The last member points into the controller's own data, so a compiled transition is
      // meaningful only while _built matches the controller.
      Transition compiled{t.from.empty() ? -1 : layer.FindState(t.from), layer.FindState(t.to), {}, &t};
      for (const AnimatorCondition& cond : t.conditions)
        compiled.conditions.push_back({c.FindParameter(cond.parameter), cond.mode, cond.threshold});
      _layers[li].transitions.push_back(std::move(compiled));
    }
  }
  ResetToDefaults();
}

// Restores parameters, states and weights but keeps the compiled tables and the bound transforms.
void Animator::ResetToDefaults() {
  if (!controller || _layers.empty()) return;
  const AnimatorController& c = *controller;
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    const AnimatorParameter& p = c.parameters[i];
    _parameters[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  for (size_t li = 0; li < _layers.size(); ++li) {
    const AnimatorLayer& layer = c.layers[li];
    LayerRun& run = _layers[li];
    const int initial = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
    // Marked fresh, so an event at time 0 fires on the first step. The max turns a default state
    // that was not found (-1) into the first state.
    run.current = {std::max(initial, 0), 0.0, true};
    run.next = {};
    run.fadeElapsed = run.fadeDuration = 0;
    run.weight = li == 0 ? 1 : layer.defaultWeight;
  }
}

// Only drops what was found; the search itself happens in the next Bind. States and parameters
// carry on unless the controller has changed, which rebuilds them.
void Animator::Rebind() {
  if (_built != controller.get()) Build();
  _binding = AnimationBinding();
  _ikBound = false;
}

void Animator::OnDisable() {
  // Deactivating the object (not merely disabling the component) starts it afresh next time.
  if (!gameObject().activeInHierarchy()) ResetToDefaults();
}

// Remembers ids, not problems: after one warning a parameter stays silent, even if it is later
// misused in another way or the controller is replaced.
void Animator::Warn(std::int32_t id, const std::string* name, const char* problem) const {
  if (!_warned.insert(id).second) return;
  const std::string what = name ? "\"" + *name + "\"" : "id " + std::to_string(id);
  Log::Warning("animator on \"" + gameObject().name + "\": parameter " + what + " " + problem);
}

// Lookup for the setters. It builds first, so a parameter can be set right after a controller is
// assigned, before any step has run. The pointer goes into _parameters and must be used at once,
// since the next Build resizes that vector.
Animator::Parameter* Animator::Find(std::int32_t id, AnimatorParameterType type, const std::string* name) {
  if (_built != controller.get()) Build();
  auto it = _parameterIds.find(id);
  // When the caller gave a name it is compared too, so a different name with the same hash is not
  // mistaken for this parameter.
  if (it == _parameterIds.end() || (name && controller->parameters[it->second].name != *name)) {
    Warn(id, name, "does not exist");
    return nullptr;
  }
  const AnimatorParameterType actual = controller->parameters[it->second].type;
  if (actual != type) {
    Warn(id, name, (std::string("is a ") + KindName(actual) + ", not a " + KindName(type)).c_str());
    return nullptr;
  }
  return &_parameters[it->second];
}

// Lookup for the getters. Being const it cannot build, so after a controller is assigned directly
// they read 0 or false until a step or a setter has built the tables. A miss is not logged here.
const Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type, bool orTrigger) const {
  if (_built != controller.get() || !controller || _layers.empty()) return nullptr;
  const int i = controller->FindParameter(name);
  if (i < 0) return nullptr;
  const AnimatorParameterType actual = controller->parameters[i].type;
  if (actual != type && !(orTrigger && actual == AnimatorParameterType::Trigger)) return nullptr;
  return &_parameters[i];
}

void Animator::SetFloat(std::int32_t id, float value, const std::string* name) {
  if (Parameter* p = Find(id, AnimatorParameterType::Float, name)) p->f = value;
}
void Animator::SetInteger(std::int32_t id, int value, const std::string* name) {
  if (Parameter* p = Find(id, AnimatorParameterType::Int, name)) p->i = value;
}
void Animator::SetBool(std::int32_t id, bool value, const std::string* name) {
  if (Parameter* p = Find(id, AnimatorParameterType::Bool, name)) p->b = value;
}
// Triggers share the b field with bools; what sets them apart is that CheckTransitions clears
// them.
void Animator::SetTrigger(std::int32_t id, const std::string* name) {
  if (Parameter* p = Find(id, AnimatorParameterType::Trigger, name)) p->b = true;
}
void Animator::ResetTrigger(std::int32_t id, const std::string* name) {
  if (Parameter* p = Find(id, AnimatorParameterType::Trigger, name)) p->b = false;
}
float Animator::GetFloat(const std::string& name) const {
  const Parameter* p = Find(name, AnimatorParameterType::Float, false);
  return p ? p->f : 0;
}
int Animator::GetInteger(const std::string& name) const {
  const Parameter* p = Find(name, AnimatorParameterType::Int, false);
  return p ? p->i : 0;
}
bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = Find(name, AnimatorParameterType::Bool, true);
  return p && p->b;
}

// Reads the controller itself rather than _layers, so it also answers before the tables are built.
int Animator::GetLayerIndex(const std::string& layerName) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->layers.size(); ++i)
    if (controller->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? _layers[layer].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (_built != controller.get()) Build();
  // A weight that is not finite is ignored, because clamp would let a NaN through into the
  // blending.
  if (layer > 0 && layer < layerCount() && std::isfinite(weight)) _layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

const AnimatorState& Animator::State(int layer, int state) const { return controller->layers[layer].states[state]; }

// Without a clip a state counts as one second long, so it still has a normalized time and can
// reach an exit time.
float Animator::Length(const AnimatorState& s) { return s.clip ? s.clip->length : 1.0f; }

// Reads the multiplier afresh on each call, so a changed parameter shows at the next step. A speed
// of 1.5 with a parameter at 2 gives 3; a parameter at 0 halts the state, and a negative product
// plays it backwards.
float Animator::StateSpeed(int layer, int state) const {
  const int p = _layers[layer].speedParameters[state];
  return State(layer, state).speed * (p >= 0 ? _parameters[p].f : 1.0f);
}

bool Animator::HasState(int layer, const std::string& state) const {
  return controller && layer >= 0 && layer < static_cast<int>(controller->layers.size()) &&
         controller->layers[layer].FindState(state) >= 0;
}

// Common entry for Play, CrossFade and fired transitions. With a duration the state goes into
// next, replacing the target of a fade already under way; without one it becomes current and ends
// the fade. The indices must be valid for the built controller.
void Animator::Start(int layer, int state, float duration, float normalizedTime, bool keepIfPlaying) {
  LayerRun& run = _layers[layer];
  const bool keep = normalizedTime == KEEP_TIME;
  // Lets Play be called every frame for the same state without restarting it, as long as no fade
  // is running.
  if (keep && keepIfPlaying && run.current.state == state && run.next.state < 0) return;
  // Converts normalized time to play seconds: 0.5 in a 2 second clip starts at 1.0. KEEP_TIME is
  // minus infinity and must not reach the multiplication.
  const double time = keep || !std::isfinite(normalizedTime) ? 0.0 : normalizedTime * Length(State(layer, state));
  const Playing entered{state, time, time == 0};
  if (duration > 0) {
    run.next = entered;
    run.fadeElapsed = 0;
    run.fadeDuration = duration;
  } else {
    run.current = entered;
    run.next = {};
  }
}

// Searches the layers in order and stops at the first that has the state. A given layer that is
// out of range or lacks the state ends in the warning.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (_built != controller.get()) Build();
  for (int li = 0; li < layerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    const int s = controller->layers[li].FindState(state);
    if (s < 0) continue;
    Start(li, s, 0, normalizedTime, true);
    return;
  }
  Log::Warning("animator on \"" + gameObject().name + "\": no state \"" + state + "\" to play");
}

void Animator::CrossFade(const std::string& state, float duration, int layer, float normalizedTime) {
  if (_built != controller.get()) Build();
  for (int li = 0; li < layerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    const int s = controller->layers[li].FindState(state);
    if (s < 0) continue;
    // A negative or non-finite duration becomes 0, which makes Start switch at once. Passing false
    // lets a state fade into a new run of itself.
    Start(li, s, std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f, normalizedTime, false);
    return;
  }
  Log::Warning("animator on \"" + gameObject().name + "\": no state \"" + state + "\" to cross-fade to");
}

// For state -1, as when no fade is running, the result keeps its empty name, so IsName is false
// for it. Otherwise 3 seconds into a 2 second clip gives a normalized time of 1.5.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorState& s = State(layer, p.state);
  info.name = s.name;
  info.nameHash = AnimatorHash(s.name);
  info.length = Length(s);
  info.normalizedTime = static_cast<float>(p.time / info.length);
  info.speed = StateSpeed(layer, p.state);
  const WrapMode wrap = s.EffectiveWrap();
  info.loop = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  // After a change of controller the stored indices may not fit the new one's states, so nothing
  // is reported until the tables are rebuilt.
  if (layer < 0 || layer >= layerCount() || _built != controller.get()) return {};
  return Info(layer, _layers[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount() || _built != controller.get()) return {};
  return Info(layer, _layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && _layers[layer].next.state >= 0;
}

// Moves one playing state and appends the events it passed to _events. The time is not wrapped
// here: it keeps growing over the loops, and SamplePlaying wraps it when the clip is read.
void Animator::Advance(int layer, Playing& p, float dt) {
  const AnimatorState& s = State(layer, p.state);
  const double before = p.time;
  p.time += static_cast<double>(dt) * StateSpeed(layer, p.state);
  if (s.clip) {
    const size_t first = _events.size();
    if (p.time >= before) {
      // p.fresh tells the clip that this is the first step from 0, so that an event exactly at the
      // start is not missed.
      s.clip->CollectEvents(before, p.time, p.fresh, s.EffectiveWrap(), _events);
    } else {
      // Playing backwards passes the events in reverse order.
      s.clip->CollectEvents(p.time, before, false, s.EffectiveWrap(), _events);
      // Reverses only what this call appended; events gathered earlier in the step by other states
      // keep their order.
      std::reverse(_events.begin() + static_cast<std::ptrdiff_t>(first), _events.end());
    }
  }
  p.fresh = false;
}

// Tells whether a transition may fire now: its exit time, if it has one, must be reached and every
// condition must hold. `before` is the current state's time ahead of this step's Advance, needed
// to notice that a loop ended within the step.
bool Animator::Holds(const Transition& t, int layer, double before) const {
  const LayerRun& run = _layers[layer];
  // Otherwise an any-state transition whose conditions stay true would restart its own target over
  // and over.
  if (t.from < 0 && t.to == run.current.state && !t.data->canTransitionToSelf) return false;
  if (t.data->exitTime) {
    const AnimatorState& s = State(layer, run.current.state);
    const double length = Length(s);
    const double now = run.current.time / length, was = before / length;
    const double exit = *t.data->exitTime;
    const WrapMode wrap = s.EffectiveWrap();
    const bool loops = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
    bool reached = now >= exit;
    // In a looping state an exit time below 1 applies to each loop. With exit 0.9, a step from
    // 1.85 to 1.95 reaches it by its fraction; a step from 1.85 to 2.05 has a fraction of only
    // 0.05 but counts because it entered a new loop. An exit of 1 or more is measured from the
    // state's start, so 1.5 means one and a half loops.
    if (loops && exit < 1)
      reached = now - std::floor(now) >= exit || std::floor(now) > std::floor(was);
    if (!reached) return false;
  }
  for (const Condition& c : t.conditions) {
    const Parameter& p = _parameters[c.parameter];
    const AnimatorParameterType type = controller->parameters[c.parameter].type;
    const float value = type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::True: ok = p.b; break;
      case ConditionMode::False: ok = !p.b; break;
      case ConditionMode::Greater: ok = value > c.threshold; break;
      case ConditionMode::Less: ok = value < c.threshold; break;
      case ConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEquals: ok = p.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Fires at most one transition per call, so written order decides between several that hold.
void Animator::CheckTransitions(int layer, double before) {
  LayerRun& run = _layers[layer];
  // Any-state transitions come first, then the current state's, each in their written order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Transition& t : run.transitions) {
      if ((pass == 0) != (t.from < 0) || (pass == 1 && t.from != run.current.state)) continue;
      if (!Holds(t, layer, before)) continue;
      // Only the triggers this transition tests are used up; others stay set. Parameters are
      // shared by the layers, so a later layer no longer sees a trigger spent here.
      for (const Condition& c : t.conditions)
        if (controller->parameters[c.parameter].type == AnimatorParameterType::Trigger) _parameters[c.parameter].b = false;
      Start(layer, t.to, t.data->duration, t.data->offset, false);
      return;
    }
  }
}

// A state without a clip adds nothing and leaves the buffer as the caller prepared it.
void Animator::SamplePlaying(int layer, const Playing& p, PoseBuffer& into) {
  const AnimatorState& s = State(layer, p.state);
  if (s.clip) _binding.Sample(*s.clip, s.clip->WrapTime(p.time, s.EffectiveWrap()), into);
}

// Works in three stages: first the layers' states advance, then one blended pose is written and IK
// runs, and finally events are sent. Since no event handler runs before the pose is written,
// handlers see the object as posed by this step.
void Animator::Evaluate(float deltaTime) {
  if (_built != controller.get()) Build();
  if (_layers.empty() || !std::isfinite(deltaTime)) return;
  Bind();
  const float dt = deltaTime * (std::isfinite(speed) ? speed : 0.0f);
  _events.clear();
  for (int li = 0; li < layerCount(); ++li) {
    LayerRun& run = _layers[li];
    const double before = run.current.time;
    Advance(li, run.current, dt);
    // While fading, both states advance and both gather events, and no transition is considered,
    // not even on the step that ends the fade.
    if (run.next.state >= 0) {
      Advance(li, run.next, dt);
      // The absolute value lets a fade finish when the animator plays backwards. With a duration
      // of 0.25 and steps of 0.1, the third step brings 0.3 and completes it.
      run.fadeElapsed += std::fabs(dt);
      if (run.fadeElapsed >= run.fadeDuration) {
        run.current = run.next;
        run.next = {};
      }
    } else {
      CheckTransitions(li, before);
    }
  }

  _binding.Reset(_pose);
  for (int li = 0; li < layerCount(); ++li) {
    const LayerRun& run = _layers[li];
    const float weight = li == 0 ? 1 : run.weight;
    // A layer without weight is not sampled, though its states have already advanced and its
    // events will still be sent.
    if (weight <= 0) continue;
    PoseBuffer& layerPose = li == 0 ? _pose : _layerPose;
    // The buffer is shared by the upper layers, so it must be reset or the previous layer's pose
    // would show through.
    if (li > 0) _binding.Reset(layerPose);
    SamplePlaying(li, run.current, layerPose);
    if (run.next.state >= 0) {
      _binding.Reset(_fadePose);
      SamplePlaying(li, run.next, _fadePose);
      // The fade is settled within the layer before its weight applies: 0.1 of 0.25 seconds mixes
      // in 0.4 of the next state, and Overlay then lays the result over the layers below.
      AnimationBinding::CrossFade(layerPose, _fadePose, run.fadeDuration > 0 ? run.fadeElapsed / run.fadeDuration : 1);
    }
    if (li > 0) AnimationBinding::Overlay(_pose, layerPose, weight);
  }
  _binding.Write(_pose, true);
  RunIK();

  // Handlers may change this animator, destroy it or its object: the list is ours, and each
  // call checks that the object still stands.
  const std::vector<const AnimationEvent*> events = std::move(_events);
  _events.clear();
  Handle<Animator> self(this);
  for (const AnimationEvent* e : events) {
    // The handle is tested first, because gameObject() must not be called on an animator that a
    // handler has destroyed.
    if (!self || !gameObject().IsAlive()) break;
    SendAnimationEvent(gameObject(), *e);
  }
}

// These only store values for RunIK, which zeroes the weights before calling OnAnimatorIK. A
// weight set outside that callback is therefore lost, while targets and hints persist.
void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& p) { _ik[static_cast<int>(goal)].position = p; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) { _ik[static_cast<int>(goal)].positionWeight = w; }
void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& r) { _ik[static_cast<int>(goal)].rotation = r; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) { _ik[static_cast<int>(goal)].rotationWeight = w; }
void Animator::SetIKHintPosition(AvatarIKGoal goal, const glm::vec3& p) { _ik[static_cast<int>(goal)].hint = p; }
void Animator::SetIKHintPositionWeight(AvatarIKGoal goal, float w) { _ik[static_cast<int>(goal)].hintWeight = w; }

void Animator::Bind() {
  if (_built != controller.get()) Build();
  if (!controller) return;
  if (!_binding.bound()) {
    // Binds the clips of all states of all layers together, so one set of channels serves whatever
    // state plays later. Entries are null for states without a clip.
    std::vector<const AnimationClip*> clips;
    for (const AnimatorLayer& layer : controller->layers)
      for (const AnimatorState& s : layer.states) clips.push_back(s.clip.get());
    _binding.Bind(transform(), clips);
  }
  if (_ikBound) return;
  // Set before the chains are checked, so a malformed chain is logged once and not at every step.
  _ikBound = true;
  // Must stay in the order of AvatarIKGoal, whose values index _ik.
  const std::vector<std::string>* chains[4] = {&leftFootChain, &rightFootChain, &leftHandChain, &rightHandChain};
  for (int g = 0; g < 4; ++g) {
    _ik[g].bones = {};
    if (chains[g]->empty()) continue;
    if (chains[g]->size() != 3) {
      Log::Warning("animator on \"" + gameObject().name + "\": an IK chain needs three bone paths");
      continue;
    }
    for (int b = 0; b < 3; ++b)
      if (Transform* t = transform().Find((*chains[g])[b])) _ik[g].bones[b] = Handle<GameObject>(&t->gameObject());
  }
}

// For each layer marked for IK, asks the behaviours for goals and solves them on the transforms
// already written. A later layer starts from the limbs as the earlier one left them.
void Animator::RunIK() {
  bool any = false;
  for (const AnimatorLayer& layer : controller->layers) any = any || layer.ikPass;
  if (!any) return;
  const ComponentRegistry& registry = ComponentRegistry::Global();
  for (int li = 0; li < layerCount(); ++li) {
    if (!controller->layers[li].ikPass) continue;
    // Cleared per layer, so a goal has to be asked for again in each callback and one layer's
    // request does not carry into the next.
    for (IKGoal& g : _ik) g.positionWeight = g.rotationWeight = g.hintWeight = 0;
    gameObject().ForEachLiveBehaviour([&](Behaviour& b) { registry.CallMethod(b, "OnAnimatorIK", MethodArg(li)); });
    for (IKGoal& g : _ik) {
      // Needs all three bones still standing and some weight; a rotation weight alone is enough to
      // run the solver.
      if (!g.bones[0] || !g.bones[1] || !g.bones[2] || (g.positionWeight <= 0 && g.rotationWeight <= 0)) continue;
      TwoBoneIKGoal goal;
      goal.target = g.position;
      goal.weight = g.positionWeight;
      // A null pointer stands for "no hint", and likewise for no end rotation below; both
      // otherwise point into g, which outlives the call.
      goal.hint = g.hintWeight > 0 ? &g.hint : nullptr;
      goal.hintWeight = g.hintWeight;
      goal.endRotation = g.rotationWeight > 0 ? &g.rotation : nullptr;
      goal.rotationWeight = g.rotationWeight;
      SolveTwoBoneIK(g.bones[0]->transform(), g.bones[1]->transform(), g.bones[2]->transform(), goal);
    }
  }
}

}  // namespace lurk
