// TTimer's rules on the manual timer service, and one run on the real Qt timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

#include "platform/gui/Timers.h"
#include "platform/os/Prompts.h"

TEST(Timer, TicksEveryIntervalWhileEnabled) {
  TManualTimersGuard timers;
  TTimer t(100, false);
  int ticks = 0;
  t.OnTimer = [&](TTimer *sender) {
    EXPECT_EQ(sender, &t);
    ++ticks;
  };
  EXPECT_FALSE(timers->IsScheduled(t));
  timers->Advance(1000);
  EXPECT_EQ(ticks, 0);
  t.SetEnabled(true);
  timers->Advance(99);
  EXPECT_EQ(ticks, 0);
  timers->Advance(1);
  EXPECT_EQ(ticks, 1);
  timers->Advance(350);
  EXPECT_EQ(ticks, 4);
  t.SetEnabled(false);
  timers->Advance(1000);
  EXPECT_EQ(ticks, 4);
  // Interval 0 never ticks.
  t.SetInterval(0);
  t.SetEnabled(true);
  EXPECT_FALSE(t.Active());
  timers->Advance(1000);
  EXPECT_EQ(ticks, 4);
}

TEST(Timer, OneShotStartTimerDisablesItself) {
  TManualTimersGuard timers;
  TTimer timStart(1);
  int ticks = 0;
  timStart.OnTimer = [&](TTimer *t) {
    t->SetEnabled(false);
    ++ticks;
  };
  timers->Advance(500);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timers->IsScheduled(timStart));
}

TEST(Timer, ChangingIntervalRestartsButTheSameValueDoesNot) {
  TManualTimersGuard timers;
  TTimer t(400);
  timers->Advance(300);
  EXPECT_EQ(timers->DueIn(t), 100);
  t.SetInterval(400);  // unchanged: keeps its schedule
  t.SetEnabled(true);
  EXPECT_EQ(timers->DueIn(t), 100);
  t.SetInterval(1);
  t.SetInterval(400);  // a real change restarts from now
  EXPECT_EQ(timers->DueIn(t), 400);
}

// The auto-repeat: a step at the press, the first repetition 400 ms later, then one as soon as
// more than 16 ms have passed since the previous one, while the timer ticks every millisecond.
TEST(Timer, AutoRepeatPatternWithTheMillisecondClock) {
  TManualTimersGuard timers;
  TTimer timMover(10, false);
  uint32_t lastTick = 0;
  std::vector<uint64_t> steps;
  timMover.OnTimer = [&](TTimer *t) {
    t->SetInterval(1);
    const uint32_t now = timeGetTime();
    if (uint32_t(now - lastTick) <= uint32_t(t->Tag)) return;
    lastTick = now;
    steps.push_back(timers->Now());
  };
  timers.Clock().Now = 0xFFFFFF00u;  // the counter wraps during the test
  timMover.Tag = 16;
  timMover.SetInterval(400);
  timMover.SetEnabled(true);
  timers->Advance(400 + 17 * 3);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0], 400u);
  EXPECT_EQ(steps[1], 417u);
  EXPECT_EQ(steps[2], 434u);
  EXPECT_EQ(steps[3], 451u);
  // A new press restarts the 400 ms wait even though the timer is running.
  timMover.SetInterval(400);
  timMover.SetEnabled(true);
  const size_t before = steps.size();
  timers->Advance(399);
  EXPECT_EQ(steps.size(), before);
  timers->Advance(1);
  EXPECT_EQ(steps.size(), before + 1);
}

TEST(Timer, FireRunsOnlyEnabledTimersAndReportsHandlerErrors) {
  TManualTimersGuard timers;
  TPromptRecorderGuard prompts;
  TTimer t(50, false);
  int ticks = 0;
  t.OnTimer = [&](TTimer *) {
    ++ticks;
    throw std::runtime_error("boom");
  };
  EXPECT_FALSE(t.Fire());
  t.SetEnabled(true);
  EXPECT_TRUE(t.Fire());
  EXPECT_EQ(ticks, 1);
  ASSERT_EQ(prompts->messages.size(), 1);
  EXPECT_EQ(prompts->messages[0], "boom");
  // The timer goes on after the error.
  timers->Advance(100);
  EXPECT_EQ(ticks, 3);
}

TEST(Timer, HandlerMayDestroyAnotherTimerAndTimersMayOutliveTheService) {
  auto timers = std::make_unique<TManualTimersGuard>();
  auto victim = std::make_unique<TTimer>(10);
  int victimTicks = 0;
  victim->OnTimer = [&](TTimer *) { ++victimTicks; };
  TTimer killer(5);
  killer.OnTimer = [&](TTimer *) { victim.reset(); };
  (*timers)->Advance(20);
  EXPECT_EQ(victimTicks, 0);
  TTimer survivor(10);
  timers.reset();  // the service goes away first
  survivor.SetInterval(20);  // now on the Qt service; must not touch the old one
  survivor.SetEnabled(false);
}

TEST(Timer, QtTimersTickInTheEventLoop) {
  TTimer t(1);
  int ticks = 0;
  t.OnTimer = [&](TTimer *self) {
    if (++ticks == 3) self->SetEnabled(false);
  };
  QElapsedTimer bound;
  bound.start();
  while (ticks < 3 && bound.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(ticks, 3);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks, 3);
}
