#pragma once
// A sound in memory: interleaved PCM samples (kept as floats in -1..1), one or two channels,
// a sample rate and a name (the network sends clip names, so names should be distinct).
// Clips are shared: sources hold them by shared_ptr.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lurk {

class AudioClip {
 public:
  // Refused (nullptr, with a reason in `error`) when the channel count is not 1 or 2, the
  // rate is not in 1..384000 Hz, the sample count is not a whole number of frames, or a
  // sample is not finite.
  static std::shared_ptr<AudioClip> FromFloats(std::string name, int channels, int frequency,
                                               std::vector<float> samples, std::string& error);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, int channels, int frequency,
                                              const std::vector<std::int16_t>& samples,
                                              std::string& error);

  const std::string& name() const { return _name; }
  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  // Sample frames per channel.
  int samples() const { return static_cast<int>(_data.size()) / _channels; }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(_frequency); }
  const std::vector<float>& data() const { return _data; }

  // Clips a scene file may name by their name (generated sounds register themselves).
  static void Register(std::shared_ptr<AudioClip> clip);
  static std::shared_ptr<AudioClip> Find(const std::string& name);
  static void ClearRegistered();

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

  std::string _name;
  int _channels;
  int _frequency;
  std::vector<float> _data;
};

// How components hold clips.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace lurk
