// What is actually heard: sources mixed by OpenAL's loopback device into stereo samples.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayback.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/tests/TestTone.h"

namespace lurk {
namespace {

constexpr float DT = 0.02f;  // one frame
constexpr int FRAME_SAMPLES = 960;

struct Loudness {
  float left = 0;
  float right = 0;
  float both() const { return left + right; }
};

class LoopbackTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    output = OpenAlOutput::OpenLoopback(TEST_RATE, error);
    ASSERT_TRUE(output) << error;
    ASSERT_EQ(output->sampleRate(), TEST_RATE);
  }

  // One engine frame: the audio phase, then the frame's worth of mixed sound.
  Loudness Frame(AudioPlayback& p) {
    p.Advance(DT);
    p.Sync(output, listener, position);
    output->EndFrame();
    std::vector<float> buffer(2 * FRAME_SAMPLES);
    output->Render(buffer.data(), FRAME_SAMPLES);
    Loudness l;
    for (int i = 0; i < FRAME_SAMPLES; ++i) {
      l.left += buffer[2 * i] * buffer[2 * i];
      l.right += buffer[2 * i + 1] * buffer[2 * i + 1];
    }
    l.left = std::sqrt(l.left / FRAME_SAMPLES);
    l.right = std::sqrt(l.right / FRAME_SAMPLES);
    return l;
  }

  std::shared_ptr<OpenAlOutput> output;
  AudioListenerPose listener;
  glm::vec3 position{0, 0, 0};
};

TEST_F(LoopbackTest, ASourceToTheRightIsLouderOnTheRightWhereverTheListenerTurns) {
  AudioPlayback p;
  p.clip = TestTone("tone", 2);
  p.spatialBlend = 1;
  p.loop = true;
  p.Play();
  position = {3, 0, 0};
  Frame(p);
  Loudness l = Frame(p);
  EXPECT_GT(l.right, 2 * l.left);
  // Facing -z (turned half round), the same source is on the left.
  listener.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  Frame(p);
  l = Frame(p);
  EXPECT_GT(l.left, 2 * l.right);
  // A flat sound is centred.
  p.spatialBlend = 0;
  Frame(p);
  l = Frame(p);
  EXPECT_NEAR(l.left, l.right, 0.02f * l.both());
  EXPECT_GT(l.both(), 0.1f);
}

TEST_F(LoopbackTest, AVolumeRampIsHeardStepByStep) {
  AudioPlayback p;
  p.clip = TestTone("tone", 2);
  p.volume = 0;
  p.Play();
  Frame(p);
  std::vector<float> heard;
  for (int step = 1; step <= 5; ++step) {
    p.volume = 0.2f * static_cast<float>(step);
    Frame(p);  // the gain glides to the new value during this frame
    heard.push_back(Frame(p).both());
  }
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_NEAR(heard[i] / heard.back(), 0.2f * static_cast<float>(i + 1), 0.03f) << i;
  }
}

TEST_F(LoopbackTest, PitchShortensThePlayAndTheClockAgreesWithTheSound) {
  AudioPlayback p;
  p.clip = TestTone("tone", 0.5f);
  p.pitch = 2;
  p.Play();
  int lastLoudFrame = -1;
  int lastPlayingFrame = -1;
  for (int frame = 0; frame < 25; ++frame) {
    if (Frame(p).both() > 0.05f) lastLoudFrame = frame;
    if (p.isPlaying()) lastPlayingFrame = frame;
    if (frame == 6) {
      EXPECT_NEAR(p.time(), 6 * DT * 2, 1e-4f);  // counted from frame 0
    }
  }
  // 0.5 s at double speed lasts 0.25 s: frames 0..12 of 0.02 s.
  EXPECT_NEAR(lastLoudFrame, 12, 1);
  EXPECT_NEAR(lastPlayingFrame, 12, 1);
}

TEST_F(LoopbackTest, ADelayedPlayIsSilentUntilItsTime) {
  AudioPlayback p;
  p.clip = TestTone("tone", 1);
  p.PlayDelayed(0.1f);
  std::vector<bool> loud;
  for (int frame = 0; frame < 10; ++frame) loud.push_back(Frame(p).both() > 0.05f);
  // Requested in frame 0; the delay runs out during frame 5.
  EXPECT_EQ(loud, (std::vector<bool>{false, false, false, false, false, true, true, true, true,
                                     true}));
}

}  // namespace
}  // namespace lurk
