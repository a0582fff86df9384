/*
 * Puts a program icon in the notification area and turns mouse clicks on it into handler calls, a
 * popup menu, or hiding and showing the main window. Each TTrayIcon gets its own backend from the
 * current tray service when it is constructed and passes icon, hint, visibility and balloons
 * straight to it. Clicks come back through the backend's OnClick into HandleClick, where a left
 * click is held by a timer until no double click can follow. Minimising takes a separate path: an
 * event filter on the main window queues a call that hides it.
 */
#include "platform/gui/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>

#include "platform/gui/Menus.h"
#include "platform/gui/WindowManager.h"

namespace {

class TQtTrayBackend : public TTrayBackend {
 public:
  // The signal carries only a reason, so the click position is read from the cursor when the
  // signal arrives. Reasons without a TTrayClick counterpart are dropped.
  TQtTrayBackend() {
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       TTrayClick click;
                       switch (reason) {
                         case QSystemTrayIcon::Trigger: click = TTrayClick::Left; break;
                         case QSystemTrayIcon::Context: click = TTrayClick::Right; break;
                         case QSystemTrayIcon::DoubleClick: click = TTrayClick::Double; break;
                         case QSystemTrayIcon::MiddleClick: click = TTrayClick::Middle; break;
                         default: return;
                       }
                       if (OnClick) OnClick(click, QCursor::pos());
                     });
  }
  void SetIcon(const QIcon &icon, const QString &) override {
    icon_.setIcon(icon);
    // A null icon hides the tray icon but leaves wanted_ alone, so setting a real picture later
    // shows it again without another SetVisible call.
    hasIcon_ = !icon.isNull();
    Apply();
  }
  void SetToolTip(const QString &text) override { icon_.setToolTip(text); }
  void SetVisible(bool visible) override {
    wanted_ = visible;
    Apply();
  }
  void ShowMessage(const QString &title, const QString &text, TBalloonHintIcon icon,
                   int timeoutMs) override {
    QSystemTrayIcon::MessageIcon qtIcon = QSystemTrayIcon::NoIcon;
    switch (icon) {
      case TBalloonHintIcon::Info: qtIcon = QSystemTrayIcon::Information; break;
      case TBalloonHintIcon::Warning: qtIcon = QSystemTrayIcon::Warning; break;
      case TBalloonHintIcon::Error: qtIcon = QSystemTrayIcon::Critical; break;
      case TBalloonHintIcon::None: break;
    }
    icon_.showMessage(title, text, qtIcon, timeoutMs);
  }

 private:
  // An icon is shown only once it has a picture (Qt refuses to show an empty one).
  void Apply() { icon_.setVisible(wanted_ && hasIcon_); }

  QSystemTrayIcon icon_;
  bool hasIcon_ = false;
  bool wanted_ = false;
};

class TQtTrayService : public TTrayService {
 public:
  std::unique_ptr<TTrayBackend> Create() override { return std::make_unique<TQtTrayBackend>(); }
  bool SystemTrayAvailable() override {
    return qApp && QSystemTrayIcon::isSystemTrayAvailable();
  }
};

// Built on first use and never left null, because SetTrayService puts a new Qt service in place of
// a null one.
std::unique_ptr<TTrayService> &current() {
  static std::unique_ptr<TTrayService> service = std::make_unique<TQtTrayService>();
  return service;
}

}  // namespace

TTrayService &TrayService() { return *current(); }

std::unique_ptr<TTrayService> SetTrayService(std::unique_ptr<TTrayService> service) {
  if (!service) service = std::make_unique<TQtTrayService>();
  // After the swap `service` holds the previous service, which goes to the caller as its new
  // owner.
  std::swap(current(), service);
  return service;
}

std::unique_ptr<TTrayBackend> TFakeTrayService::Create() {
  auto backend = std::make_unique<TFakeTrayBackend>();
  // The list keeps a plain pointer while the caller owns the backend, so an entry is valid only as
  // long as the icon that holds it.
  icons.push_back(backend.get());
  return backend;
}

TFakeTrayGuard::TFakeTrayGuard(bool available) {
  auto svc = std::make_unique<TFakeTrayService>();
  svc->available = available;
  svc_ = svc.get();
  previous_ = SetTrayService(std::move(svc));
}

TFakeTrayGuard::~TFakeTrayGuard() { SetTrayService(std::move(previous_)); }

// ---- TTrayIcon --------------------------------------------------------------------------------

// Watches the main window for minimising.
class TTrayIcon::Watcher : public QObject {
 public:
  explicit Watcher(TTrayIcon &owner) : owner_(owner) {}
  // Becomes null by itself when the window is destroyed, so the users of this pointer only need a
  // null check.
  QPointer<QWidget> widget;

  bool eventFilter(QObject *watched, QEvent *event) override {
    // The same event type also reports restoring and maximising, hence the isMinimized() test.
    if (watched == widget && event->type() == QEvent::WindowStateChange && widget->isMinimized()) {
      // Hide after the state change has been handled, not in the middle of it.
      QMetaObject::invokeMethod(this, [this] { owner_.Minimized(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  TTrayIcon &owner_;
};

TTrayIcon::TTrayIcon() : backend_(TrayService().Create()), watcher_(std::make_unique<Watcher>(*this)) {
  backend_->OnClick = [this](TTrayClick click, QPoint at) { HandleClick(click, at); };
  // A default TTimer starts out enabled, so it is switched off until a left click arms it.
  leftClickTimer_.SetEnabled(false);
  leftClickTimer_.OnTimer = [this](TTimer *t) {
    // TTimer repeats, so it is stopped first to act once per click. enabled_ is tested again
    // because the icon may have been disabled during the wait.
    t->SetEnabled(false);
    if (!enabled_) return;
    if (OnClick) OnClick(this);
    if (LeftPopup) PopupAt(leftClickAt_);
  };
  backend_->SetVisible(visible_);
}

TTrayIcon::~TTrayIcon() {
  if (watcher_->widget) watcher_->widget->removeEventFilter(watcher_.get());
  // Members declared after backend_ are destroyed before it, so the callback is cut first to keep
  // a late click from reaching them.
  backend_->OnClick = nullptr;
}

bool TTrayIcon::SystemTrayAvailable() { return TrayService().SystemTrayAvailable(); }

bool TTrayIcon::LoadIconFromFile(const QString &path) {
  constexpr qint64 maxFile = 4 * 1024 * 1024;
  constexpr int maxSide = 256;
  constexpr int maxImages = 16;
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > maxFile) return false;
  QImageReader reader(path);
  QIcon icon;
  // Collects up to 16 pictures of different sizes into one icon. The size is checked before
  // decoding, and again afterwards for formats that do not report it. A picture over 256 pixels
  // ends the loop but keeps the earlier ones: 16, 32, 512 gives an icon with two sizes, while 512
  // first gives a failure.
  for (int i = 0; i < maxImages; ++i) {
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) break;
    const QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) break;
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  if (icon.isNull()) return false;
  iconPath_ = path;
  backend_->SetIcon(icon, path);
  return true;
}

void TTrayIcon::SetIcon(const QIcon &icon) {
  iconPath_.clear();
  backend_->SetIcon(icon, QString());
}

void TTrayIcon::SetHint(const QString &hint) {
  // hintSet_ lets the first call through even when its text equals the initial hint_.
  if (hintSet_ && hint == hint_) return;
  hint_ = hint;
  hintSet_ = true;
  backend_->SetToolTip(hint);
}

void TTrayIcon::SetIconVisible(bool visible) {
  visible_ = visible;
  backend_->SetVisible(visible);
}

void TTrayIcon::SetMainWidget(QWidget *widget) {
  if (watcher_->widget) watcher_->widget->removeEventFilter(watcher_.get());
  watcher_->widget = widget;
  if (widget) widget->installEventFilter(watcher_.get());
}

QWidget *TTrayIcon::MainWidget() const { return watcher_->widget; }

void TTrayIcon::HideMainForm() {
  if (QWidget *w = watcher_->widget) w->hide();
}

void TTrayIcon::ShowMainForm() {
  QWidget *w = watcher_->widget;
  if (!w) return;
  // A window hidden by Minimized() still has its minimised state, and show() alone would not clear
  // it.
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  WindowManager::RaiseTransientsOf(w);
  w->activateWindow();
}

void TTrayIcon::Minimized() {
  // Tested when the queued call runs, so a change made just after minimising still counts.
  if (!MinimizeToTray) return;
  HideMainForm();
  if (OnMinimizeToTray) OnMinimizeToTray(this);
}

void TTrayIcon::ShowBalloonHint(const QString &title, const QString &text, TBalloonHintIcon icon,
                                int timeoutSeconds) {
  // Clamping before multiplying keeps the product from overflowing: 0 gives 1000 ms, 90 gives
  // 60000 ms.
  backend_->ShowMessage(title, text, icon, std::clamp(timeoutSeconds, 1, 60) * 1000);
}

void TTrayIcon::PopupAt(QPoint at) {
  if (PopupMenu) PopupMenu->Popup(at.x(), at.y());
}

void TTrayIcon::HandleClick(TTrayClick click, QPoint at) {
  if (!enabled_) return;
  switch (click) {
    case TTrayClick::Right:
      // Drops a left click still waiting, so its menu does not open after this one.
      leftClickTimer_.SetEnabled(false);
      PopupAt(at);
      break;
    case TTrayClick::Left: {
      // Wait whether a double click follows before acting on a single one.
      leftClickAt_ = at;
      const int wait = qApp ? QApplication::doubleClickInterval() : 400;
      // Setting a timer property to its present value does nothing, so off and on again restarts
      // the full wait for each click. The lower clamp of 1 matters because an interval of 0 never
      // ticks. With a wait of 400 ms, a double click at 200 ms stops the timer and only OnDblClick
      // runs.
      leftClickTimer_.SetEnabled(false);
      leftClickTimer_.SetInterval(uint32_t(std::clamp(wait, 1, 2000)));
      leftClickTimer_.SetEnabled(true);
      break;
    }
    case TTrayClick::Double:
      leftClickTimer_.SetEnabled(false);
      if (OnDblClick) OnDblClick(this);
      break;
    case TTrayClick::Middle: break;
  }
}
