#include "platform/backend/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(FramePacer, HoldsTheRateWhenSleepsWakeLate) {
  FramePacer pacer(50);  // 20 ms a frame
  double now = 0;
  int frames = 0;
  // Every sleep wakes 3 ms after it was asked to; the deadline keeps the rate at 50 a second.
  while (now < 10.0) {
    const double wait = pacer.WaitBefore(now);
    if (wait > 0) {
      now += wait + 0.003;
      continue;
    }
    pacer.FrameBegan(now);
    ++frames;
    now += 0.004;  // the frame's own work
  }
  EXPECT_NEAR(frames, 500, 2);
}

TEST(FramePacer, ALateFrameStartsTheCountAfreshInsteadOfABurst) {
  FramePacer pacer(60);
  EXPECT_EQ(pacer.WaitBefore(5.0), 0) << "the first frame is due at once";
  pacer.FrameBegan(5.0);
  EXPECT_NEAR(pacer.WaitBefore(5.0), 1.0 / 60, 1e-9);
  pacer.FrameBegan(5.0 + 1.0 / 60);
  // A stall of half a second: the next frame is drawn at once, and the one after a period later.
  pacer.FrameBegan(5.5);
  EXPECT_NEAR(pacer.WaitBefore(5.5), 1.0 / 60, 1e-9);
  EXPECT_NEAR(pacer.WaitBefore(5.51), 1.0 / 60 - 0.01, 1e-9);
}

TEST(FramePacer, ANewRateCountsFromTheNextFrameAndNonsenseIsIgnored) {
  FramePacer pacer(60);
  pacer.FrameBegan(0);
  pacer.SetRate(10);
  pacer.FrameBegan(1.0 / 60);
  EXPECT_NEAR(pacer.WaitBefore(1.0 / 60), 0.1, 1e-9);
  pacer.SetRate(0);
  pacer.SetRate(-5);
  EXPECT_NEAR(pacer.Period(), 0.1, 1e-12);
}

}  // namespace
}  // namespace tw
