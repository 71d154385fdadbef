#pragma once
// Scene files name clips and controllers as AnimationLibrary finds them (a registered name, a
// name under <content>/anim/, or a .json path); null or "" is none. A bad file refuses the
// scene with its own file:line:column.
#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/ComponentRegistry.h"

namespace lurk {

template <>
struct FieldCodec<AnimationClipRef> {
  static bool Read(const JsonValue& v, AnimationClipRef& out, LoadContext&, std::string& error) {
    if (v.IsNull() || (v.IsString() && v.string.empty())) return out = nullptr, true;
    if (!v.IsString()) return error = "expected an animation clip name (a string) or null", false;
    out = AnimationLibrary::FindClip(v.string, error);
    return out != nullptr;
  }
};

template <>
struct FieldCodec<AnimatorControllerRef> {
  static bool Read(const JsonValue& v, AnimatorControllerRef& out, LoadContext&, std::string& error) {
    if (v.IsNull() || (v.IsString() && v.string.empty())) return out = nullptr, true;
    if (!v.IsString()) return error = "expected an animator controller name (a string) or null", false;
    out = AnimationLibrary::FindController(v.string, error);
    return out != nullptr;
  }
};

}  // namespace lurk
