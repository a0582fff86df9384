#pragma once
// The system millisecond counter, behind a replaceable clock so that tests can move time by hand.

#include <cstdint>
#include <memory>

class TClockService {
 public:
  virtual ~TClockService() = default;
  // Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps after ~49.7 days.
  virtual uint32_t Milliseconds() = 0;
};

// The millisecond counter of the clock in use. Differences of two readings are taken modulo 2^32
// (`uint32_t(now - then)`), so a wrap between them does no harm.
uint32_t timeGetTime();

// The clock in use (the monotonic system clock unless replaced).
TClockService &Clock();
// Replaces the clock; returns the previous one. Passing nullptr restores the system clock.
std::unique_ptr<TClockService> SetClock(std::unique_ptr<TClockService> clock);

// A clock for tests: reads `Now`, which only moves when the test moves it.
class TFakeClock : public TClockService {
 public:
  uint32_t Now = 0;
  uint32_t Milliseconds() override { return Now; }
  void Advance(uint32_t ms) { Now += ms; }  // wraps modulo 2^32 like the real counter
};

// Installs a TFakeClock for the lifetime of the guard and restores the previous clock.
class TFakeClockGuard {
 public:
  explicit TFakeClockGuard(uint32_t start = 0);
  ~TFakeClockGuard();
  TFakeClockGuard(const TFakeClockGuard &) = delete;
  TFakeClockGuard &operator=(const TFakeClockGuard &) = delete;
  TFakeClock &operator*() { return *clock_; }
  TFakeClock *operator->() { return clock_; }
  TFakeClock *get() { return clock_; }

 private:
  TFakeClock *clock_;
  std::unique_ptr<TClockService> previous_;
};
