#pragma once
// The layered desktop window: a frameless, translucent, tool-style form (kept out of task bars and
// pagers) that covers the virtual desktop and shows a premultiplied ARGB picture with per-pixel
// alpha.
//
// - UpdateLayered shows the picture from the window's top-left corner up to the right and bottom
//   edge of the frame's Bounds; pixels outside Bounds are taken as transparent. The caller's
//   buffer may hold only part of the window (Origin), and the frame tells which part of the
//   picture changed since the last one (Changed): only that and the area the previous picture
//   covered and this one does not are painted, once, whatever the desktop's size.
// - The picture is painted from the caller's memory without a copy: the buffer must stay valid,
//   unchanged in size and holding the picture shown until the next UpdateLayered or until the
//   window is gone (the window may repaint from it when it is uncovered, and reads it for its input
//   region).
// - Clicks on fully transparent pixels reach the window below: on X11 the window is cut to the
//   pixels with alpha > 0 inside Bounds (its input and its bounding region: a picture with none
//   lets every click through and shows nothing; the window never falls back to the whole of
//   itself). The region is brought up to date with each picture, before it is put, by scanning the
//   rows that changed. It follows the native window: when the platform makes a new one (a show
//   after a stay-on-top change does), it gets the region as soon as it is shown.
// - On X11 the picture goes straight from the caller's memory to the window (no desktop-sized
//   backing store in this process); elsewhere it is painted through the toolkit. While no
//   compositing manager runs on the window's screen, the server shows the window's colour bits as
//   they are: each visible pixel then goes out opaque in its own colour (nothing is blended, but
//   the desktop shows around the tool); the window follows a compositing manager that starts or
//   stops.
// - Stay-on-top can be switched at any time without hiding the window; setting the value it
//   already has does nothing. Switched on, the window is raised, and the program's dialogs and
//   questions that are open with it (its transient windows) are raised above it again.
// - The window follows the desktop: when monitors are added, removed or resized it is set to the
//   new virtual desktop and OnDesktopChanged runs.
//
// Everything the window system does goes through a presenter (the Qt one, or TRecordingPresenter
// in tests, which keeps copies of what was shown).

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/RowSpans.h"

class QWidget;
class TForm;

// A picture to show: premultiplied ARGB pixels (alpha in the high byte), `Stride` pixels per row,
// holding the window's pixels from Origin on.
struct TLayeredFrame {
  const uint32_t *Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // pixels per row; 0 means Width
  QRect Bounds;    // the part that holds the picture (the tool's bounds), in window pixels
  QPoint Origin;   // the window pixel that Bits starts with
  // The part of Bounds whose pixels may differ from what the last frame showed there (pixels the
  // last frame did not cover count as transparent); none given means all of Bounds.
  std::optional<QRect> Changed;
  // The same row by row, when given (inside Changed): in each row only the columns of its run
  // [x1, x2) may differ.
  std::optional<TRowSpans> ChangedRows;

  int RowPixels() const { return Stride > 0 ? Stride : Width; }
  // Bits, sizes and stride make sense (Bounds may be empty).
  bool Valid() const;
  // The window pixels the buffer holds.
  QRect BufferRect() const { return QRect(Origin, QSize(Width, Height)); }
  // Bounds clipped to the buffer.
  QRect ClippedBounds() const;
  // Changed clipped to ClippedBounds.
  QRect ClippedChanged() const;
};

class TLayeredPresenter {
 public:
  virtual ~TLayeredPresenter() = default;
  // Gives the window the layered style (frameless, translucent, tool window, stay-on-top as set)
  // and creates it; false when the window cannot have per-pixel alpha.
  virtual bool SetLayered(bool stayOnTop) = 0;
  virtual void SetStayOnTop(bool on) = 0;
  // Shows the frame; false when it cannot be shown (the old picture stays).
  virtual bool Present(const TLayeredFrame &frame) = 0;
  // Our window or one of our dialogs is the active window.
  virtual bool IsForeground() = 0;
};

// Makes the presenter of a layered window (the Qt one unless replaced).
using TPresenterFactory = std::function<std::unique_ptr<TLayeredPresenter>(TForm &form)>;
// Replaces the factory; returns the previous one. An empty factory restores the Qt one.
TPresenterFactory SetPresenterFactory(TPresenterFactory factory);
// The Qt presenter for a form's window.
std::unique_ptr<TLayeredPresenter> MakeQtPresenter(TForm &form);

class TLayeredWindow {
 public:
  // Attaches to `form`, whose window becomes the layered window (nothing changes until
  // MakeLayered).
  explicit TLayeredWindow(TForm &form);
  ~TLayeredWindow();
  TLayeredWindow(const TLayeredWindow &) = delete;
  TLayeredWindow &operator=(const TLayeredWindow &) = delete;

  // Applies the layered tool-window style; false when per-pixel alpha is not available (the
  // caller reports "Error in setting transparency" and goes on: the window still works).
  bool MakeLayered();
  // MakeLayered ran and the window has per-pixel alpha.
  bool Layered() const { return layered_; }
  // Sets the form to the virtual desktop: width, height, left and top.
  void CoverDesktop();
  bool FollowDesktop = true;  // re-cover the desktop when the monitors change
  std::function<void()> OnDesktopChanged;

  bool StayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool on);

  // Shows `frame` (see the rules above); false when the frame is invalid or was not shown.
  bool UpdateLayered(const TLayeredFrame &frame);
  bool IsForeground();

  TLayeredPresenter &Presenter() { return *presenter_; }
  TForm &Form() { return form_; }

 private:
  TForm &form_;
  std::unique_ptr<TLayeredPresenter> presenter_;
  bool styled_ = false;   // MakeLayered ran
  bool layered_ = false;  // ... and per-pixel alpha is available
  bool stayOnTop_ = false;
  class TMonitorService *monitorService_ = nullptr;
  int monitorSubscription_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A presenter for tests: records every call and keeps a copy of each picture's Bounds.
class TRecordingPresenter : public TLayeredPresenter {
 public:
  struct Shown {
    QRect bounds;      // the frame's clipped Bounds
    QSize shownSize;   // (Bounds.right + 1, Bounds.bottom + 1): what the window shows
    QImage pixels;     // copy of the Bounds part (ARGB32 premultiplied)
    QRect changed;     // the frame's clipped Changed
  };
  bool layeredResult = true;
  int layeredCalls = 0;
  bool foreground = true;
  bool presentResult = true;
  std::vector<bool> stayOnTop;  // every SetStayOnTop / SetLayered value, in order
  std::vector<Shown> shown;

  bool SetLayered(bool onTop) override {
    ++layeredCalls;
    stayOnTop.push_back(onTop);
    return layeredResult;
  }
  void SetStayOnTop(bool on) override { stayOnTop.push_back(on); }
  bool Present(const TLayeredFrame &frame) override;
  bool IsForeground() override { return foreground; }
};

// Makes every layered window created during the guard's lifetime use a TRecordingPresenter.
class TRecordingPresenterGuard {
 public:
  TRecordingPresenterGuard();
  ~TRecordingPresenterGuard();
  TRecordingPresenterGuard(const TRecordingPresenterGuard &) = delete;
  TRecordingPresenterGuard &operator=(const TRecordingPresenterGuard &) = delete;
  // The presenters made so far (owned by their windows), in order.
  std::vector<TRecordingPresenter *> made;
  TRecordingPresenter *Last() const { return made.empty() ? nullptr : made.back(); }

 private:
  TPresenterFactory previous_;
};
