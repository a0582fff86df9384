#pragma once
// The compositing manager of an X screen, followed as it starts and stops, and how a 32-bit window
// is shown well while there is none.
//
// With a compositing manager the server keeps each window's pixels and the manager blends a 32-bit
// window's premultiplied pixels over what lies below it. Without one the server puts the window's
// colour bits on the screen as they are: the alpha is ignored, a transparent pixel shows black and
// a translucent one its premultiplied, darkened colour. Such a window is then cut to its visible
// pixels (a bounding shape) and given its pixels in their own colours, opaque.

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace X11Compositor {
// The number of the X screen the widget's native window lies on (the connection's default screen
// while it has none); -1 when the application does not run on X11.
int ScreenOf(QWidget *widget);
// A compositing manager runs on X screen `screen` (it owns the selection _NET_WM_CM_S<screen>).
bool Running(int screen);
// `area` of a premultiplied picture (`width` x `height` pixels, `stride` per row) as a server
// without a compositing manager is to show it, into `dst` (area.width() pixels per row): a visible
// pixel opaque and in its own colour (the premultiplied colour divided by its alpha, rounded), a
// transparent one 0. A faint pixel (alpha below kFaintAlpha) has lost most of its colour to the
// premultiplication (at alpha 1 nothing is left but black): it takes the colour of the most opaque
// of its four neighbours when that one is more opaque than itself.
constexpr uint32_t kFaintAlpha = 8;
void UnblendRect(const uint32_t *bits, int stride, int width, int height, const QRect &area, uint32_t *dst);
// Gives the widget's native window no background: where it is exposed the server paints nothing,
// so the screen keeps what it showed until the window's picture is put there.
void SetNoBackground(QWidget *widget);
}  // namespace X11Compositor

// Follows the compositing manager of one X screen: the server tells the application whenever the
// selection _NET_WM_CM_S<screen> gets a new owner or loses it (XFixes), and `onChange` runs, from
// the event loop, each time Running() changes. On a server without XFixes Running() keeps what it
// found at the start.
class TCompositorWatch {
 public:
  TCompositorWatch(int screen, std::function<void(bool running)> onChange);
  ~TCompositorWatch();
  TCompositorWatch(const TCompositorWatch &) = delete;
  TCompositorWatch &operator=(const TCompositorWatch &) = delete;

  bool Running() const;
  // The server reports the changes (false: Running() is what the start found).
  bool Following() const;

 private:
  class TFilter;
  std::unique_ptr<TFilter> filter_;
};
