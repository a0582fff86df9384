#include "platform/gui/X11Shape.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QWidget>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using TRuns = std::vector<std::pair<int, int>>;

// The first x in [x, end) whose alpha is 0 (`zero` true) or not 0 (`zero` false); `end` if none.
int NextWhere(const uint32_t *line, int x, int end, bool zero) {
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), none = _mm_setzero_si128();
  // One bit per pixel, set where the alpha is 0: sixteen pixels at a time, then four.
  auto zeros4 = [&](int at) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + at));
    return _mm_cmpeq_epi32(_mm_and_si128(px, alpha), none);
  };
  for (; x + 16 <= end; x += 16) {
    const __m128i a = _mm_packs_epi32(zeros4(x), zeros4(x + 4));
    const __m128i b = _mm_packs_epi32(zeros4(x + 8), zeros4(x + 12));
    const unsigned z = unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
    const unsigned hit = zero ? z : ~z & 0xFFFFu;
    if (hit) return x + __builtin_ctz(hit);
  }
  for (; x + 4 <= end; x += 4) {
    const int z = _mm_movemask_ps(_mm_castsi128_ps(zeros4(x)));
    const int hit = zero ? z : ~z & 0xF;
    if (hit) return x + __builtin_ctz(unsigned(hit));
  }
#endif
  for (; x < end; ++x)
    if (((line[x] >> 24) == 0) == zero) return x;
  return end;
}

// The runs of visible pixels of columns [left, right] of one row, moved by `shift`.
void RowRuns(const uint32_t *line, int left, int right, int shift, TRuns &out) {
  out.clear();
  const int end = right + 1;
  for (int x = left; x < end;) {
    x = NextWhere(line, x, end, false);
    if (x >= end) break;
    const int start = x;
    x = NextWhere(line, x, end, true);
    out.emplace_back(start + shift, x - 1 + shift);
  }
}

// Row `row` (the runs of columns [left, right] as they were) brought up to a picture in which only
// the columns [c1, c2] changed: those and the runs touching them are scanned again, so that the
// runs stay the longest ones (a pixel next to a rescanned part was transparent and still is).
void RescanPart(const uint32_t *line, int left, int right, int shift, int c1, int c2, TRuns &row) {
  c1 = std::max(c1, left + shift);
  c2 = std::min(c2, right + shift);
  if (c1 > c2) return;
  auto first = std::lower_bound(row.begin(), row.end(), c1 - 1,
                                [](const std::pair<int, int> &r, int x) { return r.second < x; });
  auto last = first;
  while (last != row.end() && last->first <= c2 + 1) ++last;
  if (first != last) {
    c1 = std::min(c1, first->first);
    c2 = std::max(c2, std::prev(last)->second);
  }
  TRuns fresh;
  RowRuns(line, c1 - shift, c2 - shift, shift, fresh);
  const auto at = row.erase(first, last);
  row.insert(at, fresh.begin(), fresh.end());
}

// Rows of runs (row `top` first) as banded rectangles.
template <typename RowAt>
std::vector<QRect> Bands(int top, int count, RowAt rowAt) {
  std::vector<QRect> out;
  int bandTop = top;
  for (int i = 1; i <= count; ++i) {
    if (i < count && rowAt(i) == rowAt(i - 1)) continue;  // the band grows by this row
    for (const auto &r : rowAt(i - 1)) out.emplace_back(QPoint(r.first, bandTop), QPoint(r.second, top + i - 1));
    bandTop = top + i;
  }
  return out;
}

}  // namespace

std::vector<QRect> OpaqueRuns(const uint32_t *bits, int stride, const QRect &area) {
  if (!bits || area.isEmpty() || stride <= 0) return {};
  std::vector<TRuns> rows(size_t(area.height()));
  for (int i = 0; i < area.height(); ++i)
    RowRuns(bits + size_t(area.top() + i) * size_t(stride), area.left(), area.right(), 0, rows[size_t(i)]);
  return Bands(area.top(), area.height(), [&](int i) -> const TRuns & { return rows[size_t(i)]; });
}

void TShapeRows::Update(const uint32_t *bits, int stride, QPoint origin, const QRect &area,
                        const std::optional<QRect> &changed, const TRowSpans *changedRows) {
  if (!bits || stride <= 0 || area.isEmpty()) {
    area_ = QRect();
    rows_.clear();
    return;
  }
  const bool sameColumns = area.left() == area_.left() && area.right() == area_.right();
  auto scan = [&](int y, TRuns &row) {
    // The row's part of the buffer, in buffer columns; the runs in window columns.
    const uint32_t *line = bits + size_t(y - origin.y()) * size_t(stride);
    RowRuns(line, area.left() - origin.x(), area.right() - origin.x(), origin.x(), row);
  };
  // A row is scanned again when it is new to the area or the columns changed, or when it lies in
  // the changed rectangle (an empty one changes nothing).
  auto keeps = [&](int y) {
    return changed && sameColumns && y >= area_.top() && y <= area_.bottom() &&
           (changed->isEmpty() || y < changed->top() || y > changed->bottom());
  };
  // A changed row that was in the area with the same columns, when the change is given row by
  // row: only its changed run is scanned again.
  auto partly = [&](int y) {
    return changedRows && changed && sameColumns && y >= area_.top() && y <= area_.bottom();
  };
  auto rescan = [&](int y, TRuns &row) {
    const uint32_t *line = bits + size_t(y - origin.y()) * size_t(stride);
    for (const auto &[x1, x2] : changedRows->Runs(y))
      RescanPart(line, area.left() - origin.x(), area.right() - origin.x(), origin.x(), x1, x2 - 1, row);
  };
  if (sameColumns && area.top() == area_.top() && area.height() == area_.height()) {
    // The same rows: rescan the changed ones in place.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (keeps(y)) continue;
      TRuns &row = rows_[size_t(y - area.top())];
      if (partly(y))
        rescan(y, row);
      else
        scan(y, row);
    }
    return;
  }
  std::vector<TRuns> rows(size_t(area.height()));
  for (int y = area.top(); y <= area.bottom(); ++y) {
    TRuns &row = rows[size_t(y - area.top())];
    if (keeps(y)) {
      row.swap(rows_[size_t(y - area_.top())]);
    } else if (partly(y)) {
      row.swap(rows_[size_t(y - area_.top())]);
      rescan(y, row);
    } else {
      scan(y, row);
    }
  }
  area_ = area;
  rows_.swap(rows);
}

std::vector<QRect> TShapeRows::Rects() const {
  return Bands(area_.top(), area_.height(), [&](int i) -> const TRuns & { return rows_[size_t(i)]; });
}

namespace X11Shape {

xcb_connection_t *Connection() {
  if (!qGuiApp) return nullptr;
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_connection_t *connection() { return Connection(); }

bool nativeWindow(QWidget *widget, xcb_window_t &win) {
  win = xcb_window_t(NativeWindowId(widget));
  return win != 0;
}

int16_t clamp16(int v) {
  return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                            int(std::numeric_limits<int16_t>::max())));
}
uint16_t clampU16(int v) { return uint16_t(std::clamp(v, 0, 65535)); }

}  // namespace

bool Available() { return connection() != nullptr; }

uint32_t Atom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  if (!r) return XCB_ATOM_NONE;
  const xcb_atom_t a = r->atom;
  free(r);
  return a;
}

uintptr_t NativeWindowId(QWidget *widget) {
  if (!widget || !widget->testAttribute(Qt::WA_WState_Created)) return 0;
  // The widget's own id is the one it was created with: the platform may replace the native
  // window later (a show after a stay-on-top change makes a new one) without telling the widget.
  // The window handle always answers the id of the window that is there now (it is asked only
  // while it has a platform window, so that asking never creates one).
  const QWindow *window = widget->windowHandle();
  return window && window->handle() ? uintptr_t(window->winId()) : 0;
}

bool SetShape(QWidget *widget, const std::vector<QRect> &rects, TOwnExposures *own) {
  xcb_connection_t *c = connection();
  xcb_window_t win;
  if (!c || !nativeWindow(widget, win)) return false;
  std::vector<xcb_rectangle_t> xr;
  xr.reserve(rects.size());
  for (const QRect &r : rects)
    xr.push_back({clamp16(r.x()), clamp16(r.y()), clampU16(r.width()), clampU16(r.height())});
  // Zero rectangles is a valid, empty region: every click passes through, nothing is shown.
  const xcb_void_cookie_t bounding =
      xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, win,
                           0, 0, uint32_t(xr.size()), xr.data());
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, win, 0, 0,
                       uint32_t(xr.size()), xr.data());
  if (own) own->Caused(bounding.sequence);
  xcb_flush(c);
  return true;
}

std::vector<QRect> InputShape(QWidget *widget) {
  std::vector<QRect> out;
  xcb_connection_t *c = connection();
  xcb_window_t win;
  if (!c || !nativeWindow(widget, win)) return out;
  xcb_shape_get_rectangles_reply_t *r = xcb_shape_get_rectangles_reply(
      c, xcb_shape_get_rectangles(c, win, XCB_SHAPE_SK_INPUT), nullptr);
  if (!r) return out;
  const xcb_rectangle_t *rs = xcb_shape_get_rectangles_rectangles(r);
  const int n = xcb_shape_get_rectangles_rectangles_length(r);
  for (int i = 0; i < n; ++i) out.emplace_back(rs[i].x, rs[i].y, rs[i].width, rs[i].height);
  free(r);
  return out;
}

int WindowDepth(QWidget *widget) {
  xcb_connection_t *c = connection();
  xcb_window_t win;
  if (!c || !nativeWindow(widget, win)) return 0;
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
  if (!g) return 0;
  const int depth = g->depth;
  free(g);
  return depth;
}

void SetBypassCompositor(QWidget *widget) {
  xcb_connection_t *c = connection();
  xcb_window_t win;
  if (!c || !nativeWindow(widget, win)) return;
  const xcb_atom_t a = Atom(c, "_NET_WM_BYPASS_COMPOSITOR");
  if (a == XCB_ATOM_NONE) return;
  const uint32_t value = 2;  // never unredirect this window
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, a, XCB_ATOM_CARDINAL, 32, 1, &value);
  xcb_flush(c);
}

}  // namespace X11Shape

class TOwnExposures::TFilter : public QAbstractNativeEventFilter {
 public:
  explicit TFilter(QWidget *widget) : widget_(widget) {}
  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto *e = static_cast<const xcb_generic_event_t *>(message);
    if ((e->response_type & 0x7F) != XCB_EXPOSE) return false;
    if (reinterpret_cast<const xcb_expose_event_t *>(e)->window != X11Shape::NativeWindowId(widget_)) return false;
    const QWindow *window = widget_->windowHandle();
    if (!window || !window->isExposed()) return false;
    return std::find(caused_.begin(), caused_.end(), e->full_sequence) != caused_.end();
  }
  // The last few: every exposure of one request carries its number, and the toolkit may take
  // several pictures' events at once.
  std::array<uint32_t, 16> caused_{};
  size_t next_ = 0;

 private:
  QWidget *widget_;
};

TOwnExposures::TOwnExposures(QWidget *widget) : filter_(std::make_unique<TFilter>(widget)) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

// The filter leaves the event dispatcher as it is destroyed.
TOwnExposures::~TOwnExposures() = default;

void TOwnExposures::Caused(uint32_t sequence) {
  filter_->caused_[filter_->next_++ % filter_->caused_.size()] = sequence;
}
