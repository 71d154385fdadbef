/*
 * Reads animation clips and animator controllers from JSON text. Each of the two Parse functions
 * parses the text, descends through one Read function per kind of JSON object, and then lets the
 * result's own Validate check it as a whole. They share a Reader, which writes the position and
 * reason of a fault into the caller's error string; a failed step returns false and its callers
 * return at once, so the first fault stands. The result is built in a local and moved out only on
 * success, so a refused file leaves `out` as it was. Clips named by a controller's states are
 * looked up through AnimationLibrary during the read.
 */
#include "engine/anim/AnimationData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Json.h"
#include "engine/core/Rotation.h"

namespace lurk {
namespace {

// Reads one document, remembering the first fault with its position.
class Reader {
 public:
  // Keeps a reference to the caller's error string, so the Reader must not outlive it.
  Reader(std::string file, std::string& error) : _file(std::move(file)), _error(error) {}

  // Returns false in every case, so a caller can report and leave in one statement.
  bool Fail(const JsonValue& at, const std::string& message) {
    _error = _file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
    return false;
  }
  // A syntax error has no JsonValue to point at, so the position comes from the JsonError instead
  // of going through Fail.
  bool Parse(const std::string& text, JsonValue& root) {
    JsonError e;
    if (ParseJson(text, root, e)) return true;
    _error = _file + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
    return false;
  }
  // An object whose keys are all among `allowed`.
  bool Object(const JsonValue& v, std::initializer_list<const char*> allowed, const char* what) {
    // Refusing unknown keys catches a misspelt optional key, which would otherwise silently leave
    // its default. A new key therefore has to join the caller's `allowed` list as well as be read.
    // The position reported is that of the key's value.
    if (!v.IsObject()) return Fail(v, std::string("expected ") + what + " (an object)");
    for (const auto& [key, value] : v.members)
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
        return Fail(value, "unknown key \"" + key + "\" in " + what);
    return true;
  }
  bool String(const JsonValue& v, std::string& out) {
    if (!v.IsString()) return Fail(v, "expected a string");
    out = v.string;
    return true;
  }
  bool Number(const JsonValue& v, float& out) {
    // Tested after narrowing to float: 1e39 is finite as a double but too large for a float, and
    // is refused.
    if (!v.IsNumber() || !std::isfinite(static_cast<float>(v.number))) return Fail(v, "expected a number");
    out = static_cast<float>(v.number);
    return true;
  }
  bool Whole(const JsonValue& v, int& out) {
    // 2.0 passes and 2.5 does not. The size limit makes the cast to int well defined; being
    // symmetric, it also refuses -2147483648.
    if (!v.IsNumber() || v.number != std::floor(v.number) || std::fabs(v.number) > 2147483647.0)
      return Fail(v, "expected a whole number");
    out = static_cast<int>(v.number);
    return true;
  }
  bool Bool(const JsonValue& v, bool& out) {
    if (!v.IsBool()) return Fail(v, "expected true or false");
    out = v.boolean;
    return true;
  }
  bool Array(const JsonValue& v) { return v.IsArray() || Fail(v, "expected an array"); }
  // One of `names`, giving its index.
  template <class E>
  bool Choice(const JsonValue& v, std::initializer_list<const char*> names, E& out) {
    // The index is cast straight to the enum, so `names` must list the enumerators in their
    // declared order, counting from 0: "loop" is index 1 of the wrap modes and becomes
    // WrapMode::Loop. Reordering either side alone would change what files mean without any error.
    if (v.IsString()) {
      int i = 0;
      for (const char* n : names) {
        if (v.string == n) return out = static_cast<E>(i), true;
        ++i;
      }
    }
    // Reached by a value that is not a string as well as by an unlisted name.
    std::string list;
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    return Fail(v, "expected one of " + list);
  }

 private:
  std::string _file;
  std::string& _error;
};

// Keys are appended in file order and their times are not compared here; the clip's Validate does
// that once the length is known.
bool ReadVectorKeys(Reader& r, const JsonValue& v, std::vector<VectorKey>& out) {
  if (!r.Array(v)) return false;
  for (const JsonValue& k : v.items) {
    float n[4];
    if (!k.IsArray() || k.items.size() != 4) return r.Fail(k, "expected a key [time, x, y, z]");
    for (int i = 0; i < 4; ++i)
      if (!r.Number(k.items[i], n[i])) return false;
    out.push_back({n[0], {n[1], n[2], n[3]}});
  }
  return true;
}

bool ReadRotationKeys(Reader& r, const JsonValue& v, std::vector<RotationKey>& out) {
  if (!r.Array(v)) return false;
  for (const JsonValue& k : v.items) {
    float n[5];
    // Something that is not an array counts as 0 elements and so fails the test below. The count
    // alone decides between Euler angles and a quaternion.
    const size_t count = k.IsArray() ? k.items.size() : 0;
    if (count != 4 && count != 5)
      return r.Fail(k, "expected a key [time, x, y, z] (Euler degrees) or [time, x, y, z, w] (quaternion)");
    for (size_t i = 0; i < count; ++i)
      if (!r.Number(k.items[i], n[i])) return false;
    glm::quat q;
    if (count == 4) {
      q = Rotation::Euler(n[1], n[2], n[3]);
    } else {
      // The file puts w last but the glm constructor takes it first, hence n[4] in front: [0, 0,
      // 0, 0, 1] is the identity at time 0.
      q = glm::quat(n[4], n[1], n[2], n[3]);
      // Quaternions are scaled to unit length, so a w of 2 with zero x, y and z becomes 1. A
      // length near zero has no direction to keep, and one that overflowed to infinity would
      // divide the rotation away.
      const float len = glm::length(q);
      if (!(len > 1e-6f) || !std::isfinite(len)) return r.Fail(k, "a rotation quaternion cannot be zero");
      q /= len;
    }
    out.push_back({n[0], q});
  }
  return true;
}

// Optional keys that are absent leave `c` untouched, so it must arrive freshly constructed, as it
// does from the resize in ParseAnimationClip.
bool ReadCurve(Reader& r, const JsonValue& v, TransformCurve& c) {
  if (!r.Object(v, {"path", "tangent", "position", "rotation", "scale"}, "a curve")) return false;
  const JsonValue* path = v.Find("path");
  if (!path) return r.Fail(v, "a curve needs a \"path\" (\"\" for the animated object itself)");
  if (!r.String(*path, c.path)) return false;
  if (const JsonValue* t = v.Find("tangent"); t && !r.Choice(*t, {"linear", "smooth"}, c.tangent)) return false;
  if (const JsonValue* p = v.Find("position"); p && !ReadVectorKeys(r, *p, c.position)) return false;
  if (const JsonValue* p = v.Find("rotation"); p && !ReadRotationKeys(r, *p, c.rotation)) return false;
  if (const JsonValue* p = v.Find("scale"); p && !ReadVectorKeys(r, *p, c.scale)) return false;
  // An empty list counts as no keys, so a curve whose only channel is "position": [] is refused.
  if (c.position.empty() && c.rotation.empty() && c.scale.empty())
    return r.Fail(v, "a curve needs position, rotation or scale keys");
  return true;
}

bool ReadEvent(Reader& r, const JsonValue& v, AnimationEvent& e) {
  if (!r.Object(v, {"time", "function", "int", "float", "string"}, "an event")) return false;
  const JsonValue* time = v.Find("time");
  const JsonValue* function = v.Find("function");
  if (!time || !function) return r.Fail(v, "an event needs a \"time\" and a \"function\"");
  if (!r.Number(*time, e.time) || !r.String(*function, e.function)) return false;
  if (e.function.empty()) return r.Fail(*function, "an event needs a method name");
  // The three kinds of argument share e.argument, so a later one would overwrite an earlier one.
  // Counting them turns that into a fault; with none given, the argument keeps its default.
  int arguments = 0;
  if (const JsonValue* a = v.Find("int")) {
    int n = 0;
    if (!r.Whole(*a, n)) return false;
    e.argument = n;
    ++arguments;
  }
  if (const JsonValue* a = v.Find("float")) {
    float n = 0;
    if (!r.Number(*a, n)) return false;
    e.argument = n;
    ++arguments;
  }
  if (const JsonValue* a = v.Find("string")) {
    std::string s;
    if (!r.String(*a, s)) return false;
    e.argument = s;
    ++arguments;
  }
  if (arguments > 1) return r.Fail(v, "an event takes at most one argument (int, float or string)");
  return true;
}

// "anim/monster_idle.json" gives "monster_idle". Without a slash, npos + 1 wraps to 0 and the
// whole label is used; a bare ".json" is left as it is.
std::string LabelStem(const std::string& label) {
  std::string s = label.substr(label.find_last_of('/') + 1);
  if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) s.resize(s.size() - 5);
  return s;
}

bool ReadParameter(Reader& r, const JsonValue& v, AnimatorParameter& p) {
  if (!r.Object(v, {"name", "type", "default"}, "a parameter")) return false;
  const JsonValue* name = v.Find("name");
  const JsonValue* type = v.Find("type");
  if (!name || !type) return r.Fail(v, "a parameter needs a \"name\" and a \"type\"");
  // The type has to be read before the default, because it decides which field the default goes
  // into and what JSON value is accepted.
  if (!r.String(*name, p.name) || !r.Choice(*type, {"float", "int", "bool", "trigger"}, p.type)) return false;
  const JsonValue* d = v.Find("default");
  if (!d) return true;
  switch (p.type) {
    case AnimatorParameterType::Float: return r.Number(*d, p.defaultFloat);
    case AnimatorParameterType::Int: return r.Whole(*d, p.defaultInt);
    case AnimatorParameterType::Bool: return r.Bool(*d, p.defaultBool);
    case AnimatorParameterType::Trigger: return r.Fail(*d, "a trigger has no default (it starts unset)");
  }
  return true;
}

bool ReadState(Reader& r, const JsonValue& v, AnimatorState& s) {
  if (!r.Object(v, {"name", "clip", "speed", "speedParameter", "loop"}, "a state")) return false;
  const JsonValue* name = v.Find("name");
  if (!name) return r.Fail(v, "a state needs a \"name\"");
  if (!r.String(*name, s.name)) return false;
  // A missing or null clip is allowed and leaves the state without one.
  if (const JsonValue* c = v.Find("clip"); c && !c->IsNull()) {
    std::string clip, error;
    if (!r.String(*c, clip)) return false;
    // The lookup fills a local string rather than the shared one, so that Fail can put this file's
    // position in front of the reason. A clip that cannot be found or read refuses the whole
    // controller.
    s.clip = AnimationLibrary::FindClip(clip, error);
    if (!s.clip) return r.Fail(*c, error);
  }
  if (const JsonValue* x = v.Find("speed"); x && !r.Number(*x, s.speed)) return false;
  if (const JsonValue* x = v.Find("speedParameter"); x && !r.String(*x, s.speedParameter)) return false;
  // s.loop is assigned only when the key is present; otherwise it keeps the default from
  // AnimatorState.
  if (const JsonValue* x = v.Find("loop")) {
    bool loop = false;
    if (!r.Bool(*x, loop)) return false;
    s.loop = loop;
  }
  return true;
}

bool ReadCondition(Reader& r, const JsonValue& v, AnimatorCondition& c) {
  if (!r.Object(v, {"parameter", "mode", "threshold"}, "a condition")) return false;
  const JsonValue* p = v.Find("parameter");
  if (!p) return r.Fail(v, "a condition needs a \"parameter\"");
  if (!r.String(*p, c.parameter)) return false;
  if (const JsonValue* m = v.Find("mode");
      m && !r.Choice(*m, {"true", "false", "greater", "less", "equals", "notEquals"}, c.mode))
    return false;
  // True and false test the parameter by itself while the other modes compare it with a number, so
  // a threshold is required for those and refused for these two.
  const bool compares = c.mode != ConditionMode::True && c.mode != ConditionMode::False;
  const JsonValue* t = v.Find("threshold");
  if (compares && !t) return r.Fail(v, "this condition needs a \"threshold\"");
  if (!compares && t) return r.Fail(*t, "a true/false condition takes no threshold");
  // A missing threshold can only belong to a true/false condition by now, so it counts as success.
  return !t || r.Number(*t, c.threshold);
}

bool ReadTransition(Reader& r, const JsonValue& v, AnimatorTransition& t) {
  if (!r.Object(v, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                "a transition"))
    return false;
  const JsonValue* from = v.Find("from");
  const JsonValue* to = v.Find("to");
  if (!from || !to) return r.Fail(v, "a transition needs \"from\" (a state or \"any\") and \"to\"");
  if (!r.String(*from, t.from) || !r.String(*to, t.to)) return false;
  // "any" is stored as an empty `from`. That is why an empty name in the file is refused, as it
  // would silently become a transition from any state, and why a state called "any" cannot be
  // named as a source.
  if (t.from == "any") t.from.clear();
  else if (t.from.empty()) return r.Fail(*from, "\"from\" is a state name or \"any\"");
  if (const JsonValue* c = v.Find("conditions")) {
    if (!r.Array(*c)) return false;
    // Sized up front and filled in place, so index i here is also index i in the JSON array.
    // Locate depends on that match, here and for parameters, layers, states and transitions, to
    // turn a validation index back into a file position.
    t.conditions.resize(c->items.size());
    for (size_t i = 0; i < c->items.size(); ++i)
      if (!ReadCondition(r, c->items[i], t.conditions[i])) return false;
  }
  if (const JsonValue* x = v.Find("exitTime")) {
    float e = 0;
    if (!r.Number(*x, e)) return false;
    t.exitTime = e;
  }
  if (const JsonValue* x = v.Find("duration"); x && !r.Number(*x, t.duration)) return false;
  if (const JsonValue* x = v.Find("offset"); x && !r.Number(*x, t.offset)) return false;
  if (const JsonValue* x = v.Find("canTransitionToSelf"); x && !r.Bool(*x, t.canTransitionToSelf)) return false;
  return true;
}

// Only the shape of the layer is checked here; `defaultState` and the ends of the transitions are
// taken as plain names, not compared with the states read.
bool ReadLayer(Reader& r, const JsonValue& v, AnimatorLayer& layer) {
  if (!r.Object(v, {"name", "weight", "ikPass", "defaultState", "states", "transitions"}, "a layer")) return false;
  if (const JsonValue* x = v.Find("name"); x && !r.String(*x, layer.name)) return false;
  if (const JsonValue* x = v.Find("weight"); x && !r.Number(*x, layer.defaultWeight)) return false;
  if (const JsonValue* x = v.Find("ikPass"); x && !r.Bool(*x, layer.ikPass)) return false;
  if (const JsonValue* x = v.Find("defaultState"); x && !r.String(*x, layer.defaultState)) return false;
  const JsonValue* states = v.Find("states");
  if (!states) return r.Fail(v, "a layer needs \"states\"");
  if (!r.Array(*states)) return false;
  layer.states.resize(states->items.size());
  for (size_t i = 0; i < states->items.size(); ++i)
    if (!ReadState(r, states->items[i], layer.states[i])) return false;
  if (const JsonValue* t = v.Find("transitions")) {
    if (!r.Array(*t)) return false;
    layer.transitions.resize(t->items.size());
    for (size_t i = 0; i < t->items.size(); ++i)
      if (!ReadTransition(r, t->items[i], layer.transitions[i])) return false;
  }
  return true;
}

// The JSON element a validation fault points at (or the innermost one found).
const JsonValue& Locate(const JsonValue& root, const ControllerLocation& at) {
  // A missing list or an index outside it, such as -1, gives null, which is how the descent below
  // knows where to stop.
  auto item = [](const JsonValue* list, int i) -> const JsonValue* {
    return list && i >= 0 && static_cast<size_t>(i) < list->items.size() ? &list->items[i] : nullptr;
  };
  // A parameter fault is looked for first, then the path through a layer. Layer 0, transition 2,
  // condition 1 leads to layers[0].transitions[2].conditions[1]; with condition -1 the transition
  // itself is returned, and without a usable layer the root.
  if (const JsonValue* p = item(root.Find("parameters"), at.parameter)) return *p;
  const JsonValue* layer = item(root.Find("layers"), at.layer);
  if (!layer) return root;
  if (const JsonValue* s = item(layer->Find("states"), at.state)) return *s;
  const JsonValue* t = item(layer->Find("transitions"), at.transition);
  if (!t) return *layer;
  if (const JsonValue* c = item(t->Find("conditions"), at.condition)) return *c;
  return *t;
}

}  // namespace

bool ParseAnimationClip(const std::string& text, const std::string& fileLabel, AnimationClip& out, std::string& error) {
  Reader r(fileLabel, error);
  JsonValue root;
  if (!r.Parse(text, root)) return false;
  if (!r.Object(root, {"name", "length", "wrapMode", "curves", "events"}, "a clip")) return false;
  AnimationClip clip;
  // Set before looking for "name", so the label's stem stays only when the file gives none.
  clip.name = LabelStem(fileLabel);
  if (const JsonValue* x = root.Find("name"); x && !r.String(*x, clip.name)) return false;
  if (const JsonValue* x = root.Find("wrapMode");
      x && !r.Choice(*x, {"once", "loop", "clampForever", "pingPong"}, clip.wrapMode))
    return false;
  if (const JsonValue* c = root.Find("curves")) {
    if (!r.Array(*c)) return false;
    clip.curves.resize(c->items.size());
    for (size_t i = 0; i < c->items.size(); ++i)
      if (!ReadCurve(r, c->items[i], clip.curves[i])) return false;
  }
  if (const JsonValue* e = root.Find("events")) {
    if (!r.Array(*e)) return false;
    clip.events.resize(e->items.size());
    for (size_t i = 0; i < e->items.size(); ++i)
      if (!ReadEvent(r, e->items[i], clip.events[i])) return false;
  }
  if (const JsonValue* x = root.Find("length")) {
    if (!r.Number(*x, clip.length)) return false;
  } else {
    // The length becomes the latest time found: keys up to 0.5 and an event at 0.8 give 0.8.
    // Looking at back() alone is enough because Validate refuses lists whose times do not
    // increase. If everything lies at 0 the length is 0, which Validate also refuses, so a
    // single-pose clip must state its length.
    float last = 0;
    for (const TransformCurve& c : clip.curves) {
      if (!c.position.empty()) last = std::max(last, c.position.back().time);
      if (!c.rotation.empty()) last = std::max(last, c.rotation.back().time);
      if (!c.scale.empty()) last = std::max(last, c.scale.back().time);
    }
    for (const AnimationEvent& e : clip.events) last = std::max(last, e.time);
    clip.length = last;
  }
  int badCurve = -1, badEvent = -1;
  if (!clip.Validate(error, &badCurve, &badEvent)) {
    // Copied because Validate put its reason into the same string that Fail is about to overwrite.
    const std::string message = error;
    const JsonValue* at = &root;
    // An index is only reported for a curve or event that was read from this array, so Find cannot
    // return null here.
    if (badCurve >= 0) at = &root.Find("curves")->items[badCurve];
    if (badEvent >= 0) at = &root.Find("events")->items[badEvent];
    // With neither index set, the fault is the length itself. If it was derived there is no
    // element to blame, and the position falls back to the root.
    if (at == &root && root.Find("length")) at = root.Find("length");
    return r.Fail(*at, message);
  }
  // Sorted only after Validate, whose event index must still match the JSON array above. The
  // stable sort keeps events with equal times in file order, and CollectEvents preserves that
  // order when it reports them.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  out = std::move(clip);
  return true;
}

bool ParseAnimatorController(const std::string& text, const std::string& fileLabel, AnimatorController& out,
                             std::string& error) {
  Reader r(fileLabel, error);
  JsonValue root;
  if (!r.Parse(text, root)) return false;
  if (!r.Object(root, {"name", "parameters", "layers"}, "a controller")) return false;
  AnimatorController controller;
  controller.name = LabelStem(fileLabel);
  if (const JsonValue* x = root.Find("name"); x && !r.String(*x, controller.name)) return false;
  if (const JsonValue* p = root.Find("parameters")) {
    if (!r.Array(*p)) return false;
    controller.parameters.resize(p->items.size());
    for (size_t i = 0; i < p->items.size(); ++i)
      if (!ReadParameter(r, p->items[i], controller.parameters[i])) return false;
  }
  const JsonValue* layers = root.Find("layers");
  // A missing "layers" is refused here, while an empty array passes on to Validate.
  if (!layers) return r.Fail(root, "a controller needs \"layers\"");
  if (!r.Array(*layers)) return false;
  controller.layers.resize(layers->items.size());
  for (size_t i = 0; i < layers->items.size(); ++i)
    if (!ReadLayer(r, layers->items[i], controller.layers[i])) return false;
  ControllerLocation at;
  // Validate leaves its reason in `error` and the indices in `at`; Locate turns those into the
  // JSON element whose position goes in front of the reason.
  if (!controller.Validate(error, &at)) return r.Fail(Locate(root, at), std::string(error));
  out = std::move(controller);
  return true;
}

}  // namespace lurk
