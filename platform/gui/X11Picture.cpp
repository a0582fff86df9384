/*
 * Sends 32-bit pixels to a widget's native window with raw xcb requests, after a check that server
 * and window take them unconverted. Usable has to be asked first, because Put tests neither depth
 * nor byte order. Each call fetches the connection and window id anew, so a replaced native window
 * is picked up. Put and Clear do not flush; Flush ends a picture. Put keeps its copy buffer and
 * graphics context in statics between calls.
 */
#include "platform/gui/X11Picture.h"

#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gui/X11Shape.h"

namespace X11Picture {
namespace {

xcb_connection_t *connection() { return X11Shape::Connection(); }

// The first entry of depth 32 decides. Padding to 32 bits adds nothing to rows of 32-bit pixels,
// so the data length Put sends (width * 4 * rows) is exact.
bool standardPixmapFormat(const xcb_setup_t *setup) {
  xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup);
  for (; f.rem; xcb_format_next(&f))
    if (f.data->depth == 32) return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  return false;
}

// The colour masks alone are not enough: a visual of depth 24 can have the same three, and only
// depth 32 leaves the high byte for alpha.
bool argbVisual(const xcb_setup_t *setup, xcb_visualid_t id) {
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == id)
          return d.data->depth == 32 && v.data->red_mask == 0xFF0000u &&
                 v.data->green_mask == 0xFF00u && v.data->blue_mask == 0xFFu;
  return false;
}

}  // namespace

bool Usable(QWidget *widget) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win) return false;
  const xcb_setup_t *setup = xcb_get_setup(c);
  // True when both sides are little-endian or neither is; Put never swaps bytes.
  const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                        (std::endian::native == std::endian::little);
  if (!ourOrder || !standardPixmapFormat(setup)) return false;
  xcb_get_window_attributes_reply_t *a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
  if (!a) return false;
  const xcb_visualid_t visual = a->visual;
  free(a);
  return argbVisual(setup, visual);
}

void SetTransparentBackground(QWidget *widget) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win) return;
  const uint32_t pixel = 0;  // alpha 0
  // Pixels already in the window stay as they are; only later clears and exposures use the new
  // background.
  xcb_change_window_attributes(c, win, XCB_CW_BACK_PIXEL, &pixel);
  xcb_flush(c);
}

void Put(QWidget *widget, const uint32_t *bits, int stride, QPoint origin, const QRect &area) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win || !bits || area.isEmpty()) return;
  // One request carries at most 1 MB (and less than the server's limit, in 4-byte units), and
  // rows that are not whole rows of the caller's memory go through a copy of that size at most.
  const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(c)) * 4 - 64, 1u << 20);
  const size_t rowBytes = size_t(area.width()) * 4;
  // With the 1 MB limit, a row of 1920 pixels takes 7680 bytes, so 136 rows fit; an area 1080 rows
  // high goes out as seven requests of 136 rows and one of 128.
  const int rowsPerRequest = int(std::max<size_t>(1, limit / rowBytes));
  // As the area lies inside the picture, equal widths mean its rows follow each other in memory
  // without gaps.
  const bool wholeRows = area.width() == stride;
  static std::vector<uint32_t> copy;
  // One graphics context serves every window of depth 32 on the connection (it outlives the window
  // it was made for).
  static xcb_connection_t *gcConnection = nullptr;
  static xcb_gcontext_t gc = 0;
  if (gcConnection != c) {
    gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, nullptr);
    gcConnection = c;
  }
  for (int y = area.top(); y <= area.bottom(); y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, area.bottom() + 1 - y);
    // With origin (10, 20), stride 100, left 15 and y 22 this is pixel 2 * 100 + 5 = 205.
    const uint32_t *first = bits + size_t(y - origin.y()) * size_t(stride) + size_t(area.left() - origin.x());
    const uint8_t *data = reinterpret_cast<const uint8_t *>(first);
    if (!wholeRows) {
      // Grown only: a resize would clear what it adds at every picture.
      if (copy.size() < size_t(rows) * size_t(area.width())) copy.resize(size_t(rows) * size_t(area.width()));
      for (int r = 0; r < rows; ++r)
        std::memcpy(copy.data() + size_t(r) * size_t(area.width()), first + size_t(r) * size_t(stride), rowBytes);
      data = reinterpret_cast<const uint8_t *>(copy.data());
    }
    // xcb is done with the data when this returns, so the next strip may overwrite the copy.
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, uint16_t(area.width()), uint16_t(rows),
                  int16_t(area.left()), int16_t(y), 0, 32, uint32_t(rowBytes * size_t(rows)), data);
  }
}

void Clear(QWidget *widget, const QRegion &region) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win || region.isEmpty()) return;
  for (const QRect &r : region)
    xcb_clear_area(c, 0, win, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
}

void Flush() {
  if (xcb_connection_t *c = connection()) xcb_flush(c);
}

}  // namespace X11Picture
