#include "platform/gui/X11Picture.h"

#include <QWidget>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// One graphics context serves every window of depth 32 on the connection (it outlives the window
// it was made for).
xcb_gcontext_t graphicsContext(xcb_connection_t *c, xcb_window_t win) {
  static xcb_connection_t *gcConnection = nullptr;
  static xcb_gcontext_t gc = 0;
  if (gcConnection != c) {
    gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, nullptr);
    gcConnection = c;
  }
  return gc;
}

// Pixels through memory shared with the X server (MIT-SHM): the server copies them from there
// into the window, instead of reading them from the socket. Only where the server can reach the
// memory: a local connection (a Unix socket, over which the segment goes as a file descriptor)
// to a server that offers the extension at version 1.2 and takes the segment; elsewhere (a
// remote display, a server without it or one that refuses it) the pixels go through the socket.
//
// The segment is two halves used in turn. Pictures are packed into one half; when it is full, or
// a picture was sent, that half is fenced (a request whose reply says the server has done
// everything before it) and the other half is used, once its own fence has come back. So the
// server copies from one half while the next is filled, and nothing is overwritten that the
// server may still read. The segment's size is fixed: memory does not grow with the picture.
class TSharedPixels {
 public:
  static constexpr size_t kHalf = size_t(1) << 20;

  // The connection's segment, made at its first use; false when pixels go through the socket.
  bool Ready(xcb_connection_t *c) {
    if (c != connection_) Start(c);
    return mem_ != nullptr;
  }
  bool InUse() const { return mem_ != nullptr; }

  // Room for `bytes` (at most kHalf) in the half in use; returns its offset in the segment.
  uint32_t Reserve(size_t bytes) {
    if (offset_ + bytes > kHalf) Retire();
    if (fence_[half_]) {
      free(xcb_get_input_focus_reply(connection_, *fence_[half_], nullptr));
      fence_[half_].reset();
    }
    const uint32_t at = uint32_t(size_t(half_) * kHalf + offset_);
    offset_ += bytes;
    return at;
  }
  uint8_t *At(uint32_t offset) const { return mem_ + offset; }
  xcb_shm_seg_t Segment() const { return segment_; }

  // Closes the half in use (when it holds anything) and sends what was asked for; the next
  // picture goes into the other half.
  void Retire() {
    if (offset_ == 0) return;
    fence_[half_] = xcb_get_input_focus(connection_);
    xcb_flush(connection_);
    half_ ^= 1;
    offset_ = 0;
  }

 private:
  void Start(xcb_connection_t *c) {
    Stop();
    connection_ = c;
    if (!Local(c)) return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present) return;
    xcb_shm_query_version_reply_t *v = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool fdPassing = v && (v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 2));
    free(v);
    if (!fdPassing) return;
    const int fd = memfd_create("olvaren-picture", MFD_CLOEXEC);
    if (fd < 0) return;
    void *mem = MAP_FAILED;
    if (ftruncate(fd, off_t(2 * kHalf)) == 0)
      mem = mmap(nullptr, 2 * kHalf, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mem == MAP_FAILED) {
      close(fd);
      return;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    // The request takes the descriptor (and closes it); the server maps the segment read-only.
    xcb_generic_error_t *err = xcb_request_check(c, xcb_shm_attach_fd_checked(c, seg, fd, 1));
    if (err) {
      free(err);
      munmap(mem, 2 * kHalf);
      return;
    }
    segment_ = seg;
    mem_ = static_cast<uint8_t *>(mem);
  }

  void Stop() {
    // A connection that went away took its replies and the server's mapping with it.
    if (mem_) munmap(mem_, 2 * kHalf);
    mem_ = nullptr;
    segment_ = 0;
    fence_[0].reset();
    fence_[1].reset();
    half_ = 0;
    offset_ = 0;
  }

  // The server runs on this machine: the connection is a Unix socket.
  static bool Local(xcb_connection_t *c) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr *>(&addr), &len) == 0 &&
           addr.ss_family == AF_UNIX;
  }

  xcb_connection_t *connection_ = nullptr;
  xcb_shm_seg_t segment_ = 0;
  uint8_t *mem_ = nullptr;
  std::optional<xcb_get_input_focus_cookie_t> fence_[2];
  int half_ = 0;
  size_t offset_ = 0;
};

TSharedPixels &sharedPixels() {
  static TSharedPixels s;
  return s;
}

}  // namespace

bool Usable(QWidget *widget) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win) return false;
  const xcb_setup_t *setup = xcb_get_setup(c);
  const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                        (std::endian::native == std::endian::little);
  if (!ourOrder || !standardPixmapFormat(setup)) return false;
  xcb_get_window_attributes_reply_t *a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
  if (!a) return false;
  const xcb_visualid_t visual = a->visual;
  free(a);
  if (!argbVisual(setup, visual)) return false;
  // The shared segment is made now, before the window is shown, rather than for its first
  // picture: making it waits for the server twice, which is busy then with the mapping.
  sharedPixels().Ready(c);
  return true;
}

void Put(QWidget *widget, const uint32_t *bits, int stride, QPoint origin, const QRect &area) {
  xcb_connection_t *c = connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win || !bits || area.isEmpty()) return;
  const xcb_gcontext_t gc = graphicsContext(c, win);
  const size_t rowBytes = size_t(area.width()) * 4;
  auto firstOfRow = [&](int y) {
    return bits + size_t(y - origin.y()) * size_t(stride) + size_t(area.left() - origin.x());
  };
  TSharedPixels &shm = sharedPixels();
  if (shm.Ready(c)) {
    // In pieces of whole rows that fit one half of the segment.
    const int rowsPerPiece = int(std::max<size_t>(1, TSharedPixels::kHalf / rowBytes));
    for (int y = area.top(); y <= area.bottom(); y += rowsPerPiece) {
      const int rows = std::min(rowsPerPiece, area.bottom() + 1 - y);
      const uint32_t offset = shm.Reserve(rowBytes * size_t(rows));
      uint8_t *to = shm.At(offset);
      for (int r = 0; r < rows; ++r) std::memcpy(to + size_t(r) * rowBytes, firstOfRow(y + r), rowBytes);
      xcb_shm_put_image(c, win, gc, uint16_t(area.width()), uint16_t(rows), 0, 0, uint16_t(area.width()),
                        uint16_t(rows), int16_t(area.left()), int16_t(y), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                        shm.Segment(), offset);
    }
    return;
  }
  // One request carries at most 1 MB (and less than the server's limit, in 4-byte units), and
  // rows that are not whole rows of the caller's memory go through a copy of that size at most.
  const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(c)) * 4 - 64, 1u << 20);
  const int rowsPerRequest = int(std::max<size_t>(1, limit / rowBytes));
  const bool wholeRows = area.width() == stride;
  static std::vector<uint32_t> copy;
  for (int y = area.top(); y <= area.bottom(); y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, area.bottom() + 1 - y);
    const uint32_t *first = firstOfRow(y);
    const uint8_t *data = reinterpret_cast<const uint8_t *>(first);
    if (!wholeRows) {
      // Grown only: a resize would clear what it adds at every picture.
      if (copy.size() < size_t(rows) * size_t(area.width())) copy.resize(size_t(rows) * size_t(area.width()));
      for (int r = 0; r < rows; ++r)
        std::memcpy(copy.data() + size_t(r) * size_t(area.width()), first + size_t(r) * size_t(stride), rowBytes);
      data = reinterpret_cast<const uint8_t *>(copy.data());
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, uint16_t(area.width()), uint16_t(rows),
                  int16_t(area.left()), int16_t(y), 0, 32, uint32_t(rowBytes * size_t(rows)), data);
  }
}

void Flush() {
  xcb_connection_t *c = connection();
  if (!c) return;
  TSharedPixels &shm = sharedPixels();
  if (shm.Ready(c)) shm.Retire();
  xcb_flush(c);
}

bool SharedMemoryInUse() {
  xcb_connection_t *c = connection();
  return c && sharedPixels().Ready(c);
}

}  // namespace X11Picture
