#pragma once
// Every component type registers its type name, its editor-set fields and its named methods
// once. Scene files create components by type name and fill fields by name; delayed calls,
// animation events and UI buttons call the named methods.
//
//   registry.Add<Door>("Door", [](FieldSet<Door>& f) {
//     f.Field("openAngle", &Door::openAngle);
//     f.Field("hinge", &Door::hinge);         // Handle<GameObject> or Handle<SomeComponent>
//     f.Method("Open", &Door::Open);
//   });
//   registry.Add<BigDoor, Door>("BigDoor", ...);  // inherits Door's fields and methods
//
// Field values are read by FieldCodec<V>; a module may specialise it for its own value types.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Json.h"
#include "engine/core/Rotation.h"

namespace lurk {

// References between objects are resolved after every object of a file exists.
class LoadContext {
 public:
  // Finds the object a reference path names; sets `error` when there is none. Set by the
  // loader before each deferred fix runs.
  std::function<GameObject*(const std::string& path, std::string& error)> resolve;
  // Deferred reference fixes, run once all objects exist; each returns false with an error.
  using Apply = std::function<bool(LoadContext& ctx, std::string& error)>;
  struct Fixup {
    std::string file;
    int line;
    int column;
    std::string field;
    GameObject* scope;  // the prefab root that "./" paths start from, or null
    Apply apply;
  };
  std::vector<Fixup> fixups;
  // Where the field being read stands (set by the loader).
  std::string currentFile;
  std::string currentField;
  GameObject* currentScope = nullptr;
  void Defer(const JsonValue& at, Apply apply) {
    fixups.push_back({currentFile, at.line, at.column, currentField, currentScope, std::move(apply)});
  }
};

template <class V, class Enable = void>
struct FieldCodec;  // Read(const JsonValue&, V&, LoadContext&, std::string& error) -> bool

namespace detail {
// n numbers, each finite and at most `limit` in size (a JSON number too large for a float,
// such as 1e39, is refused rather than read as infinity).
bool ReadFloats(const JsonValue& v, float* out, size_t n, std::string& error,
                float limit = std::numeric_limits<float>::max());
}

template <>
struct FieldCodec<bool> {
  static bool Read(const JsonValue& v, bool& out, LoadContext&, std::string& error) {
    if (!v.IsBool()) return error = "expected true or false", false;
    out = v.boolean;
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const JsonValue& v, V& out, LoadContext&, std::string& error) {
    if (!v.IsNumber() || v.number != static_cast<double>(static_cast<long long>(v.number)))
      return error = "expected a whole number", false;
    const long long n = static_cast<long long>(v.number);
    if (n < static_cast<long long>(std::numeric_limits<V>::min()) ||
        (n > 0 && static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<V>::max())))
      return error = "number out of range", false;
    out = static_cast<V>(n);
    return true;
  }
};

// Enumerations are stored as their integer values.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  static bool Read(const JsonValue& v, V& out, LoadContext& ctx, std::string& error) {
    long long n = 0;
    if (!FieldCodec<long long>::Read(v, n, ctx, error)) return false;
    out = static_cast<V>(n);
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const JsonValue& v, V& out, LoadContext&, std::string& error) {
    if (!v.IsNumber()) return error = "expected a number", false;
    out = static_cast<V>(v.number);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const JsonValue& v, std::string& out, LoadContext&, std::string& error) {
    if (!v.IsString()) return error = "expected a string", false;
    out = v.string;
    return true;
  }
};

template <>
struct FieldCodec<glm::vec2> {
  static bool Read(const JsonValue& v, glm::vec2& out, LoadContext&, std::string& e) {
    return detail::ReadFloats(v, &out.x, 2, e);
  }
};
template <>
struct FieldCodec<glm::vec3> {
  static bool Read(const JsonValue& v, glm::vec3& out, LoadContext&, std::string& e) {
    return detail::ReadFloats(v, &out.x, 3, e);
  }
};
template <>
struct FieldCodec<glm::vec4> {
  static bool Read(const JsonValue& v, glm::vec4& out, LoadContext&, std::string& e) {
    return detail::ReadFloats(v, &out.x, 4, e);
  }
};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<glm::quat> {
  static bool Read(const JsonValue& v, glm::quat& out, LoadContext&, std::string& e) {
    glm::vec3 d;
    if (!detail::ReadFloats(v, &d.x, 3, e)) return false;
    out = Rotation::Euler(d);
    return true;
  }
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1.
template <>
struct FieldCodec<Color> {
  static bool Read(const JsonValue& v, Color& out, LoadContext&, std::string& e) {
    float c[4] = {0, 0, 0, 1};
    if (v.IsArray() && v.items.size() == 3) {
      if (!detail::ReadFloats(v, c, 3, e)) return false;
    } else if (!detail::ReadFloats(v, c, 4, e)) {
      e = "expected a colour [r, g, b] or [r, g, b, a]";
      return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
};

// A reference is the path of an object from the scene's root ("Player/Camera"); null or ""
// means none. A component reference takes the first component of that type on the object.
template <>
struct FieldCodec<Handle<GameObject>> {
  static bool Read(const JsonValue& v, Handle<GameObject>& out, LoadContext& ctx, std::string& e) {
    if (v.IsNull() || (v.IsString() && v.string.empty())) return out = {}, true;
    if (!v.IsString()) return e = "expected an object path (a string) or null", false;
    const std::string path = v.string;
    ctx.Defer(v, [&out, path](LoadContext& context, std::string& error) {
      GameObject* o = context.resolve(path, error);
      if (!o) return false;
      out = Handle<GameObject>(o);
      return true;
    });
    return true;
  }
};

template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Read(const JsonValue& v, Handle<T>& out, LoadContext& ctx, std::string& e) {
    if (v.IsNull() || (v.IsString() && v.string.empty())) return out = {}, true;
    if (!v.IsString()) return e = "expected an object path (a string) or null", false;
    const std::string path = v.string;
    ctx.Defer(v, [&out, path](LoadContext& context, std::string& error) {
      GameObject* o = context.resolve(path, error);
      if (!o) return false;
      T* c = o->GetComponent<T>();
      if (!c) {
        error = "object \"" + path + "\" has no component of the expected type";
        return false;
      }
      out = Handle<T>(c);
      return true;
    });
    return true;
  }
};

// A prefab named in scene data (a template to instantiate later), written as its name.
struct PrefabRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};
template <>
struct FieldCodec<PrefabRef> {
  static bool Read(const JsonValue& v, PrefabRef& out, LoadContext&, std::string& e) {
    if (v.IsNull()) return out = {}, true;
    if (!v.IsString()) return e = "expected a prefab name (a string) or null", false;
    out.name = v.string;
    return true;
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const JsonValue& v, std::vector<V>& out, LoadContext& ctx, std::string& e) {
    if (!v.IsArray()) return e = "expected an array", false;
    // Reserve first: deferred reference fixes keep the elements' addresses.
    out.clear();
    out.resize(v.items.size());
    for (size_t i = 0; i < v.items.size(); ++i)
      if (!FieldCodec<V>::Read(v.items[i], out[i], ctx, e)) {
        e = "element " + std::to_string(i) + ": " + e;
        return false;
      }
    return true;
  }
};

// Arguments of named methods (delayed calls have none; animation events and UI may pass one).
using MethodArg = std::variant<std::monostate, int, float, std::string>;

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  const ComponentType* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const JsonValue&, LoadContext&, std::string&)> read;
  };
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&, const MethodArg&)>> methods;

  const FieldInfo* FindField(const std::string& field) const;
  const std::function<void(Component&, const MethodArg&)>* FindMethod(const std::string& m) const;
};

template <class T>
class FieldSet {
 public:
  explicit FieldSet(ComponentType& type) : _type(type) {}

  template <class V>
  FieldSet& Field(const std::string& name, V T::*member) {
    _type.fields.push_back({name, [member](Component& c, const JsonValue& v, LoadContext& ctx,
                                           std::string& error) {
                              return FieldCodec<V>::Read(v, static_cast<T&>(c).*member, ctx, error);
                            }});
    return *this;
  }

  FieldSet& Method(const std::string& name, void (T::*m)()) {
    _type.methods[name] = [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); };
    return *this;
  }
  template <class A>
  FieldSet& Method(const std::string& name, void (T::*m)(A)) {
    using Plain = std::remove_cv_t<std::remove_reference_t<A>>;
    _type.methods[name] = [m](Component& c, const MethodArg& arg) {
      if constexpr (std::is_same_v<Plain, bool>) {
        // Scene events carry a flag as an int: non-zero is true.
        const int* p = std::get_if<int>(&arg);
        (static_cast<T&>(c).*m)(p != nullptr && *p != 0);
      } else if (const Plain* p = std::get_if<Plain>(&arg)) {
        (static_cast<T&>(c).*m)(*p);
      } else {
        (static_cast<T&>(c).*m)(Plain{});
      }
    };
    return *this;
  }

 private:
  ComponentType& _type;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T, class Base = void>
  ComponentType& Add(const std::string& name, const std::function<void(FieldSet<T>&)>& describe = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& t = Slot(name, typeid(T));
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      t.base = FindByType(typeid(Base));
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t.create = [] { return std::unique_ptr<Component>(new T()); };
    FieldSet<T> f(t);
    if (describe) describe(f);
    return t;
  }

  const ComponentType* FindByName(const std::string& name) const;
  const ComponentType* FindByType(std::type_index type) const;
  const ComponentType* TypeOf(const Component& c) const { return FindByType(typeid(c)); }
  // A named method of the component's class or of a registered base class.
  const std::function<void(Component&, const MethodArg&)>* FindMethod(const Component& c,
                                                                      const std::string& name) const;
  bool CallMethod(Component& c, const std::string& name, const MethodArg& arg = {}) const;

 private:
  ComponentType& Slot(const std::string& name, std::type_index type);
  std::vector<std::unique_ptr<ComponentType>> _types;
};

}  // namespace lurk
