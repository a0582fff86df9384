/*
 * Builds temporary program folders a tool's window can start in, each with a units file, two tray
 * icons and a default skin made of an image and an ini. The units kind of the program's identity
 * picks the angle or the distance variant, for the units file and the skin text alike. Every skin
 * gets the same picture, so the image rectangles in the skin texts must match the blocks
 * WriteImage paints. More skins can be added later to a folder already made.
 */
#include "support/progfolder_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include "support/TestEnv.h"

namespace ProgFolder {
namespace {
// 120 x 80: base (red) at 0,0 60x30, arm (blue) at 0,30 100x10, control looks at 0,50.
void WriteImage(const QString &path) {
  QImage img(120, 80, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; this fill keeps everything outside the painted blocks
  // transparent.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.fillRect(0, 0, 60, 30, QColor(200, 0, 0));
  p.fillRect(0, 30, 100, 10, QColor(0, 0, 200));
  p.fillRect(0, 50, 10, 10, QColor(0, 200, 0));   // normal look
  p.fillRect(10, 50, 10, 10, QColor(0, 100, 0));  // pressed look
  p.fillRect(20, 50, 10, 10, QColor(0, 255, 0));  // hover look
  p.end();
  img.save(path, "PNG");
}

// `cx` and `cy` become BaseCenter. `extra` ends the [Horizontal] section, so its plain "Key=value"
// lines become keys there; it is substituted last, so a "%1" inside it stays untouched.
QString SkinIni(const QString &name, int cx, int cy, const QString &extra) {
  return QStringLiteral(
             "[General]\nName=%1\n[Main]\nFontFace=DejaVu Sans\nFontSize=12\nFontColor=000000\n"
             "[Horizontal]\nImage=skin.png\nBaseRect=0, 0, 60, 30\nSlideRect=0, 30, 100, 10\n"
             "BaseEdge=2\nSlideEdge=3\nCurveEdge=12\nBaseCenter=%2, %3\nSlideCenter=5, 35\n"
             "SizeRect=2, 2, 40, 12, 0\nCloseRect=48, 0, 10, 10, 0\nFlipBRect=60, 0, 10, 10, 2\n%4\n"
             "[HorizontalControls]\nCloseRect=0, 50, 10, 10\nFlipBRect=0, 50, 10, 10\n"
             "[HorizontalControlsDown]\nCloseRect=10, 50, 10, 10\nFlipBRect=10, 50, 10, 10\n"
             "[HorizontalControlsOver]\nCloseRect=20, 50, 10, 10\nFlipBRect=20, 50, 10, 10\n")
      .arg(name)
      .arg(cx)
      .arg(cy)
      .arg(extra);
}
// A beam tool's skin (compass, calipers): base and slide, Close on the base, Flip on the slide.
QString BeamSkinIni(const QString &extra) {
  // Both controls use the same three looks: the pressed one, for example, is the image's block at
  // 10, 50.
  return QStringLiteral(
             "[General]\nName=Base\n[Main]\nFontFace=DejaVu Sans\nFontSize=12\nFontColor=000000\n"
             "[Horizontal]\nImage=skin.png\nBaseRect=0, 0, 60, 30\nBaseEdge=2\n"
             "SlideRect=0, 30, 100, 10\nSlideEdge=3\nBarRect=0, 30, 10, 10\n"
             "SizeRect=2, 2, 40, 12, 0\nCloseRect=48, 0, 10, 10, 0\nFlipRect=60, 0, 10, 10, 1\n%1\n"
             "[HorizontalControls]\nCloseRect=0, 50, 10, 10\nFlipRect=0, 50, 10, 10\n"
             "[HorizontalControlsDown]\nCloseRect=10, 50, 10, 10\nFlipRect=10, 50, 10, 10\n"
             "[HorizontalControlsOver]\nCloseRect=20, 50, 10, 10\nFlipRect=20, 50, 10, 10\n")
      .arg(extra);
}
}  // namespace

QString Make(const QString &skinExtra) { return MakeFor(TProgramKind::Protractor, skinExtra); }

QString MakeFor(TProgramKind kind, const QString &skinExtra) {
  const bool angles = ProgramIdentity(kind).UnitsKind == TUnitsKind::Angles;
  const QString f = TestEnv::newFolder(angles ? "protractor" : "beamtool") + "/";
  QDir().mkpath(f + "default");
  QDir().mkpath(f + "skins");
  QDir().mkpath(f + "img");
  if (angles)
    TestEnv::writeFile(f + "angles.ini",
                       "[Options]\nUnitsCount=2\nUnitsLockedCount=2\nSelectedUnit=0\n"
                       "[Units1]\nName=Degrees\nPixelNum=1\nUnitNum=1\nDecimalNum=2\n"
                       "[Units2]\nName=Radians\nPixelNum=180\nUnitNum=3.14159265358979\n"
                       "DecimalNum=2\nNumeratorIsPI=1\nDenominator=4\n");
  else
    TestEnv::writeFile(f + "distances.ini",
                       "[Options]\nUnitsCount=2\nUnitsLockedCount=2\nSelectedUnit=0\n"
                       "[Units1]\nName=Pixels\nPixelNum=1\nUnitNum=1\nDecimalNum=0\n"
                       "[Units2]\nName=Inches\nPixelNum=96\nUnitNum=1\nDecimalNum=2\n");
  WriteImage(f + "default/skin.png");
  for (const char *icon : {"AppTray.ico", "AppTrayGray.ico"}) {
    QImage i(16, 16, QImage::Format_ARGB32);
    i.fill(QColor(0, 120, 0));
    // Qt can write ICO only where its image plugin supports it; otherwise the file holds PNG data
    // under the same .ico name.
    if (!i.save(f + icon, "ICO")) i.save(f + icon, "PNG");
  }
  TestEnv::writeFile(f + "default/default.ini",
                     (angles ? SkinIni("Base", 30, 25, skinExtra) : BeamSkinIni(skinExtra)).toUtf8());
  // The path keeps its trailing slash, because fixtures append file names to it directly.
  return f;
}

// `folder` must end with a slash. The offsets shift BaseCenter from the default skin's 30, 25: dx
// 4 and dy -2 give 34, 23. Returns the path of the ini, not of the skin's folder.
QString AddSkin(const QString &folder, const QString &name, int dx, int dy) {
  const QString d = folder + "skins/" + name + "/";
  QDir().mkpath(d);
  WriteImage(d + "skin.png");
  TestEnv::writeFile(d + name + ".ini", SkinIni(name, 30 + dx, 25 + dy, QString()).toUtf8());
  return d + name + ".ini";
}
}  // namespace ProgFolder
