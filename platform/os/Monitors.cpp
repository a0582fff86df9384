/*
 * Answers what screens exist and where they lie, through one replaceable service, and tells
 * subscribers when that changes. The Qt-backed service reads the screens afresh on every query and
 * turns Qt's screen signals into notifications; those signals are hooked by the first query made
 * while an application exists. The free functions go through the service in use, and the indexed
 * ones put the primary screen first. Subscriptions belong to the service object they were made on,
 * not to the slot that holds it.
 */
#include "platform/os/Monitors.h"

#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <algorithm>

int TMonitorService::Subscribe(TChangeHandler handler) {
  const int id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void TMonitorService::Unsubscribe(int id) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
    if (it->id == id) {
      handlers_.erase(it);
      return;
    }
}

void TMonitorService::NotifyChanged() {
  // Copy first: a handler may change the subscriptions.
  const std::vector<Entry> handlers = handlers_;
  for (const Entry &e : handlers) {
    // Ids come from a rising counter, so a match means this very subscription still stands: a
    // handler removed by an earlier one in this round is skipped. One added during the round waits
    // for the next change.
    const bool stillThere = std::any_of(handlers_.begin(), handlers_.end(),
                                        [&](const Entry &x) { return x.id == e.id; });
    if (stillThere && e.handler) e.handler();
  }
}

namespace {

// The application's screens. Qt's list keeps the order in which the platform reported them.
class TQtMonitors : public TMonitorService {
 public:
  std::vector<TMonitor> Monitors() override {
    std::vector<TMonitor> list;
    if (!qGuiApp) return list;
    Watch();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
      const QScreen *s = screens[i];
      TMonitor m;
      m.MonitorNum = i;
      m.Name = s->name();
      m.BoundsRect = s->geometry();
      m.WorkareaRect = s->availableGeometry();
      m.Primary = s == primary;
      list.push_back(m);
    }
    return list;
  }

 private:
  // Hooks the screen signals once a Qt application exists (and again after it was replaced).
  void Watch() {
    // Both members are QPointers and turn null when the application is destroyed, so a new
    // application is noticed even at the same address.
    if (watched_ == qGuiApp) return;
    watched_ = qGuiApp;
    // Deleting the context object drops every connection made through it, so no signal is
    // delivered twice.
    delete context_;
    context_ = new QObject(qGuiApp);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context_, [this](QScreen *s) {
      WatchScreen(s);
      NotifyChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context_,
                     [this](QScreen *) { NotifyChanged(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context_,
                     [this](QScreen *) { NotifyChanged(); });
    for (QScreen *s : QGuiApplication::screens()) WatchScreen(s);
  }
  void WatchScreen(QScreen *s) {
    QObject::connect(s, &QScreen::geometryChanged, context_, [this](const QRect &) { NotifyChanged(); });
  }

  QPointer<QGuiApplication> watched_;
  QPointer<QObject> context_;
};

std::unique_ptr<TMonitorService> &current() {
  static std::unique_ptr<TMonitorService> service = std::make_unique<TQtMonitors>();
  return service;
}

}  // namespace

TMonitorService &MonitorService() { return *current(); }

std::unique_ptr<TMonitorService> SetMonitorService(std::unique_ptr<TMonitorService> service) {
  // The slot is empty after this move and must be refilled at once, since MonitorService()
  // dereferences it unchecked.
  auto previous = std::move(current());
  current() = service ? std::move(service) : std::make_unique<TQtMonitors>();
  return previous;
}

std::vector<TMonitor> MonitorList() {
  std::vector<TMonitor> list = MonitorService().Monitors();
  // Screens A, B (primary), C become B, A, C and are renumbered 0, 1, 2, which is why index 0
  // serves as the primary.
  std::stable_partition(list.begin(), list.end(), [](const TMonitor &m) { return m.Primary; });
  for (size_t i = 0; i < list.size(); ++i) list[i].MonitorNum = int(i);
  return list;
}

int MonitorCount() { return int(MonitorService().Monitors().size()); }

TMonitor Monitor(int index) {
  const auto list = MonitorList();
  if (index < 0 || index >= int(list.size())) {
    TMonitor none;
    none.MonitorNum = index;
    none.BoundsRect = none.WorkareaRect = QRect(0, 0, 0, 0);
    return none;
  }
  return list[size_t(index)];
}

TMonitor PrimaryMonitor() { return Monitor(0); }

QRect DesktopRectOf(const std::vector<TMonitor> &monitors) {
  QRect r;
  for (const TMonitor &m : monitors) r = r.united(m.BoundsRect);
  return r.isValid() ? r : QRect(0, 0, 0, 0);
}

QRect DesktopRect() { return DesktopRectOf(MonitorService().Monitors()); }

QPoint CenteredOnPrimary(const QSize &size) {
  const QRect area = PrimaryMonitor().WorkareaRect;
  // A work area of 1920x1040 at (0, 40) and a size of 800x600 give (560, 260). A size larger than
  // the area overhangs on both sides.
  return area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

void TFakeMonitors::SetMonitors(std::vector<TMonitor> list) {
  for (size_t i = 0; i < list.size(); ++i) list[i].MonitorNum = int(i);
  // The new list is in place before handlers run, so they can query it.
  monitors = std::move(list);
  NotifyChanged();
}

TMonitor TFakeMonitors::Make(int x, int y, int w, int h, bool primary) {
  TMonitor m;
  m.BoundsRect = m.WorkareaRect = QRect(x, y, w, h);
  m.Primary = primary;
  return m;
}

TFakeMonitorsGuard::TFakeMonitorsGuard() {
  auto fake = std::make_unique<TFakeMonitors>();
  fake->monitors.push_back(TFakeMonitors::Make(0, 0, 1920, 1080, true));
  // Taken before the move, as the service slot owns the fake afterwards.
  fake_ = fake.get();
  previous_ = SetMonitorService(std::move(fake));
}

TFakeMonitorsGuard::~TFakeMonitorsGuard() { SetMonitorService(std::move(previous_)); }
