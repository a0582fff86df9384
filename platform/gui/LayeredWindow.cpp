#include "platform/gui/LayeredWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/X11Compositor.h"
#include "platform/gui/WindowManager.h"
#include "platform/gui/X11Picture.h"
#include "platform/gui/X11Shape.h"
#include "platform/os/Monitors.h"

namespace {

constexpr int kMaxSide = 1 << 15;  // larger than any desktop; keeps size arithmetic safe
// Beyond this many rectangles the window's shape is the tool's bounding box instead (the request
// would be huge and clicks in the gaps of such a picture hardly matter).
constexpr size_t kMaxShapeRects = 100000;
// A picture put in other colours than its own goes through a buffer of at most this many pixels.
constexpr int kStripPixels = 1 << 16;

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

// The part of `changed` that the frame's rows say may differ, in bands of a few rows (each as
// wide as its rows' runs together): a slanted change is painted in strips along it, not as its
// bounding box, in far fewer pieces than rows.
QRegion ChangedRegion(const TLayeredFrame &frame, const QRect &changed) {
  if (!frame.ChangedRows || changed.isEmpty()) return QRegion(changed);
  std::vector<QRect> strips;
  for (const TRect &b : frame.ChangedRows->Bands(8)) {
    const QRect r = QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)) & changed;
    if (!r.isEmpty()) strips.push_back(r);
  }
  QRegion region;
  // The strips lie in separate rows, top to bottom: a banded list as the region keeps it.
  if (!strips.empty()) region.setRects(strips.data(), int(strips.size()));
  return region;
}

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
    // On X11 the picture goes to the native window from the caller's memory; the toolkit would
    // keep (and at the first show fill) a backing store as large as the desktop.
    native_ = X11Shape::Available();
    if (native_) form_.SetNativePaintHandler([this](const QRegion &r) { PaintNative(r); });
    form_.SetPaintHandler([this](QPainter &p, const QRegion &r) { Paint(p, r); });
    w_->winId();  // creates the native window
    // It covers the desktop and is no application window of its own: no task bar entry.
    WindowManager::KeepOffTaskbarAndPager(w_);
    if (native_ && !X11Picture::Usable(w_)) {
      native_ = false;
      form_.SetNativePaintHandler({});
    }
    // Whether a compositing manager blends the window, followed as it starts and stops.
    if (X11Shape::Available()) {
      compositor_ = std::make_unique<TCompositorWatch>(X11Compositor::ScreenOf(w_),
                                                       [this](bool running) { CompositorChanged(running); });
      unblended_ = !compositor_->Running();
    }
    if (native_) ownExposures_ = std::make_unique<TOwnExposures>(w_);
    ConfigureNativeWindow();
    // Nothing is shown yet: the window shows nothing and takes no clicks.
    ApplyShape({});
    // The shape belongs to one native window; one made anew gets it again once it is shown.
    watcher_ = std::make_unique<TShowWatcher>(w_, [this] { FollowNativeWindow(); });
    if (X11Shape::Available()) return X11Shape::WindowDepth(w_) == 32;
    // Elsewhere the platform does not tell what it made; the request is what we know.
    return w_->windowHandle() && w_->windowHandle()->requestedFormat().hasAlpha();
  }

  void SetStayOnTop(bool on) override {
    setLiveFlags(w_, w_->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    if (on && w_->isVisible()) {
      w_->raise();
      // The dialogs and questions that are open stay above it.
      WindowManager::RaiseTransientsOf(w_);
    }
    if (shapeSet_) ApplyShape(shape_);
  }

  bool Present(const TLayeredFrame &frame) override {
    const QRect bounds = frame.ClippedBounds();
    const QRect changed = frame.ClippedChanged();
    // The picture is kept for later paints; the changed rows matter for this frame only.
    frame_ = TLayeredFrame{frame.Bits, frame.Width, frame.Height, frame.Stride, frame.Bounds, frame.Origin,
                           frame.Changed, std::nullopt};
    // Painted straight from the caller's memory (a read-only image does not copy).
    if (!native_)
      image_ = QImage(reinterpret_cast<const uchar *>(frame.Bits), frame.Width, frame.Height,
                      qsizetype(frame.RowPixels()) * 4, QImage::Format_ARGB32_Premultiplied);
    // What changed, what the last picture covered and this one does not, and what this one covers
    // and the last did not (the window shows nothing there yet, whatever the picture held before).
    QRegion dirty = QRegion(shown_) ^ QRegion(bounds);
    dirty += ChangedRegion(frame, changed);
    shown_ = bounds;
    // The shape first: the window shows nothing outside it, so the pixels it takes in must be
    // inside before they are put (a put outside is lost), and those it gives up go with it.
    UpdateShape(changed, frame.ChangedRows ? &*frame.ChangedRows : nullptr);
    if (w_->isVisible() && !dirty.isEmpty()) {
      if (native_)
        PaintNative(dirty);
      else
        w_->repaint(dirty);
    }
    return true;
  }

  bool IsForeground() override { return QApplication::activeWindow() != nullptr; }

 private:
  // The window's shape (its input and bounding region: the visible pixels) from the picture shown:
  // the rows in `changed` scanned again, applied when it differs from what the window has. It
  // follows every picture, also while a button is held: without a compositing manager the window
  // shows nothing outside it.
  void UpdateShape(const QRect &changed, const TRowSpans *changedRows) {
    if (!X11Shape::Available()) return;
    const QRect bounds = frame_.ClippedBounds();
    rows_.Update(frame_.Bits, frame_.RowPixels(), frame_.Origin, bounds, changed, changedRows);
    std::vector<QRect> runs = rows_.Rects();
    if (runs.size() > kMaxShapeRects) runs.assign(1, bounds);
    const bool sameWindow = shapeSet_ && shapedWindow_ == X11Shape::NativeWindowId(w_);
    if (sameWindow && runs == shape_) return;
    // On the window that had the last shape, the picture put next covers what the change exposes
    // (the pixels it takes in have changed); a window new to the shape gets its exposures painted.
    ApplyShape(std::move(runs), sameWindow ? ownExposures_.get() : nullptr);
  }

  void ApplyShape(std::vector<QRect> runs, TOwnExposures *own = nullptr) {
    shape_ = std::move(runs);
    shapeSet_ = X11Shape::SetShape(w_, shape_, own);
    shapedWindow_ = shapeSet_ ? X11Shape::NativeWindowId(w_) : 0;
  }

  // A compositing manager started or stopped. The window keeps its shape either way (cut to its
  // visible pixels, the server has no transparent pixel to show black while the news reaches us)
  // and shows its picture again in the colours the new state needs.
  void CompositorChanged(bool running) {
    unblended_ = !running;
    if (native_ && w_->isVisible()) PaintNative(QRegion(shown_));
  }

  // What a native window needs besides its picture: the compositor hint and, when it is painted
  // from our memory, no background. Where the window is exposed (a shape that grows, a window
  // over it that goes away) the server then paints nothing, and what it showed stays until the
  // picture is put there: with a background the server would clear the tool's pixels first (past a
  // few rectangles, all of them inside the bounding box of what was exposed) and show them black
  // without a compositing manager, transparent with one, until the repaint.
  void ConfigureNativeWindow() {
    X11Shape::SetBypassCompositor(w_);
    if (native_) X11Compositor::SetNoBackground(w_);
    configuredWindow_ = X11Shape::NativeWindowId(w_);
  }

  // A native window that the platform made in place of the shaped one takes every click until it
  // has the shape (and it lacks the compositor hint and the background as well).
  void FollowNativeWindow() {
    const uintptr_t now = X11Shape::NativeWindowId(w_);
    if (now == 0) return;
    if (now != configuredWindow_) ConfigureNativeWindow();
    if (now != shapedWindow_) ApplyShape(shape_);
  }

  // Puts the picture's part of `region` into the native window (the rest lies outside the window's
  // shape: nothing there is shown).
  void PaintNative(const QRegion &region) {
    if (X11Shape::NativeWindowId(w_) != configuredWindow_) ConfigureNativeWindow();
    const QRegion picture = frame_.Bits ? region & shown_ & frame_.BufferRect() : QRegion();
    for (const QRect &r : picture) PutPicture(r);
    X11Picture::Flush();
  }

  // Puts one rectangle of the picture: straight from the caller's memory, or, while nothing blends
  // the window, in the colours the server is to show (through a buffer, a strip at a time).
  void PutPicture(const QRect &r) {
    if (!unblended_) return X11Picture::Put(w_, frame_.Bits, frame_.RowPixels(), frame_.Origin, r);
    const int rows = std::max(1, kStripPixels / r.width());
    for (int y = r.top(); y <= r.bottom(); y += rows) {
      const QRect strip(r.left(), y, r.width(), std::min(rows, r.bottom() + 1 - y));
      const size_t need = size_t(strip.width()) * size_t(strip.height());
      if (strip_.size() < need) strip_.resize(need);
      X11Compositor::UnblendRect(frame_.Bits, frame_.RowPixels(), frame_.Width, frame_.Height,
                                 strip.translated(-frame_.Origin), strip_.data());
      X11Picture::Put(w_, strip_.data(), strip.width(), strip.topLeft(), strip);
    }
  }

  void Paint(QPainter &p, const QRegion &region) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : region) {
      p.fillRect(r, Qt::transparent);
      const QRect src = r & shown_ & frame_.BufferRect();
      if (!src.isEmpty() && !image_.isNull())
        p.drawImage(src.topLeft(), image_, src.translated(-frame_.Origin));
    }
  }

  TForm &form_;
  QWidget *w_;
  bool native_ = false;  // painted from our memory into the X window
  TLayeredFrame frame_;  // the picture shown (without its changed rows)
  QImage image_;         // ... for toolkit painting
  QRect shown_;
  TShapeRows rows_;
  std::vector<QRect> shape_;
  bool shapeSet_ = false;
  uintptr_t shapedWindow_ = 0;      // the native window that has shape_
  uintptr_t configuredWindow_ = 0;  // the native window that has hint and background
  std::unique_ptr<TShowWatcher> watcher_;
  std::unique_ptr<TCompositorWatch> compositor_;
  std::unique_ptr<TOwnExposures> ownExposures_;  // painted from our memory: what our shapes expose
  bool unblended_ = false;        // no compositing manager: the server shows the colour bits as they are
  std::vector<uint32_t> strip_;   // the picture in those colours, a strip at a time
};

}  // namespace

bool TLayeredFrame::Valid() const {
  return Bits && Width > 0 && Height > 0 && Width <= kMaxSide && Height <= kMaxSide &&
         RowPixels() >= Width && RowPixels() <= kMaxSide;
}

QRect TLayeredFrame::ClippedBounds() const {
  if (Width <= 0 || Height <= 0) return QRect();
  return Bounds.normalized().intersected(BufferRect());
}

QRect TLayeredFrame::ClippedChanged() const {
  const QRect bounds = ClippedBounds();
  return Changed ? Changed->normalized().intersected(bounds) : bounds;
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
  s.changed = frame.ClippedChanged();
  if (!s.bounds.isEmpty()) {
    s.shownSize = QSize(s.bounds.right() + 1, s.bounds.bottom() + 1);
    s.pixels = QImage(s.bounds.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < s.bounds.height(); ++y) {
      const uint32_t *src = frame.Bits +
                            size_t(s.bounds.top() - frame.Origin.y() + y) * size_t(frame.RowPixels()) +
                            size_t(s.bounds.left() - frame.Origin.x());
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
