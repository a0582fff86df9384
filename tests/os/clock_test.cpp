#include <gtest/gtest.h>

#include <QThread>

#include "platform/os/Clock.h"

TEST(Clock, SystemCounterMovesForward) {
  const uint32_t a = timeGetTime();
  QThread::msleep(20);
  const uint32_t elapsed = timeGetTime() - a;
  EXPECT_GE(elapsed, 15u);
  EXPECT_LT(elapsed, 10000u);
}

TEST(Clock, FakeClockReplacesTheCounterAndWraps) {
  const uint32_t before = timeGetTime();
  {
    TFakeClockGuard clock(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    const uint32_t start = timeGetTime();
    clock->Advance(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u);
    // The difference taken modulo 2^32 is the real elapsed time across the wrap.
    EXPECT_EQ(uint32_t(timeGetTime() - start), 0x20u);
  }
  // The system clock is back.
  EXPECT_LT(uint32_t(timeGetTime() - before), 10000u);
}
