#pragma once
// Generated sound as plain samples, and a WAV writer to listen to them.
#include <cstdint>
#include <string>
#include <vector>

namespace lurk {

struct PcmClip {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, nominally in [-1, 1]
  float Seconds() const {
    return samples.empty() ? 0.0f : static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels);
  }
};

// 16-bit PCM WAV. False with `error` when the file cannot be written.
bool WriteWav(const PcmClip& clip, const std::string& path, std::string& error);

// Small deterministic generator for asset synthesis: the same seed gives the same asset on
// every machine, independent of the game's random stream.
class SynthRandom {
 public:
  explicit SynthRandom(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  std::uint64_t Next() {
    _state ^= _state << 13;
    _state ^= _state >> 7;
    _state ^= _state << 17;
    return _state;
  }
  float Uniform() { return static_cast<float>(Next() >> 40) / 16777216.0f; }         // [0, 1)
  float Signed() { return Uniform() * 2.0f - 1.0f; }                                 // [-1, 1)
  float Range(float a, float b) { return a + (b - a) * Uniform(); }

 private:
  std::uint64_t _state;
};

}  // namespace lurk
