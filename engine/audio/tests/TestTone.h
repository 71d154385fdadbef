#pragma once
// A half-loud sine tone at the loopback device's rate, for the audio tests.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace lurk {

inline constexpr int TEST_RATE = 48000;

inline AudioClipRef TestTone(const std::string& name, float seconds, float hz = 440) {
  std::vector<float> s(static_cast<std::size_t>(seconds * TEST_RATE));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 0.5f * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / TEST_RATE);
  }
  std::string error;
  return AudioClip::FromFloats(name, 1, TEST_RATE, std::move(s), error);
}

}  // namespace lurk
