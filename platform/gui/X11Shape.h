#pragma once
// Pixel regions of a picture and the X11 calls that cut a window to its visible pixels: its input
// shape (the transparent pixels are click-through) and its bounding shape (they are not drawn
// either, which a window needs where no compositing manager blends it).

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/RowSpans.h"

class QWidget;
class TOwnExposures;
struct xcb_connection_t;

// The pixels with alpha > 0 (high byte of premultiplied ARGB) inside `area` of a buffer, as
// rectangles in y-x banded order: each band is a run of rows with the same runs, one rectangle
// per run. `stride` is pixels per row. `area` must lie inside the buffer.
std::vector<QRect> OpaqueRuns(const uint32_t *bits, int stride, const QRect &area);

// The same region kept row by row, so that a new picture needs scanning only in the rows that
// changed.
class TShapeRows {
 public:
  // Brings the region up to a picture whose `bits` hold the window's pixels from `origin` on
  // (`stride` pixels per row): the pixels with alpha > 0 of `area` (window pixels, inside what
  // the bits hold). The rows of `area` outside `changed` keep the runs they had when the last
  // update covered them with the same columns; all others are scanned. No `changed` scans every
  // row. With `changedRows` (window pixels, inside `changed`) a kept row of `changed` is scanned
  // again only in its runs [x1, x2) and the runs of visible pixels that touch them, the rest of
  // the row kept.
  void Update(const uint32_t *bits, int stride, QPoint origin, const QRect &area,
              const std::optional<QRect> &changed, const TRowSpans *changedRows = nullptr);
  // The region as OpaqueRuns gives it.
  std::vector<QRect> Rects() const;

 private:
  using TRuns = std::vector<std::pair<int, int>>;  // [first, last] columns
  QRect area_;
  std::vector<TRuns> rows_;  // one per row of area_
};

namespace X11Shape {
// The application's connection to the X server; null when it does not run on X11.
xcb_connection_t *Connection();
// The application runs on X11 (xcb platform with a connection).
bool Available();
// The atom of `name` on connection `c` (interned when missing); 0 when the server does not answer.
uint32_t Atom(xcb_connection_t *c, const char *name);
// The id of the native window the widget has now (0 when it has none). Every call below goes to
// this window.
uintptr_t NativeWindowId(QWidget *widget);
// Sets the input and the bounding region of the widget's native window to `rects` (window
// coordinates, in y-x banded order): clicks outside them reach the windows below, and the window
// shows nothing outside them. An empty list makes the whole window click-through and shows none of
// it. False when not on X11 or the window has no native handle yet. With `own`, the exposures the
// change causes are counted as the caller's (see TOwnExposures).
bool SetShape(QWidget *widget, const std::vector<QRect> &rects, TOwnExposures *own = nullptr);
// The input region as the server has it now (for tests); empty when unavailable.
std::vector<QRect> InputShape(QWidget *widget);
// Colour depth of the widget's native window (32 when it has an alpha channel); 0 when unknown.
int WindowDepth(QWidget *widget);
// Asks compositors not to unredirect the window (it covers the desktop like a full-screen one).
void SetBypassCompositor(QWidget *widget);
}  // namespace X11Shape

// The exposures of a widget's native window that its own shape changes cause, kept from the
// toolkit: a shape that grows exposes the pixels it takes in (past a few rectangles, the whole
// bounding box of them), and a caller that puts its picture there right after the change has
// nothing left to repaint, provided the window has no background (nothing was cleared). Other
// exposures, and any while the toolkit does not yet take the window as exposed, go through.
class TOwnExposures {
 public:
  explicit TOwnExposures(QWidget *widget);
  ~TOwnExposures();
  TOwnExposures(const TOwnExposures &) = delete;
  TOwnExposures &operator=(const TOwnExposures &) = delete;
  // The shape request with this sequence number was the caller's.
  void Caused(uint32_t sequence);

 private:
  class TFilter;
  std::unique_ptr<TFilter> filter_;
};
