#pragma once
// TTimer: a window timer with an interval in milliseconds, an enabled flag and a tick handler.
//
// Rules (as the programs rely on them):
// - The timer ticks while it is Enabled and its Interval is above 0; the first tick comes Interval
//   ms after it was started, then every Interval ms.
// - Changing Interval or Enabled to a different value restarts the timer from that moment (so
//   setting Interval 400 on a running timer postpones its next tick to 400 ms from now). Setting a
//   property to the value it already has changes nothing.
// - A handler may change the timer it runs for (disable it, change its interval) and its owner.
// - Ticks are delivered by the event loop, between other events, never re-entrantly for one timer.
// - An exception that escapes the handler is reported through the prompt service (the text of the
//   error in a message box) and the timer goes on.
//
// Scheduling goes through a replaceable timer service: the Qt one (QTimer), or TManualTimers, with
// which a test moves time by hand and every due tick runs synchronously, in time order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/os/Clock.h"

class TTimer;
class TTimerService;

class TTimer {
 public:
  using TTimerEvent = std::function<void(TTimer *Sender)>;

  TTimer() { Update(); }  // Enabled, Interval 1000 ms
  explicit TTimer(uint32_t interval, bool enabled = true);
  ~TTimer();
  TTimer(const TTimer &) = delete;
  TTimer &operator=(const TTimer &) = delete;

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);

  // True while the timer is scheduled (Enabled and Interval > 0).
  bool Active() const { return enabled_ && interval_ > 0; }

  // Runs one tick now, as the event loop would: calls OnTimer when the timer is Enabled. Returns
  // whether the handler ran. Does not change when the next scheduled tick comes.
  bool Fire();

  TTimerEvent OnTimer;  // the tick handler
  int Tag = 0;          // free for the owner (the auto-repeat keeps its minimum step gap here)

  // For timer services: deliver one scheduled tick (same as Fire()).
  void Deliver();
  // For timer services: the service forgets this timer (it is being destroyed).
  void Detach(TTimerService *service);

 private:
  void Update();

  uint32_t interval_ = 1000;
  bool enabled_ = true;
  bool inHandler_ = false;
  TTimerService *service_ = nullptr;  // where the timer is scheduled, while Active
};

class TTimerService {
 public:
  virtual ~TTimerService() = default;
  // Schedules `timer` (or reschedules it): first tick `intervalMs` from now, then every `intervalMs`.
  virtual void Start(TTimer &timer, uint32_t intervalMs) = 0;
  // Stops the timer's ticks; also called when the timer is destroyed.
  virtual void Stop(TTimer &timer) = 0;
};

// The service in use (the Qt one unless replaced).
TTimerService &Timers();
// Replaces the service; returns the previous one. Passing nullptr restores the Qt service.
// Timers already running stay with the service that started them until they stop.
std::unique_ptr<TTimerService> SetTimerService(std::unique_ptr<TTimerService> service);

// A timer service for tests: nothing ticks until Advance moves the virtual time.
class TManualTimers : public TTimerService {
 public:
  // With a clock, Advance keeps clock->Now in step with the virtual time (each tick sees the time
  // at which it is due).
  explicit TManualTimers(TFakeClock *clock = nullptr) : clock_(clock) {}
  ~TManualTimers() override;

  void Start(TTimer &timer, uint32_t intervalMs) override;
  void Stop(TTimer &timer) override;

  // Moves the virtual time forward by `ms`, running every tick that falls due on the way, in time
  // order (ties: in the order the timers were started). Returns the number of ticks delivered.
  int Advance(uint32_t ms);
  // Virtual milliseconds since the service was created.
  uint64_t Now() const { return now_; }
  bool IsScheduled(const TTimer &timer) const;
  // Milliseconds until the timer's next tick; -1 when it is not scheduled.
  int64_t DueIn(const TTimer &timer) const;
  int ScheduledCount() const { return int(entries_.size()); }

 private:
  struct Entry {
    TTimer *timer;
    uint32_t interval;
    uint64_t due;
    uint64_t order;
  };
  TFakeClock *clock_;
  uint64_t now_ = 0;
  uint64_t nextOrder_ = 0;
  std::vector<Entry> entries_;
};

// Installs a TManualTimers (and a TFakeClock in step with it) for the guard's lifetime.
class TManualTimersGuard {
 public:
  TManualTimersGuard();
  ~TManualTimersGuard();
  TManualTimersGuard(const TManualTimersGuard &) = delete;
  TManualTimersGuard &operator=(const TManualTimersGuard &) = delete;
  TManualTimers &operator*() { return *timers_; }
  TManualTimers *operator->() { return timers_; }
  TFakeClock &Clock() { return *clock_; }

 private:
  std::unique_ptr<TClockService> previousClock_;
  TFakeClock *clock_;
  std::unique_ptr<TTimerService> previous_;
  TManualTimers *timers_;
};
