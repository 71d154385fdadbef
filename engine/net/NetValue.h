#pragma once
// The typed values that RPC arguments and replicated variables carry.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace lurk {

using ClientId = uint64_t;

// A reference to a network object by its stable scene id.
struct NetObjectRef {
  uint64_t id = 0;
  bool operator==(const NetObjectRef&) const = default;
};

// A raw byte stream argument.
using NetBytes = std::vector<uint8_t>;

// The order of the alternatives is the wire tag minus one; keep it.
using NetValue = std::variant<bool, int32_t, uint8_t, float, std::string, glm::vec2, glm::vec3, NetObjectRef, NetBytes>;

enum class NetValueType : uint8_t { Bool = 1, Int, Byte, Float, String, Vec2, Vec3, ObjectRef, Bytes };

inline NetValueType TypeOf(const NetValue& v) { return NetValueType(v.index() + 1); }

template <class T>
inline constexpr NetValueType NetValueTypeOf = NetValueType(
    std::is_same_v<T, bool>           ? 1
    : std::is_same_v<T, int32_t>      ? 2
    : std::is_same_v<T, uint8_t>      ? 3
    : std::is_same_v<T, float>        ? 4
    : std::is_same_v<T, std::string>  ? 5
    : std::is_same_v<T, glm::vec2>    ? 6
    : std::is_same_v<T, glm::vec3>    ? 7
    : std::is_same_v<T, NetObjectRef> ? 8
    : std::is_same_v<T, NetBytes>     ? 9
                                      : 0);

template <class T>
concept NetValueKind = NetValueTypeOf<std::remove_cvref_t<T>> != NetValueType(0);

}  // namespace lurk
