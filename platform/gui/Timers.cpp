/*
 * Runs interval timers on top of a replaceable scheduling service. A TTimer registers with the
 * current service whenever it becomes active and remembers which one took it; the service calls
 * Deliver for each tick, which ends in Fire and the OnTimer handler. Two services are implemented:
 * one gives each timer a QTimer, the other keeps a list of due times that Advance works through by
 * hand. A service that is destroyed detaches its timers, so they do not call back into it.
 */
#include "platform/gui/Timers.h"

#include <QTimer>
#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/os/Prompts.h"

// ---- TTimer ---------------------------------------------------------------------------------

TTimer::TTimer(uint32_t interval, bool enabled) : interval_(interval), enabled_(enabled) { Update(); }

TTimer::~TTimer() {
  if (service_) service_->Stop(*this);
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Update();
}

// Stops on the remembered service, since Timers() may return another one by now, then starts
// afresh on the current one. After a service swap, a timer therefore moves over at its next change
// of interval or enabled state.
void TTimer::Update() {
  if (service_) {
    service_->Stop(*this);
    service_ = nullptr;
  }
  if (!Active()) return;
  service_ = &Timers();
  service_->Start(*this, interval_);
}

void TTimer::Detach(TTimerService *service) {
  if (service_ == service) service_ = nullptr;
}

bool TTimer::Fire() {
  if (!enabled_ || inHandler_ || !OnTimer) return false;
  inHandler_ = true;
  // Clears the flag on every way out. It is destroyed after the catch blocks, so a tick arriving
  // while the error message is being shown is still refused.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{inHandler_};
  try {
    OnTimer(this);
  } catch (const std::exception &e) {
    ShowMessage(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowMessage(QStringLiteral("Unknown error in a timer."));
  }
  return true;
}

void TTimer::Deliver() { Fire(); }

// ---- The Qt service ---------------------------------------------------------------------------

namespace {

class TQtTimerService : public TTimerService {
 public:
  ~TQtTimerService() override {
    for (auto &[timer, qt] : timers_) timer->Detach(this);
  }

  void Start(TTimer &timer, uint32_t intervalMs) override {
    auto &qt = timers_[&timer];
    if (!qt) {
      qt = std::make_unique<QTimer>();
      TTimer *t = &timer;
      QObject::connect(qt.get(), &QTimer::timeout, [t] { t->Deliver(); });
    }
    // Short intervals need the precise timer; the coarse one may be up to 5% late, which is fine
    // for long ones and saves wake-ups.
    qt->setTimerType(intervalMs < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    // QTimer takes a signed int, so an interval of 3000000000 ms is cut to 2147483647 instead of
    // turning negative.
    qt->start(int(std::min<uint32_t>(intervalMs, INT32_MAX)));
  }

  void Stop(TTimer &timer) override {
    auto it = timers_.find(&timer);
    if (it == timers_.end()) return;
    it->second->stop();
    // The QTimer may be the sender of the tick that is running now; delete it later.
    it->second.release()->deleteLater();
    timers_.erase(it);
  }

 private:
  std::unordered_map<TTimer *, std::unique_ptr<QTimer>> timers_;
};

std::unique_ptr<TTimerService> &current() {
  static std::unique_ptr<TTimerService> service = std::make_unique<TQtTimerService>();
  return service;
}

}  // namespace

TTimerService &Timers() { return *current(); }

std::unique_ptr<TTimerService> SetTimerService(std::unique_ptr<TTimerService> service) {
  if (!service) service = std::make_unique<TQtTimerService>();
  // The former service ends up in the parameter and goes to the caller; if the caller drops it,
  // its timers stop ticking although they stay Enabled.
  std::swap(current(), service);
  return service;
}

// ---- TManualTimers ----------------------------------------------------------------------------

TManualTimers::~TManualTimers() {
  for (auto &e : entries_) e.timer->Detach(this);
}

void TManualTimers::Start(TTimer &timer, uint32_t intervalMs) {
  // Removing an old entry first keeps one entry per timer, which DueIn relies on when it returns
  // the first match.
  Stop(timer);
  entries_.push_back({&timer, intervalMs, now_ + intervalMs, nextOrder_++});
}

void TManualTimers::Stop(TTimer &timer) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry &e) { return e.timer == &timer; }),
                 entries_.end());
}

bool TManualTimers::IsScheduled(const TTimer &timer) const { return DueIn(timer) >= 0; }

int64_t TManualTimers::DueIn(const TTimer &timer) const {
  for (const auto &e : entries_)
    if (e.timer == &timer) return int64_t(e.due - now_);
  return -1;
}

// With timers of 30 and 50 ms started at 0, Advance(100) ticks at 30, 50, 60, 90 and 100 and
// returns 5; a tick due exactly at the target still runs. The list is searched anew each round
// because a handler may start or stop timers, which invalidates iterators.
int TManualTimers::Advance(uint32_t ms) {
  const uint64_t target = now_ + ms;
  const uint64_t clockBase = now_;
  const uint32_t clockStart = clock_ ? clock_->Now : 0;
  int ticks = 0;
  for (;;) {
    auto next = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->due > target) continue;
      if (next == entries_.end() || it->due < next->due ||
          (it->due == next->due && it->order < next->order))
        next = it;
    }
    if (next == entries_.end()) break;
    now_ = next->due;
    if (clock_) clock_->Now = clockStart + uint32_t(now_ - clockBase);
    // Reschedule before the tick, so that what the handler changes (interval, enabled) wins.
    next->due = now_ + std::max<uint32_t>(next->interval, 1);
    // A reschedule takes a new place among ties: with 20 ms started before 40 ms, the 40 ms timer
    // goes first at time 40.
    next->order = nextOrder_++;
    TTimer *timer = next->timer;
    timer->Deliver();
    ++ticks;
  }
  now_ = target;
  if (clock_) clock_->Now = clockStart + uint32_t(now_ - clockBase);
  return ticks;
}

TManualTimersGuard::TManualTimersGuard() {
  auto clock = std::make_unique<TFakeClock>();
  clock_ = clock.get();
  previousClock_ = SetClock(std::move(clock));
  auto timers = std::make_unique<TManualTimers>(clock_);
  timers_ = timers.get();
  previous_ = SetTimerService(std::move(timers));
}

TManualTimersGuard::~TManualTimersGuard() {
  // The timers go before the clock, because TManualTimers holds a plain pointer to it.
  SetTimerService(std::move(previous_));
  SetClock(std::move(previousClock_));
}
