#pragma once
// The calipers' window fixture: the shared template on a calipers program folder with a skin of
// its own (CalipersSkin), whose jaws have the pixels the colour bars are cut to:
//
//   image 128 x 96; the fixed jaw BaseRect 4, 8, 60, 30 (red) with a hole (alpha 0) at (20, 22),
//   a half-transparent pixel (alpha 128) at (22, 22) and its right column (x 63) transparent;
//   base pad 10, 20, 30, 5, which is (6, 12)..(35, 16) of the jaw;
//   the sliding jaw SlideRect 0, 40, 100, 10 (blue), slide pad 30, 42, 20, 4;
//   BarRect 64, 20, 10, 6 (teal), BaseEdge 2, SlideEdge 3: the jaw pivot is (2, 15);
//   base colours red, green; slide colours blue, yellow;
//   Close on the base, Flip on the slide, the readout on the base; the control looks at y 60
//   (also for ColorBase, ColorSlide and Menu, which a test may place).
#include <QImage>
#include <QStringList>

#include "calipers/MainForm.h"
#include "platform/gfx/Layers.h"
#include "support/SkinIni.h"
#include "support/TestEnv.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

namespace CalipersSkin {

constexpr TColor32 kJawRed = 0xFFC80000, kJawBlue = 0xFF0000C8, kTile = 0xFF009696;
constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kYellow = 0xFFFFFF00;

// The skin image; a wider one (`width`) is transparent right of x 128.
inline void WriteImage(const QString &path, int width = 128) {
  QImage img(width, 96, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  auto fill = [&](int x, int y, int w, int h, QRgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) img.setPixel(i, j, c);
  };
  fill(4, 8, 59, 30, qRgba(200, 0, 0, 255));
  img.setPixel(20, 22, qRgba(0, 0, 0, 0));
  img.setPixel(22, 22, qRgba(200, 0, 0, 128));
  fill(0, 40, 100, 10, qRgba(0, 0, 200, 255));
  fill(64, 20, 10, 6, qRgba(0, 150, 150, 255));
  fill(0, 60, 10, 10, qRgba(0, 200, 0, 255));   // normal look
  fill(10, 60, 10, 10, qRgba(0, 100, 0, 255));  // pressed look
  fill(20, 60, 10, 10, qRgba(0, 255, 0, 255));  // hover look
  img.save(path, "PNG");
}

// The skin's ini; `replace` gives other values for some "Horizontal" or "Main" keys ("Key=value"),
// `drop` leaves keys out.
inline QString Ini(const QStringList &replace = {}, const QStringList &drop = {}) {
  QStringList main = {"FontFace=DejaVu Sans", "FontSize=12", "FontColor=000000",
                      "BaseColors=ff0000, 00ff00", "SlideColors=0000ff, ffff00"};
  QStringList horizontal = {
      "Image=skin.png",           "BaseRect=4, 8, 60, 30",   "BasePadsRects=10, 20, 30, 5",
      "BaseEdge=2",               "SlideRect=0, 40, 100, 10", "SlidePadsRects=30, 42, 20, 4",
      "SlideEdge=3",              "BarRect=64, 20, 10, 6",   "SizeRect=2, 10, 40, 12, 0",
      "CloseRect=48, 10, 10, 10, 0", "FlipRect=60, 40, 10, 10, 1",
  };
  for (const QString &r : replace) {
    const QString key = r.section('=', 0, 0);
    SkinIni::Set((key == "OuterSlideEdge" || key.endsWith("Colors")) ? main : horizontal, r);
  }
  for (const QString &d : drop)
    for (QStringList *list : {&main, &horizontal}) SkinIni::Drop(*list, d);
  const QString looks =
      SkinIni::ControlLooks({"Close", "ColorBase", "ColorSlide", "Flip", "Menu"}, 60);
  return "[General]\nName=Jaws\n[Main]\n" + main.join('\n') + "\n[Horizontal]\n" +
         horizontal.join('\n') + "\n" + looks;
}

// A calipers program folder with that skin as its default skin, on an image `imageWidth` wide.
inline QString Folder(const QStringList &replace = {}, const QStringList &drop = {},
                      int imageWidth = 128) {
  const QString f = ProgFolder::MakeFor(TProgramKind::Calipers);
  WriteImage(f + "default/skin.png", imageWidth);
  TestEnv::writeFile(f + "default/default.ini", Ini(replace, drop).toUtf8());
  return f;
}
inline QString DefaultFolder() { return Folder(); }

}  // namespace CalipersSkin

class TCalipersWindowTest : public TToolWindowTest<TfrmMain, CalipersSkin::DefaultFolder> {
 protected:
  // Creates the window on `folder` with the options `ini` (the section's lines), if any.
  TfrmMain &Start(const QString &ini = QString()) { return StartCounted("Caliper.ini", ini); }
};
