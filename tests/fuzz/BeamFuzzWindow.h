#pragma once
// The beam tool that a beam target drives (the build defines OLV_FUZZ_COMPASS or
// OLV_FUZZ_CALIPERS: one target per tool), on a program folder whose default skin has every
// control of the tool, on the base, the slide and both panels, each with its three looks, and
// the calipers' pads.
#include <QString>
#include <QStringList>

#include "fuzz/FuzzWindow.h"
#include "support/TestEnv.h"
#include "support/progfolder_fixture.h"

#if defined(OLV_FUZZ_COMPASS)
#include "compass/MainForm.h"
#elif defined(OLV_FUZZ_CALIPERS)
#include "calipers/MainForm.h"
#else
#error "a beam target is built for the compass or the calipers"
#endif

namespace BeamFuzz {

#if defined(OLV_FUZZ_COMPASS)
constexpr TProgramKind kKind = TProgramKind::Compass;
inline const char *const kControls[] = {
    "Close", "ColorBase", "Menu", "Flip", "FlipMinus", "Angle", "AngleMinus", "Left", "Right",
    "In", "Out", "MoveLeft", "MoveUp", "MoveRight", "MoveDown", "Radius", "Circumference", "Area"};
#else
constexpr TProgramKind kKind = TProgramKind::Calipers;
inline const char *const kControls[] = {
    "Close", "ColorBase", "ColorSlide", "Menu", "Flip", "FlipMinus", "Angle", "AngleMinus",
    "Left", "Right", "In", "Out", "MoveLeft", "MoveUp", "MoveRight", "MoveDown"};
#endif

// The skin (on the shared test image: a red base at (0, 0, 60, 30), a blue slide at
// (0, 30, 100, 10), the looks at (0, 50)). Control i rides on attach code i % 4; the three
// measure-type controls of the compass lie on one spot, as in the shipped skin.
inline QString SkinIni() {
  QStringList h = {"Image=skin.png",          "BaseRect=0, 0, 60, 30",
                   "BaseEdge=2",              "SlideRect=0, 30, 100, 10",
                   "SlideEdge=3",             "BarRect=0, 30, 10, 10",
                   "BasePanelRect=0, 30, 20, 10", "BasePanelCenter=10, 35",
                   "BasePanelAnchor=40, 25",  "SlidePanelRect=20, 30, 20, 10",
                   "SlidePanelCenter=30, 35", "SlidePanelAnchor=50, 38",
                   "SizeRect=2, 2, 40, 12, 0", "BasePadsRects=5, 20, 20, 5, 30, 20, 20, 5",
                   "SlidePadsRects=40, 31, 30, 4"};
  QStringList names;
  int i = 0;
  for (const char *name : kControls) {
    const QString n = QLatin1String(name);
    names << n;
    const int code = i % 4;
    int x = 0, y = 0;
    if (n == "Radius" || n == "Circumference" || n == "Area") {
      x = 20;
      y = 10;
    } else if (code == 0) {
      x = 2 + (i * 9) % 50;
      y = 2 + (i % 3) * 9;
    } else if (code == 1) {
      x = 10 + (i * 11) % 80;
      y = 31;
    } else {
      x = (code == 2 ? 0 : 20) + (i % 2) * 10;
      y = 31;
    }
    h << QStringLiteral("%1Rect=%2, %3, 8, 8, %4").arg(n).arg(x).arg(y).arg(code);
    ++i;
  }
  QString looks;
  const struct {
    const char *section;
    int x;
  } sections[] = {{"HorizontalControls", 0}, {"HorizontalControlsDown", 10},
                  {"HorizontalControlsOver", 20}};
  for (const auto &s : sections) {
    looks += QStringLiteral("[%1]\n").arg(s.section);
    for (const QString &n : names) looks += QStringLiteral("%1Rect=%2, 50, 8, 8\n").arg(n).arg(s.x);
  }
  return QStringLiteral("[General]\nName=Fuzz\n[Main]\nFontFace=DejaVu Sans\nFontSize=12\n"
                        "FontColor=000000\nBaseColors=ff0000, 00ff00, 0000ff\n"
                        "SlideColors=0000ff, ffff00\n[Horizontal]\n") +
         h.join('\n') + "\n" + looks;
}

// The program folder with that skin as its default skin.
inline QString Folder() {
  const QString f = ProgFolder::MakeFor(kKind);
  TestEnv::writeFile(f + "default/default.ini", SkinIni().toUtf8());
  return f;
}

}  // namespace BeamFuzz
