#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/X11Compositor.h"
#include "platform/gui/X11Shape.h"
#include "platform/os/Monitors.h"

namespace {

// A premultiplied picture of w x h, transparent unless painted.
struct TPicture {
  int w, h;
  std::vector<uint32_t> px;
  TPicture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0) {}
  void Fill(const QRect &r, uint32_t v) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) px[size_t(y) * size_t(w) + size_t(x)] = v;
  }
  TLayeredFrame Frame(const QRect &bounds) const { return {px.data(), w, h, 0, bounds, {}, {}}; }
};

}  // namespace

TEST(OpaqueRuns, BandsOfEqualRowsBecomeOneRectanglePerRun) {
  TPicture p(20, 10);
  EXPECT_TRUE(OpaqueRuns(p.px.data(), p.w, QRect(0, 0, 20, 10)).empty());  // nothing visible
  p.Fill(QRect(2, 1, 3, 4), 0xFF00FF00);   // rows 1-4: one run
  p.Fill(QRect(10, 3, 2, 2), 0x01000000);  // rows 3-4: a second run; alpha 1 still counts
  const auto runs = OpaqueRuns(p.px.data(), p.w, QRect(0, 0, 20, 10));
  const std::vector<QRect> expected = {QRect(2, 1, 3, 2), QRect(2, 3, 3, 2), QRect(10, 3, 2, 2)};
  EXPECT_EQ(runs, expected);
  // Restricted to an area: only what lies inside it.
  EXPECT_EQ(OpaqueRuns(p.px.data(), p.w, QRect(3, 0, 8, 3)),
            (std::vector<QRect>{QRect(3, 1, 2, 2)}));
  // A wider stride than the area reads the right rows.
  TPicture wide(40, 2);
  wide.Fill(QRect(39, 1, 1, 1), 0x80000000);
  EXPECT_EQ(OpaqueRuns(wide.px.data(), 40, QRect(0, 0, 40, 2)),
            (std::vector<QRect>{QRect(39, 1, 1, 1)}));
}

// The scan finds every visible pixel and no other, wherever the runs start and end (it looks at
// several pixels at once): against a region built pixel by pixel.
TEST(OpaqueRuns, EveryVisiblePixelAndNoOther) {
  uint32_t seed = 7;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TPicture p(203, 9);
    // Runs of every length, visible or not, with any alpha above 0.
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w;) {
        const int n = 1 + int(rnd(round < 10 ? 40 : 5));
        const uint32_t a = rnd(2) ? 0 : 1 + rnd(255);
        for (int i = 0; i < n && x < p.w; ++i, ++x) p.px[size_t(y * p.w + x)] = (a << 24) | rnd(0x1000000);
      }
    const QRect area(int(rnd(20)), 1, 150 + int(rnd(30)), 7);
    QRegion expected, found;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (p.px[size_t(y * p.w + x)] >> 24) expected += QRect(x, y, 1, 1);
    for (const QRect &r : OpaqueRuns(p.px.data(), p.w, area)) found += r;
    EXPECT_EQ(found, expected);
  }
}

// Kept rows answer as a full scan would wherever the picture changed only in the rows said to
// change; rows outside them keep their runs whatever the memory holds there now; new columns or
// rows are scanned.
TEST(ShapeRows, RowsOutsideTheChangedOnesKeepTheirRuns) {
  TPicture p(60, 40);
  p.Fill(QRect(5, 5, 30, 20), 0xFF000000);
  p.Fill(QRect(40, 10, 5, 25), 0x10000000);
  TShapeRows rows;
  const QRect area(2, 3, 50, 30);
  rows.Update(p.px.data(), p.w, QPoint(), area, std::nullopt);
  EXPECT_EQ(rows.Rects(), OpaqueRuns(p.px.data(), p.w, area));
  // Rows 12-14 change (told), and so do rows 20-21 (not told): only the told ones are read.
  p.Fill(QRect(0, 12, 60, 3), 0);
  p.Fill(QRect(20, 20, 30, 2), 0xFF000000);
  rows.Update(p.px.data(), p.w, QPoint(), area, QRect(0, 12, 1, 3));
  TPicture expected(60, 40);
  expected.px = p.px;
  expected.Fill(QRect(5, 20, 30, 2), 0xFF000000);
  expected.Fill(QRect(35, 20, 15, 2), 0);
  expected.Fill(QRect(40, 20, 5, 2), 0x10000000);
  EXPECT_EQ(rows.Rects(), OpaqueRuns(expected.px.data(), expected.w, area));
  // Other columns: everything is read again. The picture held from an origin gives the same.
  TPicture part(50, 38);
  for (int y = 0; y < 38; ++y)
    for (int x = 0; x < 50; ++x) part.px[size_t(y * 50 + x)] = p.px[size_t((y + 2) * 60 + x + 4)];
  const QRect wider(4, 2, 50, 38);
  rows.Update(part.px.data(), 50, QPoint(4, 2), wider, QRect(0, 0, 1, 1));
  EXPECT_EQ(rows.Rects(), OpaqueRuns(p.px.data(), p.w, wider));
  // Nothing changed: nothing is read.
  TPicture blank(50, 38);
  rows.Update(blank.px.data(), 50, QPoint(4, 2), wider, QRect());
  EXPECT_EQ(rows.Rects(), OpaqueRuns(p.px.data(), p.w, wider));
  // Rows that join the area are read; the others are kept.
  rows.Update(part.px.data(), 50, QPoint(4, 2), QRect(4, 2, 50, 10), QRect(0, 2, 1, 1));
  rows.Update(part.px.data(), 50, QPoint(4, 2), wider, QRect(0, 2, 1, 1));
  EXPECT_EQ(rows.Rects(), OpaqueRuns(p.px.data(), p.w, wider));
  rows.Update(nullptr, 0, QPoint(), QRect(), std::nullopt);
  EXPECT_TRUE(rows.Rects().empty());
}

// A change told row by row is read again only in each row's runs (and the runs of visible pixels
// that touch them), and the region equals a full scan however the new pixels split, join, grow or
// end the runs around them, also where a row changed in several places; rows without a change
// keep their runs whatever the memory holds there now.
TEST(ShapeRows, ARowIsReadAgainOnlyInItsChangedRun) {
  uint32_t seed = 77;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  TPicture p(150, 30);
  auto scatter = [&](int y, int x1, int x2) {
    for (int x = x1; x < x2;) {
      const int n = 1 + int(rnd(12));
      const uint32_t v = rnd(2) ? 0 : (1 + rnd(255)) << 24;
      for (int i = 0; i < n && x < x2; ++i, ++x) p.px[size_t(y * p.w + x)] = v;
    }
  };
  for (int y = 0; y < p.h; ++y) scatter(y, 0, p.w);
  const QRect area(3, 2, 140, 26);
  TShapeRows rows;
  rows.Update(p.px.data(), p.w, QPoint(), area, std::nullopt);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TRowSpans::TBuilder told(0, p.h);
    for (int y = 0; y < p.h; ++y) {
      if (rnd(3) == 0) continue;  // this row keeps its pixels
      for (int k = 1 + int(rnd(3)); k > 0; --k) {
        const int x1 = int(rnd(160)) - 5, x2 = x1 + 1 + int(rnd(30));
        told.Add(y, x1, x2);
        scatter(y, std::max(x1, 0), std::min(x2, p.w));
      }
    }
    const TRowSpans changed = told.Done();
    TPicture seen = p;
    // Memory beside the told runs (and outside the area) that is not read.
    for (int y = 0; y < p.h; ++y)
      if (changed.Row(y).first >= changed.Row(y).second) seen.Fill(QRect(0, y, p.w, 1), 0xFF000000);
    const TRect b = changed.Bounds();
    rows.Update(seen.px.data(), p.w, QPoint(), area, QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)),
                &changed);
    ASSERT_EQ(rows.Rects(), OpaqueRuns(p.px.data(), p.w, area));
  }
}

// Without a compositing manager the server shows a window's colour bits as they are: each visible
// pixel goes out in its own colour, opaque, and each transparent one as 0.
TEST(Unblend, VisiblePixelsGoOutInTheirOwnColourOpaque) {
  struct TCase {
    const char *name;
    uint32_t in, out;
  } cases[] = {
      {"opaque", 0xFF123456u, 0xFF123456u},
      {"transparent", 0x00000000u, 0u},
      {"transparent with colour bits", 0x00FFFFFFu, 0u},
      {"red at alpha 128", 0x80800000u, 0xFFFF0000u},
      {"grey at alpha 64 (127.5 rounds up)", 0x40202020u, 0xFF808080u},
      {"a channel above its alpha is full", 0x40FF0000u, 0xFFFF0000u},
      {"yellow at alpha 16", 0x10101000u, 0xFFFFFF00u},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    // In the middle of a picture of its own kind, read from an area that starts inside it.
    const std::vector<uint32_t> pic(9, c.in);
    uint32_t out = 0xDEADBEEFu;
    X11Compositor::UnblendRect(pic.data(), 3, 3, 3, QRect(1, 1, 1, 1), &out);
    EXPECT_EQ(out, c.out);
  }
  // Every alpha too strong to be faint and every colour it can carry: the nearest colour.
  std::vector<uint32_t> row, out;
  for (uint32_t a = X11Compositor::kFaintAlpha; a < 255; ++a)
    for (uint32_t v = 0; v <= a; ++v) row.push_back(a << 24 | v << 16 | v << 8 | v);
  out.resize(row.size());
  X11Compositor::UnblendRect(row.data(), int(row.size()), int(row.size()), 1, QRect(0, 0, int(row.size()), 1),
                             out.data());
  for (size_t i = 0; i < row.size(); ++i) {
    const double a = row[i] >> 24, v = row[i] & 0xFF;
    ASSERT_EQ(out[i] >> 24, 0xFFu);
    ASSERT_LE(std::fabs(double(out[i] & 0xFF) - v * 255 / a), 0.5) << "alpha " << a << " value " << v;
  }
}

// A faint pixel's colour is mostly lost (at alpha 1 every channel is 0): it takes the colour of its
// most opaque neighbour, when there is a more opaque one inside the picture.
TEST(Unblend, AFaintPixelTakesTheColourOfItsMostOpaqueNeighbour) {
  const uint32_t faint = 0x01000000u;  // what the fade leaves of a white pixel at alpha 2
  auto centre = [&](std::vector<uint32_t> pic) {
    uint32_t out = 0;
    X11Compositor::UnblendRect(pic.data(), 3, 3, 3, QRect(1, 1, 1, 1), &out);
    return out;
  };
  // Left 10, above nothing, right opaque grey, below 200: the grey.
  EXPECT_EQ(centre({0, 0, 0, 0x0A0A0A0Au, faint, 0xFF909090u, 0, 0xC8C80000u, 0}), 0xFF909090u);
  // The most opaque one is translucent: its colour, opaque.
  EXPECT_EQ(centre({0, 0x80404040u, 0, 0x0A0A0A0Au, faint, 0, 0, 0, 0}), 0xFF808080u);
  // None more opaque: its own.
  EXPECT_EQ(centre({0, 0x02000000u, 0, 0, 0x04020202u, 0, 0, 0, 0}), 0xFF808080u);
  // Memory beside the picture (its stride runs on, and so do the rows) is no neighbour.
  const std::vector<uint32_t> pic = {0, faint, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  uint32_t out = 0;
  X11Compositor::UnblendRect(pic.data(), 3, 2, 1, QRect(1, 0, 1, 1), &out);
  EXPECT_EQ(out, 0xFF000000u);
}

TEST(LayeredFrame, InvalidFramesAreRefusedAndBoundsAreClipped) {
  TRecordingPresenterGuard guard;
  TForm form;
  TLayeredWindow win(form);
  TPicture p(10, 10);
  EXPECT_FALSE(win.UpdateLayered({nullptr, 10, 10, 0, QRect(0, 0, 5, 5), {}, {}}));
  EXPECT_FALSE(win.UpdateLayered({p.px.data(), 10, 10, 5, QRect(0, 0, 5, 5), {}, {}}));  // stride < width
  EXPECT_FALSE(win.UpdateLayered({p.px.data(), 0, 10, 0, QRect(), {}, {}}));
  EXPECT_FALSE(win.UpdateLayered({p.px.data(), 1 << 20, 1, 0, QRect(), {}, {}}));
  ASSERT_NE(guard.Last(), nullptr);
  EXPECT_TRUE(guard.Last()->shown.empty());

  p.Fill(QRect(8, 8, 2, 2), 0xFF112233);
  ASSERT_TRUE(win.UpdateLayered(p.Frame(QRect(5, 5, 100, 100))));
  const auto &s = guard.Last()->shown.back();
  EXPECT_EQ(s.bounds, QRect(5, 5, 5, 5));
  EXPECT_EQ(s.shownSize, QSize(10, 10));  // up to the tool's right and bottom edge
  EXPECT_EQ(s.pixels.pixel(3, 3), 0xFF112233u);
  EXPECT_EQ(s.pixels.pixel(0, 0), 0u);
}

TEST(LayeredWindow, StyleAndStayOnTopReachThePresenterOnlyWhenTheyChange) {
  TRecordingPresenterGuard guard;
  TForm form;
  TLayeredWindow win(form);
  TRecordingPresenter &p = *guard.Last();
  win.SetStayOnTop(true);  // before the style: remembered
  EXPECT_TRUE(p.stayOnTop.empty());
  p.layeredResult = false;  // no per-pixel alpha here
  EXPECT_FALSE(win.MakeLayered());
  EXPECT_FALSE(win.Layered());
  EXPECT_EQ(p.stayOnTop, (std::vector<bool>{true}));  // applied with the style
  win.SetStayOnTop(true);
  win.SetStayOnTop(false);
  win.SetStayOnTop(false);
  win.SetStayOnTop(true);
  EXPECT_EQ(p.stayOnTop, (std::vector<bool>{true, false, true}));
  p.foreground = false;
  EXPECT_FALSE(win.IsForeground());
}

TEST(LayeredWindow, FollowsTheDesktopWhenMonitorsChange) {
  TFakeMonitorsGuard monitors;
  TRecordingPresenterGuard guard;
  int changes = 0;
  {
    TForm form;
    TLayeredWindow win(form);
    win.OnDesktopChanged = [&] { ++changes; };
    win.CoverDesktop();
    EXPECT_EQ(form.BoundsRect(), QRect(0, 0, 1920, 1080));
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080, true),
                           TFakeMonitors::Make(-1280, 100, 1280, 1024)});
    EXPECT_EQ(form.BoundsRect(), QRect(-1280, 0, 3200, 1124));
    EXPECT_EQ(changes, 1);
    win.FollowDesktop = false;
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 800, 600, true)});
    EXPECT_EQ(form.BoundsRect(), QRect(-1280, 0, 3200, 1124));
    EXPECT_EQ(changes, 2);
  }
  // The window is gone: a later change must not reach it.
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 640, 480, true)});
  EXPECT_EQ(changes, 2);
}

TEST(QtPresenter, PaintsTheCallersPixelsWithoutCopyingAndClearsWhatItLeft) {
  TForm form;
  TLayeredWindow win(form);  // the Qt presenter (offscreen platform)
  EXPECT_TRUE(win.MakeLayered());
  QWidget *w = form.Widget();
  EXPECT_TRUE(w->windowFlags() & Qt::Tool);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->testAttribute(Qt::WA_TranslucentBackground));
  form.SetBounds(0, 0, 200, 100);
  form.Show();

  TPicture p(200, 100);
  p.Fill(QRect(10, 10, 20, 20), 0x80800000);  // red at alpha 128, premultiplied
  ASSERT_TRUE(win.UpdateLayered(p.Frame(QRect(10, 10, 20, 20))));
  QImage shot = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(shot.pixel(15, 15), 0x80800000u);
  EXPECT_EQ(qAlpha(shot.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(shot.pixel(50, 50)), 0);

  // The window shows the caller's memory: a change there is seen at the next paint.
  p.Fill(QRect(10, 10, 20, 20), 0xFF0000FF);
  shot = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(shot.pixel(15, 15), 0xFF0000FFu);

  // The tool moved: its old place is transparent again, the new one shown.
  TPicture q(200, 100);
  q.Fill(QRect(100, 50, 10, 10), 0xFF00FF00);
  ASSERT_TRUE(win.UpdateLayered(q.Frame(QRect(100, 50, 10, 10))));
  shot = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(shot.pixel(15, 15)), 0);
  EXPECT_EQ(shot.pixel(105, 55), 0xFF00FF00u);

  // Only what changed is painted, and what the last picture covered and this one does not: the
  // window's own pixels (not a new rendering of the widget) show the rest as it was. The buffer
  // holds only part of the window. (The platform's grab of a window drops the alpha: transparent
  // pixels read as black.)
  auto onScreen = [&](int x, int y) {
    return w->screen()->grabWindow(w->winId()).toImage().pixel(x, y) & 0xFFFFFFu;
  };
  // The platform shows the window from the event loop; only then are paints flushed to it.
  for (int i = 0; i < 100 && !w->windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->windowHandle()->isExposed());
  TPicture part(40, 30);  // window pixels (90, 40) .. (129, 69)
  part.Fill(QRect(0, 0, 40, 30), 0xFF0000FF);
  TLayeredFrame f{part.px.data(), 40, 30, 0, QRect(90, 40, 40, 30), QPoint(90, 40), {}};
  ASSERT_TRUE(win.UpdateLayered(f));
  EXPECT_EQ(onScreen(15, 15), 0u);
  EXPECT_EQ(onScreen(95, 45), 0x0000FFu);
  EXPECT_EQ(onScreen(125, 65), 0x0000FFu);
  part.Fill(QRect(0, 0, 40, 30), 0xFFFFFF00);
  f.Bounds = QRect(90, 40, 30, 30);
  f.Changed = QRect(90, 40, 10, 10);
  ASSERT_TRUE(win.UpdateLayered(f));
  EXPECT_EQ(onScreen(95, 45), 0xFFFF00u) << "the changed part";
  EXPECT_EQ(onScreen(115, 65), 0x0000FFu) << "painted once, not again";
  EXPECT_EQ(onScreen(125, 65), 0u) << "left by the picture";

  win.SetStayOnTop(true);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->windowFlags() & Qt::Tool);
  win.SetStayOnTop(false);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(X11Shape::Available());  // offscreen: no input shape calls are made
}
