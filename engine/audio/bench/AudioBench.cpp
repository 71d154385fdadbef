// Cost of the audio phase for 200 playing 3D sources (with no output and with OpenAL's
// loopback device), and of mixing one 20 ms frame of them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {

constexpr int SOURCES = 200;
constexpr int RATE = 48000;
constexpr int FRAMES = 300;

// One second of a mono sine. A step of 0.05 radians per sample at 48000 samples a second is about
// 382 Hz.
lurk::AudioClipRef Tone() {
  std::vector<float> s(RATE);
  for (int i = 0; i < RATE; ++i) s[static_cast<std::size_t>(i)] = 0.3f * std::sin(0.05f * i);
  std::string error;
  return lurk::AudioClip::FromFloats("tone", 1, RATE, std::move(s), error);
}

// Sorts the caller's vector in place and needs at least one value. For an even count it takes the
// upper of the two middle ones, index 150 of 300.
double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Median microseconds of the audio phase (and of mixing, with a loopback output).
void Run(const char* label, std::shared_ptr<lurk::OpenAlOutput> loopback,
         std::shared_ptr<lurk::AudioOutput> output) {
  lurk::Engine engine;
  // Declared after the engine, so it is destroyed first and releases the voices while the engine
  // still exists.
  lurk::AudioSystem system(output);
  engine.ActiveScene().CreateObject("Camera")->AddComponent<lurk::AudioListener>();
  // All sources share this clip, so the output uploads it once. The median keeps that costlier
  // first frame out of the result.
  const lurk::AudioClipRef clip = Tone();
  for (int i = 0; i < SOURCES; ++i) {
    lurk::GameObject* o = engine.ActiveScene().CreateObject("Source");
    // A circle of radius 10 around the origin in steps of 0.1 radians, so 200 sources go round it
    // about three times.
    o->transform().SetPosition({std::cos(0.1f * i) * 10, 0, std::sin(0.1f * i) * 10});
    auto* source = o->AddComponent<lurk::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->spatialBlend = 1;
    source->Play();
  }
  std::vector<double> phase, mix;
  // 20 ms of stereo: 2 * 48000 / 50 = 1920 floats.
  std::vector<float> buffer(2 * RATE / 50);
  for (int frame = 0; frame < FRAMES; ++frame) {
    const auto t0 = std::chrono::steady_clock::now();
    system.OnAudio(0.02f);
    const auto t1 = std::chrono::steady_clock::now();
    phase.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (loopback) {
      // Takes a count of frames, not floats: 960 stereo frames fill the buffer exactly.
      loopback->Render(buffer.data(), RATE / 50);
      const auto t2 = std::chrono::steady_clock::now();
      mix.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  std::printf("audio_phase_%s_us: %.1f us\n", label, Median(phase));
  if (loopback) std::printf("audio_mix_20ms_us: %.1f us\n", Median(mix));
}

}  // namespace

int main() {
  Run("silent", nullptr, nullptr);
  std::string error;
  std::shared_ptr<lurk::OpenAlOutput> loopback = lurk::OpenAlOutput::OpenLoopback(RATE, error);
  if (!loopback) {
    std::fprintf(stderr, "audio bench: %s\n", error.c_str());
    return 1;
  }
  // The same object is passed twice: once to render from, once as the output the system drives.
  Run("openal", loopback, loopback);
  return 0;
}
