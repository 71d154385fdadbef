/*
 * Loads the calls that scene data attaches to UI events and carries them out. Reading happens in
 * two stages: ReadPersistentCalls checks the JSON and fills the calls at once, while targets are
 * resolved in deferred fixes, when the objects they name can be looked up. Invoking searches for
 * the component again through FindCallTarget, so a target that has died since loading gives a
 * warning instead of a call.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Log.h"

namespace lurk {

namespace {

// Climbs from the component's own registered type through its bases, so naming a base type also
// accepts the types derived from it.
bool IsOfType(const ComponentRegistry& registry, const Component& c, const std::string& name) {
  for (const ComponentType* t = registry.TypeOf(c); t != nullptr; t = t->base) {
    if (t->name == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

Component* FindCallTarget(const PersistentCall& call) {
  GameObject* object = call.target.Get();
  if (object == nullptr) {
    return nullptr;
  }
  const ComponentRegistry& registry = ComponentRegistry::Global();
  for (const auto& c : object->components()) {
    if (!c->IsAlive()) {
      continue;
    }
    if (!call.component.empty() && !IsOfType(registry, *c, call.component)) {
      continue;
    }
    // Among several matches the first in component order wins. A component of the right type
    // without the method is passed over, and the search goes on.
    if (registry.FindMethod(*c, call.method) != nullptr) {
      return c.get();
    }
  }
  return nullptr;
}

bool InvokePersistentCall(const PersistentCall& call, const MethodArg& eventValue) {
  Component* target = FindCallTarget(call);
  if (target == nullptr) {
    Log::Warning("ui: no method \"" + call.method + "\" to call" +
                 (call.target ? " on \"" + call.target->transform().Path() + "\"" : ""));
    return false;
  }
  // A fixed argument replaces the event's value: with "int": 2 the method gets 2 whatever the
  // control reports, and without one a slider moved to 0.5 passes 0.5.
  const MethodArg& arg = std::holds_alternative<std::monostate>(call.arg) ? eventValue : call.arg;
  return ComponentRegistry::Global().CallMethod(*target, call.method, arg);
}

bool ReadPersistentCalls(const JsonValue& v, std::vector<PersistentCall>& out, LoadContext& ctx,
                         std::string& error) {
  if (!v.IsArray()) {
    error = "expected an array of calls";
    return false;
  }
  out.clear();
  out.resize(v.items.size());  // sized once: deferred fixes keep the elements' addresses
  for (std::size_t i = 0; i < v.items.size(); ++i) {
    const JsonValue& item = v.items[i];
    PersistentCall& call = out[i];
    const std::string where = "call " + std::to_string(i) + ": ";
    if (!item.IsObject()) {
      error = where + "expected an object with \"target\" and \"method\"";
      return false;
    }
    int fixedArgs = 0;
    for (const auto& [key, value] : item.members) {
      if (key == "target" || key == "component" || key == "method" || key == "string") {
        if (!value.IsString()) {
          error = where + "\"" + key + "\" must be a string";
          return false;
        }
      }
      if (key == "target") {
        // resolved below, once every object of the file exists
      } else if (key == "component") {
        call.component = value.string;
      } else if (key == "method") {
        call.method = value.string;
      } else if (key == "int") {
        // The round trip through int rejects fractions: 2.0 comes back as 2.0 and passes, 2.5
        // comes back as 2.0 and fails.
        if (!value.IsNumber() || value.number != static_cast<double>(static_cast<int>(value.number))) {
          error = where + "\"int\" must be a whole number";
          return false;
        }
        call.arg = static_cast<int>(value.number);
        // Counted because the three kinds share call.arg, where a second one would silently
        // replace the first.
        ++fixedArgs;
      } else if (key == "float") {
        if (!value.IsNumber()) {
          error = where + "\"float\" must be a number";
          return false;
        }
        call.arg = static_cast<float>(value.number);
        ++fixedArgs;
      } else if (key == "string") {
        call.arg = value.string;
        ++fixedArgs;
      } else {
        error = where + "unknown key \"" + key + "\"";
        return false;
      }
    }
    const JsonValue* target = item.Find("target");
    if (target == nullptr || target->string.empty() || call.method.empty()) {
      error = where + "needs a \"target\" path and a \"method\"";
      return false;
    }
    if (fixedArgs > 1) {
      error = where + "at most one of \"int\", \"float\" and \"string\"";
      return false;
    }
    const std::string path = target->string;
    // The path is captured by value because the loop's copy is gone when the fix runs. The call is
    // captured by reference, so the vector must stay alive and unresized until then.
    ctx.Defer(*target, [&call, path](LoadContext& fix, std::string& fixError) {
      GameObject* object = fix.resolve(path, fixError);
      if (object == nullptr) {
        return false;
      }
      call.target = Handle<GameObject>(object);
      // Testing the full lookup now turns a misspelt component or method into a load error rather
      // than a warning at the first click.
      if (FindCallTarget(call) == nullptr) {
        fixError = "\"" + path + "\" has no " +
                   (call.component.empty() ? std::string("component") : call.component) +
                   " with a method \"" + call.method + "\"";
        return false;
      }
      return true;
    });
  }
  return true;
}

}  // namespace lurk
