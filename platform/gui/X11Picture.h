#pragma once
// Puts a premultiplied ARGB picture into an X11 window from the caller's memory, without the
// toolkit's backing store (which for a desktop-sized window is a desktop-sized buffer): only the
// rectangles asked for travel to the server (through a small segment of shared memory where the
// server can reach it, else through the socket). The window has no background of its own: its
// shape leaves out everything that is not the picture.

#include <QPoint>
#include <QRect>
#include <cstdint>

class QWidget;

namespace X11Picture {
// The widget's native window can take such pictures: it is an X11 window of depth 32 whose visual
// holds alpha, red, green and blue in the bytes of a 32-bit pixel from high to low, on a server
// that takes pixels in this machine's byte order.
bool Usable(QWidget *widget);
// Puts `area` (window pixels) of a picture whose pixels `bits` hold the window's pixels from
// `origin` on, `stride` pixels per row; `area` must lie inside them.
void Put(QWidget *widget, const uint32_t *bits, int stride, QPoint origin, const QRect &area);
// Sends what Put asked for (it leaves that to the caller, so that one picture goes out at once).
void Flush();
// The pixels go to the server through shared memory (MIT-SHM), not through the connection's
// socket: the server runs on this machine and took the segment.
bool SharedMemoryInUse();
}  // namespace X11Picture
