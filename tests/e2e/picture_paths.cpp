// Puts pictures into a 32-bit window with X11Picture and reads the window back from the X server,
// for tests/e2e/picture_paths.sh:
//   picture_paths
// Prints "path shm" or "path socket" (how the pixels went to the server), then "same N" after N
// pictures whose every pixel read back is the one put, or the first pixel that differs. Exit
// status 0 when all are the same, 1 when one differs, 2 on errors.
//
// The pictures are random (a fixed seed), put as rectangles of many kinds into a picture held at
// an offset from the window with more pixels per row than it shows: single pixels, thin strips,
// the whole window (more than one half of the shared segment), and hundreds of small rectangles
// in one picture (which fill the segment's halves several times). Some pictures are read back at
// once, others only after the next two went out; and three are put while another client holds
// the server, so that a half of the segment overwritten while the server has still to read it
// shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/X11Picture.h"
#include "platform/gui/X11Shape.h"

namespace {

constexpr int kW = 700, kH = 500;

// The window's pixels as the server has them; empty when they cannot be read.
std::vector<uint32_t> readBack(xcb_connection_t *c, xcb_window_t win) {
  std::vector<uint32_t> px(size_t(kW) * kH);
  for (int y = 0; y < kH; y += 64) {
    const int rows = std::min(64, kH - y);
    xcb_get_image_reply_t *img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, 0, int16_t(y), kW, uint16_t(rows), ~0u), nullptr);
    if (!img || xcb_get_image_data_length(img) < kW * rows * 4) {
      free(img);
      return {};
    }
    const auto *src = reinterpret_cast<const uint32_t *>(xcb_get_image_data(img));
    std::copy(src, src + size_t(kW) * size_t(rows), px.begin() + ptrdiff_t(size_t(y) * kW));
    free(img);
  }
  return px;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowFlags(Qt::FramelessWindowHint);
  w.setAttribute(Qt::WA_TranslucentBackground);
  w.setAttribute(Qt::WA_NoSystemBackground);
  w.setGeometry(0, 0, kW, kH);
  w.show();
  QElapsedTimer waited;
  waited.start();
  while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 10000)
    app.processEvents(QEventLoop::AllEvents, 50);
  if (!X11Picture::Usable(&w)) {
    std::fprintf(stderr, "the window takes no 32-bit pictures\n");
    return 2;
  }
  xcb_connection_t *c = X11Shape::Connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(&w));
  std::printf("path %s\n", X11Picture::SharedMemoryInUse() ? "shm" : "socket");
  std::fflush(stdout);

  // The picture holds the window's pixels from (-9, -5) on, 37 more pixels to a row.
  const QPoint origin(-9, -5);
  const int stride = kW + 9 + 37, rowsHeld = kH + 5 + 11;
  std::mt19937 rng(20240105);
  std::vector<uint32_t> picture(size_t(stride) * rowsHeld);
  std::vector<uint32_t> expected(size_t(kW) * kH, 0);
  auto randomRect = [&](int maxW, int maxH) {
    const int rw = 1 + int(rng() % unsigned(maxW)), rh = 1 + int(rng() % unsigned(maxH));
    return QRect(int(rng() % unsigned(kW - rw + 1)), int(rng() % unsigned(kH - rh + 1)), rw, rh);
  };

  // Puts `r` of the picture and notes what the window must show there.
  auto put = [&](const QRect &r) {
    X11Picture::Put(&w, picture.data(), stride, origin, r);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        expected[size_t(y) * kW + size_t(x)] =
            picture[size_t(y - origin.y()) * size_t(stride) + size_t(x - origin.x())];
  };
  // Reads the window back: 0 when it shows what was put, 1 when not (told as "differs `when`"),
  // 2 when it cannot be read.
  auto check = [&](const std::string &when) {
    const std::vector<uint32_t> got = readBack(c, win);
    if (got.empty()) {
      std::fprintf(stderr, "cannot read the window back\n");
      return 2;
    }
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != expected[i]) {
        std::printf("differs %s at (%zu, %zu): %08x, put %08x\n", when.c_str(), i % kW, i / kW, got[i],
                    expected[i]);
        return 1;
      }
    return 0;
  };

  const int pictures = 24;
  for (int n = 0; n < pictures; ++n) {
    for (uint32_t &p : picture) {
      // Premultiplied: no channel above alpha.
      const uint32_t a = rng() & 0xFF;
      const uint32_t r = a ? rng() % (a + 1) : 0, g = a ? rng() % (a + 1) : 0, b = a ? rng() % (a + 1) : 0;
      p = a << 24 | r << 16 | g << 8 | b;
    }
    std::vector<QRect> rects;
    switch (n % 4) {
      case 0: rects.push_back(QRect(0, 0, kW, kH)); break;
      case 1:
        rects.push_back(QRect(int(rng() % kW), int(rng() % kH), 1, 1));
        rects.push_back(QRect(0, int(rng() % kH), kW, 1));
        rects.push_back(QRect(int(rng() % kW), 0, 1, kH));
        break;
      case 2:
        for (int i = 0; i < 400; ++i) rects.push_back(randomRect(40, 40));
        break;
      case 3:
        for (int i = 0; i < 6; ++i) rects.push_back(randomRect(kW, kH));
        break;
    }
    for (const QRect &r : rects) put(r);
    X11Picture::Flush();
    if (n % 3 != 2) continue;  // read back after every third picture only
    if (const int rc = check("after picture " + std::to_string(n + 1))) return rc;
  }

  // While another client holds the server, none of our requests is carried out: three pictures
  // put meanwhile, each sent on its own (the third goes into the half of the segment that holds
  // the first), must still arrive as they were when put. The other client lets go once they are
  // all sent, or after 400 ms when sending waits for the server (as it must).
  xcb_connection_t *holder = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(holder)) {
    std::fprintf(stderr, "no second connection\n");
    return 2;
  }
  xcb_grab_server(holder);
  free(xcb_get_input_focus_reply(holder, xcb_get_input_focus(holder), nullptr));
  std::atomic<bool> sent{false};
  std::thread release([&] {
    for (int i = 0; i < 40 && !sent; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    xcb_ungrab_server(holder);
    xcb_flush(holder);
  });
  for (int k = 0; k < 3; ++k) {
    for (uint32_t &p : picture) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    put(QRect(20 + 220 * k, 40, 200, 300));
    X11Picture::Flush();
  }
  sent = true;
  release.join();
  xcb_disconnect(holder);
  if (const int rc = check("after the pictures put while the server was held")) return rc;
  std::printf("same %d\n", pictures + 3);
  return 0;
}
