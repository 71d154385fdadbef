/*
 * Drives an AudioPlayback frame by frame and checks both what it reports and what it asks of its
 * output. Advance moves the playback's clock, then Sync passes the result to a RecordingOutput,
 * which plays nothing but keeps the state of its voices and a log of calls. Because voices are
 * numbered from 1 in order of creation, the tests can look them up by a fixed number. The
 * AudioSpatial tests need no playback: they call the distance and direction functions directly.
 */
#include "engine/audio/AudioPlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace lurk {
namespace {

// The sample count is seconds times rate, cut to a whole number: 0.25 s at the default 1000 Hz
// gives 250 samples. A refused clip fails the calling test with the reason, but the null pointer
// is still returned.
std::shared_ptr<const AudioClip> Silence(const std::string& name, float seconds, int rate = 1000) {
  std::string error;
  auto clip = AudioClip::FromFloats(name, 1, rate,
                                    std::vector<float>(static_cast<std::size_t>(seconds * rate)),
                                    error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Records what the playback asks of an output.
class RecordingOutput : public AudioOutput {
 public:
  // The offset of -1 cannot be mistaken for a start at the beginning of a clip, which is 0.
  struct VoiceState {
    std::string clip;
    float offset = -1;
    bool playing = false;
    bool paused = false;
    VoiceParams params;
  };
  std::map<Voice, VoiceState> voices;
  std::vector<std::string> log;
  // Compared with the voices that exist now, so destroying one makes room again. A limit of 0
  // makes creation fail from the outset.
  int voiceLimit = 100;
  // Starts at 1 because CreateVoice returns 0 for failure. Numbers are not reused, so a number in
  // the log stands for one voice throughout a test.
  Voice next = 1;

  Voice CreateVoice() override {
    if (static_cast<int>(voices.size()) >= voiceLimit) return 0;
    voices[next] = {};
    return next++;
  }
  // Erasing the entry lets voices.size() tell how many voices are still held; Stop, in contrast,
  // keeps the entry and only clears its playing flag.
  void DestroyVoice(Voice v) override {
    voices.erase(v);
    log.push_back("destroy " + std::to_string(v));
  }
  // Replaces the whole state, so a voice that was paused or stopped earlier comes back as playing
  // and not paused.
  void Start(Voice v, const std::shared_ptr<const AudioClip>& clip, float offset,
             const VoiceParams& p) override {
    voices[v] = {clip->name(), offset, true, false, p};
    log.push_back("start " + std::to_string(v) + " " + clip->name());
  }
  // Leaves no line in the log, as does SetPaused, so tests can compare the log with exact start,
  // seek, stop and destroy entries however often the parameters are refreshed.
  void Update(Voice v, const VoiceParams& p) override { voices[v].params = p; }
  void Seek(Voice v, float offset) override {
    voices[v].offset = offset;
    log.push_back("seek " + std::to_string(v));
  }
  void SetPaused(Voice v, bool paused) override { voices[v].paused = paused; }
  void Stop(Voice v) override {
    voices[v].playing = false;
    log.push_back("stop " + std::to_string(v));
  }
  void SetMasterGain(float) override {}
};

class AudioPlaybackTest : public testing::Test {
 protected:
  // Advance has to come first: Sync then shows the output the time reached in this frame,
  // including a start or an end that fell within it.
  void Frame(float dt = 0.1f) {
    playback.Advance(dt);
    playback.Sync(output, listener, position);
  }
  std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
  AudioListenerPose listener;
  glm::vec3 position{0, 0, 0};
  AudioPlayback playback;
};

// The first Advance after Play counts no time, hence the leading 0 in each row. At pitch 2 a frame
// covers 0.2 s of the clip: without looping, the step to 0.4 passes the end at 0.25 and the time
// returns to 0; with looping it wraps to 0.15, then 0.35 wraps to 0.1 and 0.3 to 0.05.
TEST_F(AudioPlaybackTest, TimeAdvancesByPitchFromTheFrameItStartsAndEndsOrLoops) {
  struct Case {
    float pitch;
    bool loop;
    std::vector<float> times;  // after each frame of 0.1 s, for a clip of 0.25 s
    std::vector<bool> playing;
  };
  const Case cases[] = {
      {1.0f, false, {0, 0.1f, 0.2f, 0, 0}, {true, true, true, false, false}},
      {2.0f, false, {0, 0.2f, 0, 0, 0}, {true, true, false, false, false}},
      {0.5f, false, {0, 0.05f, 0.1f, 0.15f, 0.2f}, {true, true, true, true, true}},
      {2.0f, true, {0, 0.2f, 0.15f, 0.1f, 0.05f}, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // A fresh playback for each case keeps the clock and the settings of the previous row out of
    // this one.
    AudioPlayback p;
    p.clip = Silence("c", 0.25f);
    p.pitch = c.pitch;
    p.loop = c.loop;
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      p.Advance(0.1f);
      p.Sync(output, listener, position);
      SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " frame " + std::to_string(i));
      EXPECT_NEAR(p.time(), c.times[i], 1e-5f);
      EXPECT_EQ(p.isPlaying(), c.playing[i]);
    }
  }
}

TEST_F(AudioPlaybackTest, DelayedPlayWaitsOnTheFrameClockAndStartsMidFrame) {
  playback.clip = Silence("door", 1.0f);
  playback.PlayDelayed(0.25f);
  EXPECT_TRUE(playback.isPlaying());
  Frame();  // the frame of the request: the delay starts counting here
  Frame();
  Frame();
  // A start would have left a line here, so the output has not been asked to play during the wait,
  // although isPlaying is already true.
  EXPECT_TRUE(output->log.empty());
  EXPECT_EQ(playback.time(), 0.0f);
  Frame();  // 0.3 s after the request: started 0.05 s ago
  EXPECT_NEAR(playback.time(), 0.05f, 1e-5f);
  // One start and no seek: the 0.05 s by which the frame overshot the delay is handed over as the
  // starting offset.
  ASSERT_EQ(output->log, std::vector<std::string>{"start 1 door"});
  EXPECT_NEAR(output->voices[1].offset, 0.05f, 1e-5f);
  Frame();
  EXPECT_NEAR(playback.time(), 0.15f, 1e-5f);
}

TEST_F(AudioPlaybackTest, PlayStopPauseAndSeekFollowTheUsualRules) {
  playback.clip = Silence("hum", 1.0f);
  playback.Play();
  Frame();
  Frame();
  // Two frames give 0.1 s, not 0.2, since the frame in which Play takes effect counts nothing.
  EXPECT_NEAR(playback.time(), 0.1f, 1e-5f);
  playback.Pause();
  EXPECT_FALSE(playback.isPlaying());
  Frame();
  EXPECT_NEAR(playback.time(), 0.1f, 1e-5f);
  EXPECT_TRUE(output->voices[1].paused);
  // Resuming, unlike starting, has no uncounted first frame: the next frame goes straight from 0.1
  // to 0.2.
  playback.Play();  // resumes where it paused
  Frame();
  EXPECT_NEAR(playback.time(), 0.2f, 1e-5f);
  EXPECT_FALSE(output->voices[1].paused);
  playback.Play();  // restarts while playing
  Frame();
  EXPECT_EQ(playback.time(), 0.0f);
  // While playing, the new time takes a full frame on top, 0.5 + 0.1. The same voice is moved by a
  // seek instead of being started again.
  playback.SetTime(0.5f);
  Frame();
  EXPECT_NEAR(playback.time(), 0.6f, 1e-5f);
  EXPECT_EQ(output->log.back(), "seek 1");
  playback.Stop();
  EXPECT_FALSE(playback.isPlaying());
  EXPECT_EQ(playback.time(), 0.0f);
  Frame();
  EXPECT_FALSE(output->voices[1].playing);
  playback.SetTime(5.0f);  // clamped into the clip; a stopped source starts there
  EXPECT_EQ(playback.time(), 1.0f);
  playback.SetTime(0.75f);
  playback.Play();
  Frame();
  EXPECT_NEAR(output->voices[1].offset, 0.75f, 1e-5f);
  // Another clip stops the old one at once.
  playback.clip = Silence("other", 1.0f);
  // Assigning the clip is enough to change the playback's own state. The output's voice is stopped
  // only by the Sync in the next Frame.
  EXPECT_FALSE(playback.isPlaying());
  EXPECT_EQ(playback.time(), 0.0f);
  Frame();
  EXPECT_FALSE(output->voices[1].playing);
  playback.clip = nullptr;
  playback.Play();
  EXPECT_FALSE(playback.isPlaying());
}

// Voice 1 belongs to the main clip and voice 2 to the first one-shot. The 0.15 s step stands at 0,
// 0.1 and then 0.2 over three frames, so it is over in the third and its voice is destroyed.
TEST_F(AudioPlaybackTest, OneShotsOverlapCountAsPlayingAndFreeTheirVoices) {
  playback.clip = Silence("loop", 1.0f);
  playback.loop = true;
  playback.volume = 0.5f;
  playback.Play();
  playback.PlayOneShot(Silence("step", 0.15f), 0.5f);
  Frame();
  ASSERT_EQ(output->voices.size(), 2u);
  // The source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25. The source's loop
  // setting does not carry over to the one-shot.
  EXPECT_NEAR(output->voices[2].params.gain, 0.25f, 1e-6f);
  EXPECT_FALSE(output->voices[2].params.loop);
  Frame();
  Frame();  // the step ended
  EXPECT_EQ(output->voices.size(), 1u);
  playback.Stop();
  playback.PlayOneShot(Silence("thump", 1.0f));
  // The main clip is stopped, so only the one-shot keeps this true. The Stop below ends one-shots
  // as well.
  EXPECT_TRUE(playback.isPlaying());
  Frame();
  playback.Stop();
  EXPECT_FALSE(playback.isPlaying());
  Frame();
  EXPECT_EQ(output->voices.size(), 1u);  // the main voice is kept for reuse, stopped
  EXPECT_FALSE(output->voices[1].playing);
}

// Compares a playback whose output refuses to create voices with one that has no output. Both must
// run through 0, 0.1 and 0.2 and end in the fourth frame, because the clock may not depend on
// being heard.
TEST_F(AudioPlaybackTest, WithoutVoicesOrWithoutAnOutputTheStateIsTheSame) {
  output->voiceLimit = 0;
  playback.clip = Silence("c", 0.25f);
  playback.Play();
  AudioPlayback silent;
  silent.clip = playback.clip;
  silent.Play();
  for (int i = 0; i < 4; ++i) {
    Frame();
    silent.Advance(0.1f);
    silent.Sync(nullptr, listener, position);
    EXPECT_EQ(playback.time(), silent.time());
    EXPECT_EQ(playback.isPlaying(), silent.isPlaying());
  }
  EXPECT_FALSE(silent.isPlaying());
}

// Sync alone, without an Advance, creates the two voices. The fixture still holds the output when
// the playback goes out of scope, so the map can be checked afterwards.
TEST_F(AudioPlaybackTest, DestroyingAPlaybackFreesItsVoices) {
  {
    AudioPlayback p;
    p.clip = Silence("c", 1.0f);
    p.Play();
    p.PlayOneShot(p.clip);
    p.Sync(output, listener, position);
    EXPECT_EQ(output->voices.size(), 2u);
  }
  EXPECT_TRUE(output->voices.empty());
}

// Logarithmic falloff is the minimum distance over the distance, with the distance held between
// the two limits: 1/4 = 0.25, and 2/10 = 0.2 at 40 m. Linear falloff is the share of the range
// still left: (12 - 7) / (12 - 2) = 0.5, reaching 0 at the maximum.
TEST(AudioSpatial, DistanceAttenuationByRolloff) {
  struct Case {
    AudioRolloffMode mode;
    float minD, maxD, distance, expected;
  };
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 1, 500, 0.5f, 1.0f},
      {AudioRolloffMode::Logarithmic, 1, 500, 4.0f, 0.25f},
      {AudioRolloffMode::Logarithmic, 2, 10, 40.0f, 0.2f},  // no further fall beyond max
      {AudioRolloffMode::Linear, 2, 12, 7.0f, 0.5f},
      {AudioRolloffMode::Linear, 2, 12, 20.0f, 0.0f},
      {AudioRolloffMode::Linear, 5, 5, 5.0f, 1.0f},
      {AudioRolloffMode::Logarithmic, 0, 0, 3.0f, 1.0f},  // an empty range does not fall
  };
  for (const Case& c : cases) {
    SpatialSettings s{1, c.minD, c.maxD, c.mode};
    EXPECT_NEAR(DistanceAttenuation(c.distance, s), c.expected, 1e-6f) << c.distance;
  }
}

TEST(AudioSpatial, DirectionIsInTheListenersFrameAndBlendLeansToCentre) {
  AudioListenerPose listener;
  listener.position = {1, 0, 1};
  const SpatialSettings full{1, 1, 500, AudioRolloffMode::Logarithmic};
  // The source lies 4 m along +x from the listener, so the direction is to the right and the
  // logarithmic attenuation is 1/4.
  SpatialMix m = ComputeSpatialMix(listener, {5, 0, 1}, full);
  EXPECT_NEAR(m.direction.x, 1.0f, 1e-5f);
  EXPECT_NEAR(m.attenuation, 0.25f, 1e-5f);
  // Turned to face -x (yaw 270 degrees about y): the same source is now behind.
  listener.rotation = glm::angleAxis(glm::radians(270.0f), glm::vec3(0, 1, 0));
  m = ComputeSpatialMix(listener, {5, 0, 1}, full);
  EXPECT_NEAR(m.direction.z, -1.0f, 1e-5f);
  // A flat sound has no direction and no falloff; a half-placed one half of each.
  m = ComputeSpatialMix(listener, {5, 0, 1}, {0, 1, 500, AudioRolloffMode::Logarithmic});
  EXPECT_EQ(m.direction, glm::vec3(0));
  EXPECT_EQ(m.attenuation, 1.0f);
  listener.rotation = glm::quat(1, 0, 0, 0);
  m = ComputeSpatialMix(listener, {5, 0, 1}, {0.5f, 1, 500, AudioRolloffMode::Logarithmic});
  // Half way between no falloff and the full one: (1 + 0.25) / 2 = 0.625. The direction lies
  // midway between ahead (+z) and right (+x), so its two parts are equal.
  EXPECT_NEAR(m.attenuation, 0.625f, 1e-5f);
  EXPECT_NEAR(m.direction.x, m.direction.z, 1e-5f);
  EXPECT_GT(m.direction.x, 0.0f);
}

}  // namespace
}  // namespace lurk
