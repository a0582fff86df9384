#include "platform/gui/X11Shape.h"

#include <QGuiApplication>
#include <QWindow>
#include <QWidget>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>

std::vector<QRect> OpaqueRuns(const uint32_t *bits, int stride, const QRect &area) {
  std::vector<QRect> out;
  if (!bits || area.isEmpty() || stride <= 0) return out;
  using Runs = std::vector<std::pair<int, int>>;  // [first, last] columns
  Runs band, row;
  int bandTop = area.top();
  auto flush = [&](int lastRow) {
    for (const auto &r : band) out.emplace_back(QPoint(r.first, bandTop), QPoint(r.second, lastRow));
  };
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const uint32_t *line = bits + size_t(y) * size_t(stride);
    row.clear();
    int x = area.left();
    const int right = area.right();
    while (x <= right) {
      while (x <= right && (line[x] >> 24) == 0) ++x;
      if (x > right) break;
      const int start = x;
      while (x <= right && (line[x] >> 24) != 0) ++x;
      row.emplace_back(start, x - 1);
    }
    if (y == area.top()) {
      band.swap(row);
      continue;
    }
    if (row == band) continue;  // the band grows by this row
    flush(y - 1);
    band.swap(row);
    bandTop = y;
  }
  flush(area.bottom());
  return out;
}

namespace X11Shape {
namespace {

xcb_connection_t *connection() {
  if (!qGuiApp) return nullptr;
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

bool nativeWindow(QWidget *widget, xcb_window_t &win) {
  win = xcb_window_t(NativeWindowId(widget));
  return win != 0;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  if (!r) return XCB_ATOM_NONE;
  const xcb_atom_t a = r->atom;
  free(r);
  return a;
}

int16_t clamp16(int v) {
  return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                            int(std::numeric_limits<int16_t>::max())));
}
uint16_t clampU16(int v) { return uint16_t(std::clamp(v, 0, 65535)); }

}  // namespace

bool Available() { return connection() != nullptr; }

uintptr_t NativeWindowId(QWidget *widget) {
  if (!widget || !widget->testAttribute(Qt::WA_WState_Created)) return 0;
  // The widget's own id is the one it was created with: the platform may replace the native
  // window later (a show after a stay-on-top change makes a new one) without telling the widget.
  // The window handle always answers the id of the window that is there now (it is asked only
  // while it has a platform window, so that asking never creates one).
  const QWindow *window = widget->windowHandle();
  return window && window->handle() ? uintptr_t(window->winId()) : 0;
}

bool SetInputShape(QWidget *widget, const std::vector<QRect> &rects) {
  xcb_connection_t *c = connection();
  xcb_window_t win;
  if (!c || !nativeWindow(widget, win)) return false;
  std::vector<xcb_rectangle_t> xr;
  xr.reserve(rects.size());
  for (const QRect &r : rects)
    xr.push_back({clamp16(r.x()), clamp16(r.y()), clampU16(r.width()), clampU16(r.height())});
  // Zero rectangles is a valid, empty input region: every click passes through.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, win,
                       0, 0, uint32_t(xr.size()), xr.data());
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
  const xcb_atom_t a = atom(c, "_NET_WM_BYPASS_COMPOSITOR");
  if (a == XCB_ATOM_NONE) return;
  const uint32_t value = 2;  // never unredirect this window
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, a, XCB_ATOM_CARDINAL, 32, 1, &value);
  xcb_flush(c);
}

bool CompositorRunning() {
  xcb_connection_t *c = connection();
  if (!c) return false;
  int screen = 0;
  if (const char *d = getenv("DISPLAY")) {
    const char *dot = strrchr(d, '.');
    const char *colon = strrchr(d, ':');
    if (dot && colon && dot > colon) screen = atoi(dot + 1);
  }
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
  const xcb_atom_t a = atom(c, name.constData());
  if (a == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t *r =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
  if (!r) return false;
  const bool owned = r->owner != XCB_NONE;
  free(r);
  return owned;
}

}  // namespace X11Shape
