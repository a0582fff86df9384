#pragma once
// The monitors of the desktop and the virtual desktop they make up, behind a replaceable service.
//
// - Rectangles are device pixels in desktop coordinates; the virtual desktop's origin may be
//   negative (a monitor left of or above the primary one).
// - Monitor 0 is the primary monitor (the first of the list, as the Windows monitor list starts
//   with it); the others follow in the platform's order. Without a monitor marked primary the
//   list stays in the platform's order.
// - The virtual desktop is the bounding rectangle of all monitors (an empty rectangle when there
//   are none).
// - Subscribers are told after monitors were added, removed, moved or resized.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct TMonitor {
  int MonitorNum = 0;
  QString Name;
  QRect BoundsRect;    // the whole monitor
  QRect WorkareaRect;  // without panels and docks
  bool Primary = false;
  int Left() const { return BoundsRect.left(); }
  int Top() const { return BoundsRect.top(); }
  int Width() const { return BoundsRect.width(); }
  int Height() const { return BoundsRect.height(); }
};

class TMonitorService {
 public:
  using TChangeHandler = std::function<void()>;
  virtual ~TMonitorService() = default;
  // The monitors in the platform's order; MonitorNum is the index.
  virtual std::vector<TMonitor> Monitors() = 0;

  // Registers a handler for changes of the monitor set; returns an id for Unsubscribe.
  int Subscribe(TChangeHandler handler);
  void Unsubscribe(int id);

 protected:
  // Tells every subscriber (a handler may subscribe or unsubscribe while it runs).
  void NotifyChanged();

 private:
  struct Entry {
    int id;
    TChangeHandler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

// The service in use (the Qt one, from the application's screens, unless replaced).
TMonitorService &MonitorService();
// Replaces the service; returns the previous one. Passing nullptr restores the Qt service.
// Subscriptions stay with the service they were made on.
std::unique_ptr<TMonitorService> SetMonitorService(std::unique_ptr<TMonitorService> service);

int MonitorCount();
// The monitors, the primary first (MonitorNum is the index in this list).
std::vector<TMonitor> MonitorList();
// Monitor `index` of that list; a monitor with empty rectangles for a bad index.
TMonitor Monitor(int index);
// The primary monitor (monitor 0; empty when there is none).
TMonitor PrimaryMonitor();
// The virtual desktop: the bounding rectangle of every monitor.
QRect DesktopRect();
// The bounding rectangle of a monitor list.
QRect DesktopRectOf(const std::vector<TMonitor> &monitors);
// Where the top-left corner of a window of `size` goes to centre it on the primary monitor's work
// area (the desktop's origin without monitors).
QPoint CenteredOnPrimary(const QSize &size);

// A monitor set for tests: SetMonitors replaces the list and tells the subscribers.
class TFakeMonitors : public TMonitorService {
 public:
  std::vector<TMonitor> monitors;
  std::vector<TMonitor> Monitors() override { return monitors; }
  // Replaces the list (MonitorNum is renumbered) and notifies.
  void SetMonitors(std::vector<TMonitor> list);
  // A monitor at (x, y) of w x h; the work area is the whole monitor.
  static TMonitor Make(int x, int y, int w, int h, bool primary = false);
};

// Installs a TFakeMonitors with one 1920x1080 primary monitor at (0, 0) for the guard's lifetime.
class TFakeMonitorsGuard {
 public:
  TFakeMonitorsGuard();
  ~TFakeMonitorsGuard();
  TFakeMonitorsGuard(const TFakeMonitorsGuard &) = delete;
  TFakeMonitorsGuard &operator=(const TFakeMonitorsGuard &) = delete;
  TFakeMonitors &operator*() { return *fake_; }
  TFakeMonitors *operator->() { return fake_; }

 private:
  TFakeMonitors *fake_;
  std::unique_ptr<TMonitorService> previous_;
};
