#pragma once
// Scene files write a MinMaxRange as [rangeStart, rangeEnd].
#include "engine/core/ComponentRegistry.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

template <>
struct FieldCodec<MinMaxRange> {
  static bool Read(const JsonValue& v, MinMaxRange& out, LoadContext&, std::string& e) {
    float bounds[2] = {0, 0};
    if (!detail::ReadFloats(v, bounds, 2, e)) return false;
    if (bounds[0] > bounds[1]) return e = "range start is above its end", false;
    out = MinMaxRange(bounds[0], bounds[1]);
    return true;
  }
};

}  // namespace lurk
