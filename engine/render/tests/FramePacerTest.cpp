#include <gtest/gtest.h>

#include "engine/render/FramePacer.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, SpacesFramesOnePeriodApartAndRestartsAfterALateFrame) {
  FramePacer pacer;
  Clock::time_point t{};
  EXPECT_EQ(pacer.FrameEnded(t), Clock::duration::zero()) << "no limit";

  pacer.SetTargetFrameRate(50);  // 20 ms
  EXPECT_EQ(pacer.FrameEnded(t), Clock::duration::zero()) << "first frame starts the schedule";
  EXPECT_EQ(pacer.FrameEnded(t + 5ms), 15ms);
  // The next frame is due at 40 ms whatever the wait above really took.
  EXPECT_EQ(pacer.FrameEnded(t + 22ms), 18ms);
  // Far behind (a load): no burst of catch-up frames, the schedule restarts.
  EXPECT_EQ(pacer.FrameEnded(t + 500ms), Clock::duration::zero());
  EXPECT_EQ(pacer.FrameEnded(t + 510ms), 10ms);

  pacer.SetTargetFrameRate(0);
  EXPECT_EQ(pacer.FrameEnded(t + 511ms), Clock::duration::zero());
}

}  // namespace
}  // namespace lurk
