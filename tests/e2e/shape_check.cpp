// Compares a window's input and bounding regions with its visible pixels, for the real-window
// tests:
//   shape_check WINDOW_ID
// reads the window's picture from the X server (a 32-bit window: alpha in the high byte; the
// server keeps it only while a compositing manager runs) and its shapes, and prints "same N" (N
// rectangles) when both regions are exactly the set of pixels with alpha > 0, or "differs" with the
// region that does and the first few rows where they part. Exit status 0 when the same, 1 when
// they differ, 2 on errors.
#include <QCoreApplication>
#include <QRegion>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gui/X11Shape.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shape_check WINDOW_ID\n");
    return 2;
  }
  const xcb_window_t win = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
  if (!g) {
    std::fprintf(stderr, "no window %s\n", argv[1]);
    return 2;
  }
  const int w = g->width, h = g->height, depth = g->depth;
  free(g);
  if (depth != 32) {
    std::fprintf(stderr, "the window has depth %d, not 32\n", depth);
    return 2;
  }
  // The picture, a band of rows at a time (one request must stay below the server's limit).
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; y += 64) {
    const int rows = std::min(64, h - y);
    xcb_get_image_reply_t *img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, 0, int16_t(y), uint16_t(w), uint16_t(rows), ~0u),
        nullptr);
    if (!img || xcb_get_image_data_length(img) < w * rows * 4) {
      std::fprintf(stderr, "cannot read the window's picture\n");
      return 2;
    }
    std::copy_n(reinterpret_cast<const uint32_t *>(xcb_get_image_data(img)), size_t(w) * size_t(rows),
                px.begin() + ptrdiff_t(size_t(y) * size_t(w)));
    free(img);
  }
  QRegion visible;
  for (const QRect &r : OpaqueRuns(px.data(), w, QRect(0, 0, w, h))) visible += r;

  // One of the window's shapes as a region; false when it cannot be read.
  auto shapeOf = [&](xcb_shape_kind_t kind, QRegion &region, int &count) {
    xcb_shape_get_rectangles_reply_t *s =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, win, kind), nullptr);
    if (!s) return false;
    const xcb_rectangle_t *rs = xcb_shape_get_rectangles_rectangles(s);
    count = xcb_shape_get_rectangles_rectangles_length(s);
    for (int i = 0; i < count; ++i) region += QRect(rs[i].x, rs[i].y, rs[i].width, rs[i].height);
    free(s);
    return true;
  };
  QRegion input, bounding;
  int n = 0, boundingCount = 0;
  if (!shapeOf(XCB_SHAPE_SK_INPUT, input, n) || !shapeOf(XCB_SHAPE_SK_BOUNDING, bounding, boundingCount)) {
    std::fprintf(stderr, "cannot read the window's shapes\n");
    return 2;
  }
  xcb_disconnect(c);

  if (input == visible && bounding == visible) {
    std::printf("same %d\n", n);
    return 0;
  }
  const bool inputDiffers = input != visible;
  const QRegion &shape = inputDiffers ? input : bounding;
  std::printf("differs: %d %s rectangles, %d visible\n", int(shape.rectCount()),
              inputDiffers ? "input" : "bounding", int(visible.rectCount()));
  int shown = 0;
  for (const QRect &r : shape.xored(visible)) {
    std::printf("  %d,%d %dx%d\n", r.x(), r.y(), r.width(), r.height());
    if (++shown == 8) break;
  }
  return 1;
}
