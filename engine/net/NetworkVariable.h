#pragma once
// A replicated variable of bool, int, float, vec2 or vec3. It keeps its current value on
// every instance; Set() goes through the networking layer once the variable is bound to a
// network object (NetVariableSlot::Bind), and OnValueChanged(old, new) fires wherever the
// value changes.
#include <functional>

#include "engine/net/NetworkLayer.h"

namespace lurk {

template <class T>
concept NetVariableKind = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>;

template <NetVariableKind T>
class NetworkVariable final : public NetVariableSlot {
 public:
  explicit NetworkVariable(NetVariableSettings settings, T initial = T{}) : _settings(settings), _value(initial) {}

  const T& Value() const { return _value; }
  // False when this instance may not write it (a host-only variable on a client).
  bool Set(const T& value) { return Write(NetValue(value)); }

  std::function<void(const T& previous, const T& current)> OnValueChanged;
  // Optional check of every value that arrives; a value it refuses is not stored.
  std::function<bool(const T& value)> Accept;

  NetValueType Type() const override { return NetValueTypeOf<T>; }
  NetVariableSettings Settings() const override { return _settings; }
  NetValue Current() const override { return NetValue(_value); }
  void Apply(const NetValue& value) override {
    const T* v = std::get_if<T>(&value);
    if (!v || *v == _value) return;
    if (Accept && !Accept(*v)) return;
    T previous = _value;
    _value = *v;
    if (OnValueChanged) OnValueChanged(previous, _value);
  }

 private:
  NetVariableSettings _settings;
  T _value;
};

}  // namespace lurk
