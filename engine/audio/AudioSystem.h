#pragma once
// The audio phase of every frame: advances every source by the frame's real time, places it
// relative to the listener and brings the output in line. Without an output the same state
// advances silently (headless runs and machines with no sound).
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/core/EngineSystem.h"

namespace lurk {

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::shared_ptr<AudioOutput> output);
  ~AudioSystem() override;

  // The default OpenAL device, or none (with a log line) when it does not open.
  static std::shared_ptr<AudioOutput> OpenDefaultOutput();

  const std::shared_ptr<AudioOutput>& output() const { return _output; }
  void OnAudio(float deltaTime) override;

 private:
  std::shared_ptr<AudioOutput> _output;
};

}  // namespace lurk
