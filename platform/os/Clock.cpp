/*
 * Routes every millisecond reading through one process-wide clock slot, so swapping the slot's
 * owner changes the time for all callers at once.
 */
#include "platform/os/Clock.h"

#include <time.h>

namespace {

class TSystemClock : public TClockService {
 public:
  uint32_t Milliseconds() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);  // keeps the low 32 bits: the counter wraps like a 32-bit tick count
  }
};

std::unique_ptr<TClockService> &current() {
  static std::unique_ptr<TClockService> clock = std::make_unique<TSystemClock>();
  return clock;
}

}  // namespace

uint32_t timeGetTime() { return current()->Milliseconds(); }

TClockService &Clock() { return *current(); }

std::unique_ptr<TClockService> SetClock(std::unique_ptr<TClockService> clock) {
  // Filled in before the swap so that the slot never receives null; both readers dereference it
  // unchecked.
  if (!clock) clock = std::make_unique<TSystemClock>();
  std::swap(current(), clock);
  return clock;
}

TFakeClockGuard::TFakeClockGuard(uint32_t start) {
  auto fake = std::make_unique<TFakeClock>();
  fake->Now = start;
  // Taken before the move, which leaves `fake` null; the slot owns the clock from then on.
  clock_ = fake.get();
  previous_ = SetClock(std::move(fake));
}

TFakeClockGuard::~TFakeClockGuard() { SetClock(std::move(previous_)); }
