#pragma once
// Pixel regions of a picture and the X11 calls that make a window's transparent pixels
// click-through (input shape only: drawing is left alone).

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/RowSpans.h"

class QWidget;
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
// The id of the native window the widget has now (0 when it has none). Every call below goes to
// this window.
uintptr_t NativeWindowId(QWidget *widget);
// Sets the input region of the widget's native window to `rects` (window coordinates); an empty
// list makes the whole window click-through. False when not on X11, the window has no native
// handle yet, or the server refused.
bool SetInputShape(QWidget *widget, const std::vector<QRect> &rects);
// The input region as the server has it now (for tests); empty when unavailable.
std::vector<QRect> InputShape(QWidget *widget);
// Colour depth of the widget's native window (32 when it has an alpha channel); 0 when unknown.
int WindowDepth(QWidget *widget);
// Asks compositors not to unredirect the window (it covers the desktop like a full-screen one).
void SetBypassCompositor(QWidget *widget);
// A compositing manager runs on the default screen.
bool CompositorRunning();
}  // namespace X11Shape
