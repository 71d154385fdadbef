#pragma once
// An event of a UI control (a button's click, a slider's new value). It calls two kinds of
// listeners: persistent calls from the scene data, which name an object, optionally a
// component type, and a method of that type's registered method table; and listeners added by
// code. Persistent calls run first, in file order.
//
// Scene data: "onClick": [ { "target": "Menu/Play Panel", "component": "PlayMenuController",
//                            "method": "Select", "int": 2 } ]
// A call without a fixed argument ("int", "float" or "string") receives the event's own value
// (bool as int 0/1).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace lurk {

struct PersistentCall {
  Handle<GameObject> target;
  std::string component;  // registered type name; empty: the first component with the method
  std::string method;
  MethodArg arg;          // monostate: pass the event's value
};

// False (and logs) when the call's target is gone or has no such method.
bool InvokePersistentCall(const PersistentCall& call, const MethodArg& eventValue);
// The component the call would reach, or null.
Component* FindCallTarget(const PersistentCall& call);

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  std::vector<PersistentCall> calls;

  // Returns a token for RemoveListener.
  int AddListener(Listener listener) {
    _listeners.emplace_back(++_nextToken, std::move(listener));
    return _nextToken;
  }
  void RemoveListener(int token) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
      if (it->first == token) {
        _listeners.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() { _listeners.clear(); }
  std::size_t listenerCount() const { return _listeners.size(); }

  void Invoke(Args... args) {
    const MethodArg value = ToArg(args...);
    for (const PersistentCall& call : calls) {
      InvokePersistentCall(call, value);
    }
    // A listener may add or remove listeners; it works on a copy.
    const auto listeners = _listeners;
    for (const auto& entry : listeners) {
      entry.second(args...);
    }
  }

 private:
  static MethodArg ToArg() { return {}; }
  static MethodArg ToArg(bool v) { return MethodArg(v ? 1 : 0); }
  static MethodArg ToArg(int v) { return MethodArg(v); }
  static MethodArg ToArg(float v) { return MethodArg(v); }
  static MethodArg ToArg(const std::string& v) { return MethodArg(v); }

  std::vector<std::pair<int, Listener>> _listeners;
  int _nextToken = 0;
};

bool ReadPersistentCalls(const JsonValue& v, std::vector<PersistentCall>& out, LoadContext& ctx,
                         std::string& error);

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static bool Read(const JsonValue& v, UiEvent<Args...>& out, LoadContext& ctx,
                   std::string& error) {
    return ReadPersistentCalls(v, out.calls, ctx, error);
  }
};

}  // namespace lurk
