#pragma once
// Scene files name clips by their registered name (AudioClip::Register); null or "" is none.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"

namespace lurk {

template <>
struct FieldCodec<AudioClipRef> {
  static bool Read(const JsonValue& v, AudioClipRef& out, LoadContext&, std::string& error) {
    if (v.IsNull() || (v.IsString() && v.string.empty())) {
      out = nullptr;
      return true;
    }
    if (!v.IsString()) {
      error = "expected an audio clip name (a string) or null";
      return false;
    }
    out = AudioClip::Find(v.string);
    if (!out) error = "no audio clip named \"" + v.string + "\"";
    return out != nullptr;
  }
};

}  // namespace lurk
