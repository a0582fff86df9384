#include "platform/gui/X11Compositor.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/gui/X11Shape.h"

namespace {

xcb_atom_t selectionAtom(xcb_connection_t *c, int screen) {
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
  return X11Shape::Atom(c, name.constData());
}

xcb_window_t rootOf(xcb_connection_t *c, int screen) {
  xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; s.rem; xcb_screen_next(&s), ++i)
    if (i == screen) return s.data->root;
  return XCB_NONE;
}

bool ownerOf(xcb_connection_t *c, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t *r =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  if (!r) return false;
  const bool owned = r->owner != XCB_NONE;
  free(r);
  return owned;
}

// The screen named by DISPLAY (":0.1" is screen 1), which the connection was made for.
int defaultScreen() {
  const char *d = getenv("DISPLAY");
  if (!d) return 0;
  const char *dot = strrchr(d, '.');
  const char *colon = strrchr(d, ':');
  return dot && colon && dot > colon ? atoi(dot + 1) : 0;
}

// round(255 * 65536 / a): a channel c of a pixel with alpha a becomes (c * k + 32768) >> 16, which
// is c * 255 / a rounded to the nearest (the error of k stays below the distance of any other
// quotient from a half).
const std::array<uint32_t, 256> &reciprocals() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
    return t;
  }();
  return table;
}

}  // namespace

namespace X11Compositor {

int ScreenOf(QWidget *widget) {
  xcb_connection_t *c = X11Shape::Connection();
  if (!c) return -1;
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!win) return defaultScreen();
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
  if (!g) return defaultScreen();
  const xcb_window_t root = g->root;
  free(g);
  xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; s.rem; xcb_screen_next(&s), ++i)
    if (s.data->root == root) return i;
  return defaultScreen();
}

bool Running(int screen) {
  xcb_connection_t *c = X11Shape::Connection();
  if (!c || screen < 0) return false;
  const xcb_atom_t a = selectionAtom(c, screen);
  return a != XCB_ATOM_NONE && ownerOf(c, a);
}

void UnblendRect(const uint32_t *bits, int stride, int width, int height, const QRect &area, uint32_t *dst) {
  const std::array<uint32_t, 256> &k = reciprocals();
  // A channel above its alpha (not premultiplied) is taken as full.
  auto opaque = [&k](uint32_t p) {
    const uint32_t a = p >> 24;
    auto channel = [&](int shift) {
      const uint32_t v = (((p >> shift) & 0xFFu) * k[a] + 32768u) >> 16;
      return (v > 255u ? 255u : v) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
  };
  const QRect inside = area & QRect(0, 0, width, height);
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const uint32_t *line = bits + size_t(y) * size_t(stride);
    uint32_t *out = dst + size_t(y - area.top()) * size_t(area.width()) - area.left();
    for (int x = inside.left(); x <= inside.right(); ++x) {
      uint32_t p = line[x];
      const uint32_t a = p >> 24;
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      if (a == 255) {
        out[x] = p;
        continue;
      }
      if (a < kFaintAlpha) {
        uint32_t best = p;
        auto consider = [&best](uint32_t q) {
          if ((q >> 24) > (best >> 24)) best = q;
        };
        if (x > 0) consider(line[x - 1]);
        if (x + 1 < width) consider(line[x + 1]);
        if (y > 0) consider(line[x - stride]);
        if (y + 1 < height) consider(line[x + stride]);
        p = best;
        if ((p >> 24) == 255) {
          out[x] = p;
          continue;
        }
      }
      out[x] = opaque(p);
    }
  }
}

void SetNoBackground(QWidget *widget) {
  xcb_connection_t *c = X11Shape::Connection();
  const xcb_window_t win = xcb_window_t(X11Shape::NativeWindowId(widget));
  if (!c || !win) return;
  const uint32_t none = XCB_BACK_PIXMAP_NONE;
  xcb_change_window_attributes(c, win, XCB_CW_BACK_PIXMAP, &none);
  xcb_flush(c);
}

}  // namespace X11Compositor

// The selection's notifications come on the application's connection with every other event; the
// filter looks at them and lets everything through.
class TCompositorWatch::TFilter : public QAbstractNativeEventFilter {
 public:
  TFilter(int screen, std::function<void(bool)> onChange) : onChange_(std::move(onChange)) {
    xcb_connection_t *c = X11Shape::Connection();
    if (!c || screen < 0) return;
    selection_ = selectionAtom(c, screen);
    const xcb_window_t root = rootOf(c, screen);
    if (selection_ == XCB_ATOM_NONE || root == XCB_NONE) return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (ext && ext->present) {
      // A client must agree on a version before its first XFixes request.
      free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
      firstEvent_ = ext->first_event;
      // Asked for before the owner is read, so that no change falls between the two.
      xcb_xfixes_select_selection_input(c, root, selection_,
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
      following_ = true;
      if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(this);
    }
    running_ = ownerOf(c, selection_);
  }

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto *e = static_cast<const xcb_generic_event_t *>(message);
    if ((e->response_type & 0x7F) != uint8_t(firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)) return false;
    const auto *n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(e);
    if (n->selection != selection_) return false;
    const bool now = n->owner != XCB_NONE;
    if (now != running_) {
      running_ = now;
      if (onChange_) onChange_(now);
    }
    return false;
  }

  bool running_ = false;
  bool following_ = false;

 private:
  std::function<void(bool)> onChange_;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  uint8_t firstEvent_ = 0;
};

TCompositorWatch::TCompositorWatch(int screen, std::function<void(bool)> onChange)
    : filter_(std::make_unique<TFilter>(screen, std::move(onChange))) {}

// The filter leaves the event dispatcher as it is destroyed.
TCompositorWatch::~TCompositorWatch() = default;

bool TCompositorWatch::Running() const { return filter_->running_; }
bool TCompositorWatch::Following() const { return filter_->following_; }
