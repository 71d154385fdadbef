/*
 * Turns raw sample vectors into shared clips and keeps a process-wide table that finds clips by
 * name. Both factories run the same format check before a clip object exists, then hand the
 * samples to the private constructor, which checks nothing itself. Creating a clip does not enter
 * it in the table: Find sees it only after Register.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <utility>

namespace lurk {
namespace {

constexpr int MAX_FREQUENCY = 384000;

std::map<std::string, std::shared_ptr<AudioClip>>& Registered() {
  static std::map<std::string, std::shared_ptr<AudioClip>> clips;
  return clips;
}

bool CheckFormat(int channels, int frequency, std::size_t count, std::string& error) {
  if (channels != 1 && channels != 2) {
    error = "audio clips have 1 or 2 channels, not " + std::to_string(channels);
    return false;
  }
  if (frequency < 1 || frequency > MAX_FREQUENCY) {
    error = "sample rate " + std::to_string(frequency) + " Hz is out of range";
    return false;
  }
  // The channel check above must come first, as it keeps this remainder from dividing by zero.
  // Five samples in two channels leave 1 and are refused; an empty vector passes and gives a clip
  // of length 0.
  if (count % static_cast<std::size_t>(channels) != 0) {
    error = "the sample count is not a whole number of frames";
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : _name(std::move(name)), _channels(channels), _frequency(frequency), _data(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, int channels, int frequency,
                                                 std::vector<float> samples,
                                                 std::string& error) {
  if (!CheckFormat(channels, frequency, samples.size(), error)) return nullptr;
  // One NaN or infinity refuses the whole clip. FromInt16 has no such pass because integers are
  // always finite.
  for (float s : samples) {
    if (!std::isfinite(s)) {
      error = "a sample is not a finite number";
      return nullptr;
    }
  }
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int channels, int frequency,
                                                const std::vector<std::int16_t>& samples,
                                                std::string& error) {
  if (!CheckFormat(channels, frequency, samples.size(), error)) return nullptr;
  std::vector<float> data(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1 and 16384 to 0.5, while 32767 ends just below 1.
  for (std::size_t i = 0; i < samples.size(); ++i) data[i] = samples[i] / 32768.0f;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(data)));
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
  // The name is read before the assignment empties the pointer. A clip whose name is already in
  // the table replaces the earlier one, which lives on while others still hold it.
  if (clip) Registered()[clip->name()] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
  // Looked up with find, since operator[] would add a null entry for an unknown name.
  const auto it = Registered().find(name);
  return it == Registered().end() ? nullptr : it->second;
}

void AudioClip::ClearRegistered() { Registered().clear(); }

}  // namespace lurk
