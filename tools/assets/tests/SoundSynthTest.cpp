/*
 * Checks generated sounds by measuring their samples instead of comparing them with stored
 * recordings. Three helpers reduce a clip to its loudest absolute sample, a rate of zero crossings
 * and a decay time, and the tests compare these numbers between clips or against limits. The last
 * two measures scale their thresholds by the clip's own peak, so a quiet clip and a loud one can
 * be compared directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/assets/SoundSynth.h"

namespace lurk {
namespace {

float Peak(const PcmClip& c) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::fabs(s));
  return m;
}

// Zero crossings per second of the audible part: a rough measure of brightness.
float Brightness(const PcmClip& c) {
  const float floor = Peak(c) * 0.05f;
  int crossings = 0, audible = 0;
  for (size_t i = 1; i < c.samples.size(); ++i) {
    // A pair is skipped when both samples are quiet, so a silent tail does not water down the
    // rate.
    if (std::fabs(c.samples[i]) < floor && std::fabs(c.samples[i - 1]) < floor) continue;
    ++audible;
    crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
  }
  // A pure 500 Hz tone crosses zero twice per cycle and so measures about 1000. The zero case
  // covers clips with fewer than two samples.
  return audible ? crossings * static_cast<float>(c.sampleRate) / audible : 0;
}

// Seconds until the clip stays below 1 % of its peak.
float RingTime(const PcmClip& c) {
  const float p = Peak(c);
  size_t last = 0;
  for (size_t i = 0; i < c.samples.size(); ++i)
    if (std::fabs(c.samples[i]) > p * 0.01f) last = i;
  return static_cast<float>(last) / c.sampleRate;
}

TEST(SoundSynthTest, EveryAssetIsAudibleFiniteAndReproducible) {
  for (const std::string& name : SoundSynth::AssetNames()) {
    PcmClip a, b;
    ASSERT_TRUE(SoundSynth::Generate(name, a));
    SoundSynth::Generate(name, b);
    EXPECT_EQ(a.samples, b.samples) << name;
    EXPECT_GT(a.Seconds(), 0.05f) << name;
    const float peak = Peak(a);
    EXPECT_GT(peak, 0.05f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // Checked sample by sample because Peak cannot reveal a NaN: std::max keeps the old maximum
    // when the comparison with it is false.
    for (float s : a.samples) ASSERT_TRUE(std::isfinite(s)) << name;
  }
  PcmClip none;
  EXPECT_FALSE(SoundSynth::Generate("kazoo", none));
}

TEST(SoundSynthTest, FootstepsSoundLikeTheirGround) {
  const PcmClip tile = SoundSynth::Footstep("tile", 0), dirt = SoundSynth::Footstep("dirt", 0);
  const PcmClip wood = SoundSynth::Footstep("wood", 0), metal = SoundSynth::Footstep("metal", 0);
  EXPECT_GT(Brightness(tile), Brightness(dirt) * 1.5f);
  EXPECT_GT(Brightness(tile), Brightness(wood));
  EXPECT_LT(RingTime(tile), 0.2f) << "short steps, fast decay";
  EXPECT_GT(RingTime(metal), RingTime(tile)) << "metal rings";
  // Steps on the same ground vary a little.
  EXPECT_NE(SoundSynth::Footstep("tile", 1).samples, tile.samples);
}

TEST(SoundSynthTest, MonsterIsLowAndLoopsAreSeamless) {
  EXPECT_LT(Brightness(SoundSynth::MonsterGrowl(0)), Brightness(SoundSynth::Footstep("tile", 0)));
  for (const PcmClip& loop : {SoundSynth::Wind(4, 0), SoundSynth::Rain(3, 0), SoundSynth::Hum(2, 0), SoundSynth::Drone(6, 0)}) {
    // In a loop the last sample is followed by the first, so a large difference here would be
    // heard as a click.
    const float jump = std::fabs(loop.samples.back() - loop.samples.front());
    EXPECT_LT(jump, Peak(loop) * 0.2f);
  }
}

}  // namespace
}  // namespace lurk
