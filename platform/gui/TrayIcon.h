#pragma once
// TTrayIcon: the program's icon in the desktop's notification area.
//
// - Icon from an ".ico" file, a hint (tooltip), a visible flag and an enabled flag: a disabled icon
//   stays visible but ignores the mouse.
// - PopupMenu opens on a right click and, with LeftPopup, on a left click too. A left click waits
//   for the double-click time first, so that a double click runs OnDblClick without also opening
//   the menu.
// - MinimizeToTray: when the main window is minimised, the icon hides it and runs OnMinimizeToTray.
//   HideMainForm / ShowMainForm hide and bring back the main window (no taskbar entry while hidden).
// - ShowBalloonHint shows a notification at the icon.
// - Without a notification-area host (SystemTrayAvailable() false) the icon cannot be seen; the
//   programs then treat their tray options as off, since a hidden window could not be reached.
//
// The icon is drawn through a replaceable tray service (Qt's QSystemTrayIcon, or TFakeTrayService
// in tests, which records what was shown and lets a test click the icon).

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Timers.h"

class QWidget;
class TPopupMenu;
class TTrayIcon;

enum class TBalloonHintIcon { None, Info, Warning, Error };
enum class TTrayClick { Left, Right, Double, Middle };

// One icon as the tray service shows it.
class TTrayBackend {
 public:
  virtual ~TTrayBackend() = default;
  virtual void SetIcon(const QIcon &icon, const QString &path) = 0;
  virtual void SetToolTip(const QString &text) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void ShowMessage(const QString &title, const QString &text, TBalloonHintIcon icon,
                           int timeoutMs) = 0;
  // The icon reports clicks here (with the pointer's screen position).
  std::function<void(TTrayClick click, QPoint at)> OnClick;
};

class TTrayService {
 public:
  virtual ~TTrayService() = default;
  virtual std::unique_ptr<TTrayBackend> Create() = 0;
  virtual bool SystemTrayAvailable() = 0;
};

TTrayService &TrayService();
// Replaces the service; returns the previous one. Passing nullptr restores the Qt service.
// Icons created before keep the backend they were created with.
std::unique_ptr<TTrayService> SetTrayService(std::unique_ptr<TTrayService> service);

// A tray for tests: every icon records its state; Click() plays a click on it.
class TFakeTrayBackend : public TTrayBackend {
 public:
  struct Balloon {
    QString title, text;
    TBalloonHintIcon icon;
    int timeoutMs;
  };
  QString iconPath;
  bool hasIcon = false;
  QString toolTip;
  int toolTipChanges = 0;
  bool visible = false;
  std::vector<Balloon> balloons;

  void SetIcon(const QIcon &icon, const QString &path) override {
    hasIcon = !icon.isNull();
    iconPath = path;
  }
  void SetToolTip(const QString &text) override {
    toolTip = text;
    ++toolTipChanges;
  }
  void SetVisible(bool v) override { visible = v; }
  void ShowMessage(const QString &title, const QString &text, TBalloonHintIcon icon,
                   int timeoutMs) override {
    balloons.push_back({title, text, icon, timeoutMs});
  }
  void Click(TTrayClick click, QPoint at = QPoint()) {
    if (OnClick) OnClick(click, at);
  }
};

class TFakeTrayService : public TTrayService {
 public:
  bool available = true;
  std::vector<TFakeTrayBackend *> icons;  // every icon created, in order (owned by the icons)
  std::unique_ptr<TTrayBackend> Create() override;
  bool SystemTrayAvailable() override { return available; }
  TFakeTrayBackend *Last() const { return icons.empty() ? nullptr : icons.back(); }
};

// Installs a TFakeTrayService for the guard's lifetime.
class TFakeTrayGuard {
 public:
  explicit TFakeTrayGuard(bool available = true);
  ~TFakeTrayGuard();
  TFakeTrayGuard(const TFakeTrayGuard &) = delete;
  TFakeTrayGuard &operator=(const TFakeTrayGuard &) = delete;
  TFakeTrayService &operator*() { return *svc_; }
  TFakeTrayService *operator->() { return svc_; }

 private:
  TFakeTrayService *svc_;
  std::unique_ptr<TTrayService> previous_;
};

class TTrayIcon {
 public:
  using TTrayEvent = std::function<void(TTrayIcon *Sender)>;

  TTrayIcon();
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon &) = delete;
  TTrayIcon &operator=(const TTrayIcon &) = delete;

  // Whether the desktop has a notification area that shows icons now.
  static bool SystemTrayAvailable();

  // Loads the icon from an ".ico" (or other image) file. On failure (missing, unreadable, too
  // large) the icon stays as it was and false is returned.
  bool LoadIconFromFile(const QString &path);
  void SetIcon(const QIcon &icon);
  QString IconPath() const { return iconPath_; }

  const QString &Hint() const { return hint_; }
  void SetHint(const QString &hint);  // reaches the tray only when the text changed
  bool IconVisible() const { return visible_; }
  void SetIconVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  TPopupMenu *PopupMenu = nullptr;  // not owned; nullptr: no menu
  bool LeftPopup = true;            // a left click opens the menu too
  bool MinimizeToTray = true;       // minimising the main window hides it into the tray
  TTrayEvent OnClick;               // a left click (after the double-click time)
  TTrayEvent OnDblClick;
  TTrayEvent OnMinimizeToTray;

  // The main window the icon hides and shows; it watches it for minimising.
  void SetMainWidget(QWidget *widget);
  QWidget *MainWidget() const;
  // Hides the main window (and with it its taskbar entry).
  void HideMainForm();
  // Shows the main window again: restored from minimised, visible, raised and activated.
  void ShowMainForm();

  // Shows a notification at the icon; `timeoutSeconds` is clamped to 1..60.
  void ShowBalloonHint(const QString &title, const QString &text, TBalloonHintIcon icon,
                       int timeoutSeconds);

  // For tests and the backend: what a click on the icon does.
  void HandleClick(TTrayClick click, QPoint at);

 private:
  class Watcher;
  void Minimized();
  void PopupAt(QPoint at);

  std::unique_ptr<TTrayBackend> backend_;
  std::unique_ptr<Watcher> watcher_;
  QString iconPath_;
  QString hint_;
  bool hintSet_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TTimer leftClickTimer_;
  QPoint leftClickAt_;
};
