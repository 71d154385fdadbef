/*
 * Keeps one ComponentType per registered component class, found by name or by C++ type, and looks
 * up fields and methods through its chain of base types. Lookups return pointers into the
 * registry, with null for not found.
 */
#include "engine/core/ComponentRegistry.h"

#include <cmath>
#include <cstdio>

namespace lurk {

namespace detail {
namespace {
std::string FormatLimit(float limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(limit));
  return text;
}
}  // namespace

bool ReadFloats(const JsonValue& v, float* out, size_t n, std::string& error, float limit) {
  if (!v.IsArray() || v.items.size() != n) {
    error = "expected an array of " + std::to_string(n) + " numbers";
    return false;
  }
  // On a bad number the function stops, leaving the earlier ones already written to out, so out is
  // complete only when true is returned.
  for (size_t i = 0; i < n; ++i) {
    if (!v.items[i].IsNumber()) {
      error = "expected an array of " + std::to_string(n) + " numbers";
      return false;
    }
    const double number = v.items[i].number;
    // Checked as a double before narrowing, so 1e300 is refused instead of overflowing a float.
    // NaN needs the first test, since comparing it with the limit is false.
    if (!std::isfinite(number) || std::fabs(number) > limit) {
      error = "each number must be finite and at most " + FormatLimit(limit) + " in size";
      return false;
    }
    out[i] = static_cast<float>(number);
  }
  return true;
}
}  // namespace detail

const ComponentType::FieldInfo* ComponentType::FindField(const std::string& field) const {
  // Starts at the type itself, so its own field hides one of the same name in a base.
  for (const ComponentType* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const std::function<void(Component&, const MethodArg&)>* ComponentType::FindMethod(
    const std::string& m) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (auto it = t->methods.find(m); it != t->methods.end()) return &it->second;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::Slot(const std::string& name, std::type_index type) {
  // Registering twice (tests, several start-ups in one process) refreshes the entry.
  for (auto& t : _types)
    if (t->name == name || t->type == type) {
      t->name = name;
      t->type = type;
      // Without clearing, registering a type again would add its fields a second time.
      t->fields.clear();
      t->methods.clear();
      return *t;
    }
  // Entries are allocated one by one, so pointers to them stay valid when the vector grows.
  _types.push_back(std::make_unique<ComponentType>());
  _types.back()->name = name;
  _types.back()->type = type;
  return *_types.back();
}

const ComponentType* ComponentRegistry::FindByName(const std::string& name) const {
  for (const auto& t : _types)
    if (t->name == name) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::FindByType(std::type_index type) const {
  for (const auto& t : _types)
    if (t->type == type) return t.get();
  return nullptr;
}

const std::function<void(Component&, const MethodArg&)>* ComponentRegistry::FindMethod(
    const Component& c, const std::string& name) const {
  const ComponentType* t = TypeOf(c);
  return t ? t->FindMethod(name) : nullptr;
}

bool ComponentRegistry::CallMethod(Component& c, const std::string& name, const MethodArg& arg) const {
  const auto* m = FindMethod(c, name);
  // False means that the component's type is unregistered or has no such method.
  if (!m) return false;
  (*m)(c, arg);
  return true;
}

}  // namespace lurk
