#pragma once
// The OpenAL Soft output: the system's default device (the null driver when
// ALSOFT_DRIVERS=null, as in tests and headless runs) or a loopback device that renders
// samples on request, deterministic and with no backend at all (for tests of what is heard).
// Positions come in already relative to the listener; distance falloff is ours
// (AudioSpatial), OpenAL only pans.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace lurk {

class OpenAlOutput : public AudioOutput {
 public:
  // nullptr with the reason when no device opens.
  static std::unique_ptr<OpenAlOutput> OpenDevice(std::string& error);
  // Stereo, 32-bit float samples at `sampleRate`.
  static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, std::string& error);
  ~OpenAlOutput() override;

  bool isLoopback() const;
  int sampleRate() const;
  // Loopback only: mixes `frames` stereo frames into `out` (left, right, left, ...).
  void Render(float* out, int frames);

  Voice CreateVoice() override;
  void DestroyVoice(Voice voice) override;
  void Start(Voice voice, const std::shared_ptr<const AudioClip>& clip, float offset,
             const VoiceParams& params) override;
  void Update(Voice voice, const VoiceParams& params) override;
  void Seek(Voice voice, float offset) override;
  void SetPaused(Voice voice, bool paused) override;
  void Stop(Voice voice) override;
  void SetMasterGain(float gain) override;
  void EndFrame() override;

 private:
  struct Impl;
  explicit OpenAlOutput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace lurk
