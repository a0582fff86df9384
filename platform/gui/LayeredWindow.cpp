#include "platform/gui/LayeredWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/X11Shape.h"
#include "platform/os/Monitors.h"

namespace {

constexpr int kMaxSide = 1 << 15;  // larger than any desktop; keeps size arithmetic safe
// Beyond this many rectangles the input region is the tool's bounding box instead (the request
// would be huge and clicks in the gaps of such a picture hardly matter).
constexpr size_t kMaxShapeRects = 100000;

TPresenterFactory &factory() {
  static TPresenterFactory f;
  return f;
}

// Changes window hints of a live window without hiding it (Qt would unmap and map it again).
void setLiveFlags(QWidget *w, Qt::WindowFlags flags) {
  if (w->testAttribute(Qt::WA_WState_Created) && w->windowHandle()) {
    w->overrideWindowFlags(flags);
    w->windowHandle()->setFlags(flags);
  } else {
    w->setWindowFlags(flags);
  }
}

// Calls `onShown` after the widget was shown and whenever its native window is exposed.
class TShowWatcher : public QObject {
 public:
  TShowWatcher(QWidget *w, std::function<void()> onShown) : w_(w), onShown_(std::move(onShown)) {
    w_->installEventFilter(this);
    Watch();
  }

 protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (o == w_ && e->type() == QEvent::Show) {
      Watch();
      // The show event comes before the platform maps the window, and the platform may make a
      // new native window right then: look once the show has finished.
      QMetaObject::invokeMethod(this, [this] { onShown_(); }, Qt::QueuedConnection);
    } else if (o == window_ && e->type() == QEvent::Expose) {
      onShown_();
    }
    return false;
  }

 private:
  void Watch() {
    QWindow *window = w_->windowHandle();
    if (!window || window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    window_->installEventFilter(this);
  }

  QWidget *w_;
  QPointer<QWindow> window_;
  std::function<void()> onShown_;
};

class TQtPresenter : public TLayeredPresenter {
 public:
  explicit TQtPresenter(TForm &form) : form_(form), w_(form.Widget()) {}

  bool SetLayered(bool stayOnTop) override {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // The translucent visual is chosen when the native window is made, so these come first.
    w_->setAttribute(Qt::WA_TranslucentBackground);
    w_->setAttribute(Qt::WA_NoSystemBackground);
    w_->setAutoFillBackground(false);
    setLiveFlags(w_, flags);
    form_.SetPaintHandler([this](QPainter &p, const QRegion &r) { Paint(p, r); });
    w_->winId();  // creates the native window
    X11Shape::SetBypassCompositor(w_);
    // Nothing is shown yet: nothing takes clicks.
    ApplyShape({});
    // The shape belongs to one native window; one made anew gets it again once it is shown.
    watcher_ = std::make_unique<TShowWatcher>(w_, [this] { FollowNativeWindow(); });
    if (X11Shape::Available()) return X11Shape::WindowDepth(w_) == 32;
    // Elsewhere the platform does not tell what it made; the request is what we know.
    return w_->windowHandle() && w_->windowHandle()->requestedFormat().hasAlpha();
  }

  void SetStayOnTop(bool on) override {
    setLiveFlags(w_, w_->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    if (on && w_->isVisible()) w_->raise();
    if (shapeSet_) ApplyShape(shape_);
  }

  bool Present(const TLayeredFrame &frame) override {
    const QRect bounds = frame.ClippedBounds();
    // Painted straight from the caller's memory (a read-only image does not copy).
    image_ = QImage(reinterpret_cast<const uchar *>(frame.Bits), frame.Width, frame.Height,
                    qsizetype(frame.RowPixels()) * 4, QImage::Format_ARGB32_Premultiplied);
    QRegion dirty(bounds);
    dirty += shown_;
    shown_ = bounds;
    if (w_->isVisible() && !dirty.isEmpty()) w_->repaint(dirty);
    std::vector<QRect> runs = OpaqueRuns(frame.Bits, frame.RowPixels(), bounds);
    if (runs.size() > kMaxShapeRects) runs.assign(1, bounds);
    if (!shapeSet_ || runs != shape_ || shapedWindow_ != X11Shape::NativeWindowId(w_))
      ApplyShape(std::move(runs));
    return true;
  }

  bool IsForeground() override { return QApplication::activeWindow() != nullptr; }

 private:
  void ApplyShape(std::vector<QRect> runs) {
    shape_ = std::move(runs);
    shapeSet_ = X11Shape::SetInputShape(w_, shape_);
    shapedWindow_ = shapeSet_ ? X11Shape::NativeWindowId(w_) : 0;
  }

  // A native window that the platform made in place of the shaped one takes every click until it
  // has the shape (and it lacks the compositor hint as well).
  void FollowNativeWindow() {
    const uintptr_t now = X11Shape::NativeWindowId(w_);
    if (now == 0 || now == shapedWindow_) return;
    X11Shape::SetBypassCompositor(w_);
    ApplyShape(shape_);
  }

  void Paint(QPainter &p, const QRegion &region) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : region) {
      p.fillRect(r, Qt::transparent);
      const QRect src = r & shown_;
      if (!src.isEmpty() && !image_.isNull()) p.drawImage(src.topLeft(), image_, src);
    }
  }

  TForm &form_;
  QWidget *w_;
  QImage image_;
  QRect shown_;
  std::vector<QRect> shape_;
  bool shapeSet_ = false;
  uintptr_t shapedWindow_ = 0;  // the native window that has shape_
  std::unique_ptr<TShowWatcher> watcher_;
};

}  // namespace

bool TLayeredFrame::Valid() const {
  return Bits && Width > 0 && Height > 0 && Width <= kMaxSide && Height <= kMaxSide &&
         RowPixels() >= Width && RowPixels() <= kMaxSide;
}

QRect TLayeredFrame::ClippedBounds() const {
  if (Width <= 0 || Height <= 0) return QRect();
  return Bounds.normalized().intersected(QRect(0, 0, Width, Height));
}

TPresenterFactory SetPresenterFactory(TPresenterFactory f) {
  TPresenterFactory previous = std::move(factory());
  factory() = std::move(f);
  return previous;
}

std::unique_ptr<TLayeredPresenter> MakeQtPresenter(TForm &form) {
  return std::make_unique<TQtPresenter>(form);
}

TLayeredWindow::TLayeredWindow(TForm &form)
    : form_(form), presenter_(factory() ? factory()(form) : MakeQtPresenter(form)) {
  if (!presenter_) presenter_ = MakeQtPresenter(form);
  monitorService_ = &MonitorService();
  const std::weak_ptr<int> alive = alive_;
  monitorSubscription_ = monitorService_->Subscribe([this, alive] {
    if (alive.expired()) return;
    if (FollowDesktop) CoverDesktop();
    if (OnDesktopChanged) Application->Guard([this] { OnDesktopChanged(); });
  });
}

TLayeredWindow::~TLayeredWindow() {
  alive_.reset();
  // Only the service still in use can be reached safely; a replaced one ignores us (see alive_).
  if (monitorService_ == &MonitorService()) monitorService_->Unsubscribe(monitorSubscription_);
}

bool TLayeredWindow::MakeLayered() {
  styled_ = true;
  layered_ = presenter_->SetLayered(stayOnTop_);
  return layered_;
}

void TLayeredWindow::CoverDesktop() {
  const QRect d = DesktopRect();
  form_.SetBounds(d.left(), d.top(), d.width(), d.height());
}

void TLayeredWindow::SetStayOnTop(bool on) {
  if (on == stayOnTop_) return;
  stayOnTop_ = on;
  if (styled_) presenter_->SetStayOnTop(on);
}

bool TLayeredWindow::UpdateLayered(const TLayeredFrame &frame) {
  if (!frame.Valid()) return false;
  return presenter_->Present(frame);
}

bool TLayeredWindow::IsForeground() { return presenter_->IsForeground(); }

bool TRecordingPresenter::Present(const TLayeredFrame &frame) {
  if (!frame.Valid()) return false;
  Shown s;
  s.bounds = frame.ClippedBounds();
  if (!s.bounds.isEmpty()) {
    s.shownSize = QSize(s.bounds.right() + 1, s.bounds.bottom() + 1);
    s.pixels = QImage(s.bounds.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < s.bounds.height(); ++y) {
      const uint32_t *src = frame.Bits + size_t(s.bounds.top() + y) * size_t(frame.RowPixels()) +
                            s.bounds.left();
      std::copy(src, src + s.bounds.width(), reinterpret_cast<uint32_t *>(s.pixels.scanLine(y)));
    }
  }
  shown.push_back(std::move(s));
  return presentResult;
}

TRecordingPresenterGuard::TRecordingPresenterGuard() {
  previous_ = SetPresenterFactory([this](TForm &) -> std::unique_ptr<TLayeredPresenter> {
    auto p = std::make_unique<TRecordingPresenter>();
    made.push_back(p.get());
    return p;
  });
}

TRecordingPresenterGuard::~TRecordingPresenterGuard() { SetPresenterFactory(std::move(previous_)); }
