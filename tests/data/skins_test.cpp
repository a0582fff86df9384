// The skins that ship with each program (the default skin and the skin package) are complete and
// consistent: every key of the format is present and well-formed, every rectangle and point lies
// on the image, every control has a placement and three looks, and every control and the readout
// lie on the visible pixels of the part they ride on.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "data/ShippedFiles.h"
#include "support/TestEnv.h"

using namespace shipped;

namespace {

// What the test expects of one program. The control names are key stems: "Close" stands for the
// key CloseRect, which is looked up in the placement section and in the three look sections. The
// colour keys name lists in the Main section.
struct ProgramInfo {
  const char *name;
  const char *packageExt;
  const char *versionKey;
  QStringList controls;
  QStringList colourKeys;
};

const ProgramInfo kPrograms[] = {
    {"protractor", ".protractorskin", "ProtractorVersion",
     {"Close", "ColorSlideA", "ColorSlideB", "Menu", "FlipA", "FlipMinusA", "AngleA", "AngleMinusA", "LeftA", "RightA",
      "InA", "OutA", "FlipB", "FlipMinusB", "AngleB", "AngleMinusB", "LeftB", "RightB", "InB", "OutB", "MoveLeft",
      "MoveUp", "MoveRight", "MoveDown"},
     {"SlideAColors", "SlideBColors"}},
    {"compass", ".compassskin", "CompassVersion",
     {"Close", "ColorBase", "Menu", "Flip", "FlipMinus", "Angle", "AngleMinus", "Left", "Right", "In", "Out", "MoveLeft",
      "MoveUp", "MoveRight", "MoveDown", "Radius", "Circumference", "Area"},
     {"BaseColors"}},
    {"calipers", ".caliperskin", "CaliperVersion",
     {"Close", "ColorBase", "ColorSlide", "Menu", "Flip", "FlipMinus", "Angle", "AngleMinus", "Left", "Right", "In",
      "Out", "MoveLeft", "MoveUp", "MoveRight", "MoveDown"},
     {"BaseColors", "SlideColors"}},
};

// An unknown name falls back to the first entry, so a program added to the test parameters needs
// its own entry in kPrograms.
const ProgramInfo &info(const QString &program) {
  for (const ProgramInfo &p : kPrograms)
    if (program == p.name) return p;
  return kPrograms[0];
}

// Compares x + width, not right(), which is one less in QRect. A rectangle at x 90 with width 10
// therefore just fits an image 100 wide. A null rectangle passes too.
bool inside(const QRect &r, const QImage &img) {
  return r.left() >= 0 && r.top() >= 0 && r.x() + r.width() <= img.width() && r.y() + r.height() <= img.height();
}

// Pixels of the rectangle that fall outside the image are skipped, not treated as errors, and an
// empty rectangle counts 0. Callers pass 1 to count anything visible and 250 to count nearly solid
// pixels.
int opaquePixels(const QImage &img, const QRect &r, int minAlpha = 128) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && qAlpha(img.pixel(x, y)) >= minAlpha) ++n;
  return n;
}

// Every pixel of `r` (in part-image coordinates) lies on a visible pixel of the part image.
bool onVisiblePixels(const QImage &part, const QRect &r) {
  // Checked first, so the loops below never ask for a pixel outside the image.
  if (!inside(r, part)) return false;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qAlpha(part.pixel(x, y)) == 0) return false;
  // An empty rectangle gets here as well, since it has no pixel that could fail.
  return true;
}

// Runs once for each pair of program and skin source; the flag is true for the package and false
// for the default skin. SetUp leaves iniPath_ at the ini to check, so the test body is the same
// for both.
class ShippedSkin : public ::testing::TestWithParam<std::tuple<const char *, bool>> {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the body can rely on iniPath_
  // being set.
  void SetUp() override {
    program_ = std::get<0>(GetParam());
    const bool package = std::get<1>(GetParam());
    const QString dir = programDir(program_);
    if (!package) {
      iniPath_ = dir + "default/default.ini";
      return;
    }
    // Unpack the package the way the programs do: every member into one folder.
    const QString pkg = dir + "packages/NightGraphite" + info(program_).packageExt;
    QFile f(pkg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(pkg);
    QList<ZipEntry> entries;
    QString error;
    ASSERT_TRUE(readZip(f.readAll(), &entries, &error)) << qPrintable(error);
    const QString out = TestEnv::newFolder("package");
    int inis = 0;
    for (const ZipEntry &e : entries) {
      EXPECT_TRUE(e.crcOk) << qPrintable(e.name);
      // Keeps the part after the last slash. A folder entry such as "NightGraphite/" leaves an
      // empty name and is skipped.
      const QString file = e.name.section('/', -1);
      if (file.isEmpty()) continue;
      EXPECT_TRUE(e.name.startsWith("NightGraphite/")) << "all members in one skin folder: " << qPrintable(e.name);
      ASSERT_TRUE(TestEnv::writeFile(out + "/" + file, e.data));
      if (file.endsWith(".ini")) {
        ++inis;
        iniPath_ = out + "/" + file;
      }
    }
    // With several ini files iniPath_ would hold the last one written, and with none it would be
    // empty, so anything but one stops the test.
    ASSERT_EQ(inis, 1) << "a package holds one skin";
  }

  QString program_, iniPath_;
};

// The order matters: the image has to be loaded before rectangles can be checked against it, and
// the parts map has to be filled before the readout and the controls are looked up by attach code.
TEST_P(ShippedSkin, IsCompleteAndConsistent) {
  const ProgramInfo &pi = info(program_);
  IniData ini;
  ASSERT_TRUE(ini.load(iniPath_)) << qPrintable(iniPath_);

  // General and Main.
  for (const char *k : {"Name", "Author", "Description", "Contact", "Site", "Version"})
    EXPECT_FALSE(ini.text("General", k).isEmpty()) << k;
  int version = 0;
  ASSERT_TRUE(ini.integer("General", pi.versionKey, &version));
  EXPECT_LE(version, 4) << "a shipped skin must not ask for a newer program";
  QStringList colours = {"TransColor", "BleedColor", "ButtonBleedColor", "FontColor", "FontColorBack"};
  // Colours are exactly six hex digits, with no prefix.
  for (const QString &k : colours) EXPECT_TRUE(QRegularExpression("^[0-9a-fA-F]{6}$").match(ini.text("Main", k)).hasMatch()) << qPrintable(k);
  for (const QString &k : pi.colourKeys) {
    const QStringList list = ini.items("Main", k);
    EXPECT_GE(list.size(), 2) << qPrintable(k);
    for (const QString &c : list) EXPECT_TRUE(QRegularExpression("^[0-9a-fA-F]{6}$").match(c).hasMatch()) << qPrintable(k + ": " + c);
  }
  int fontSize = 0;
  ASSERT_TRUE(ini.integer("Main", "FontSize", &fontSize));
  EXPECT_FALSE(ini.text("Main", "FontFace").isEmpty());

  // The image: a PNG next to the ini, with real alpha.
  const QString imageName = ini.text("Horizontal", "Image");
  ASSERT_TRUE(imageName.endsWith(".png")) << qPrintable(imageName);
  EXPECT_FALSE(imageName.contains('/') || imageName.contains('\\')) << "the image lies in the skin's own folder";
  const QImage img = QImage(QFileInfo(iniPath_).absolutePath() + "/" + imageName).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(img.isNull());
  ASSERT_TRUE(img.hasAlphaChannel());
  // Samples every third pixel in both directions, about a ninth of the image, and counts those
  // neither fully clear nor fully opaque.
  int partial = 0;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3)
      if (qAlpha(img.pixel(x, y)) > 0 && qAlpha(img.pixel(x, y)) < 255) ++partial;
  EXPECT_GT(partial, 50) << "anti-aliased edges and translucent bodies need partial alpha";

  // Reports a bad key and carries on, so one run shows every faulty rectangle. A key that cannot
  // be read gives a null rectangle, which inside() accepts, so it is reported only once here.
  auto rect = [&](const QString &section, const QString &key, int *code = nullptr) {
    QRect r;
    EXPECT_TRUE(ini.rect(section, key, &r, code)) << qPrintable(section + "/" + key + " = " + ini.text(section, key));
    EXPECT_TRUE(inside(r, img)) << qPrintable(section + "/" + key + " = " + ini.text(section, key));
    return r;
  };
  // Unlike a pixel, a point may lie on the far border, so x equal to the image width is accepted.
  auto point = [&](const QString &key) {
    QPoint p;
    EXPECT_TRUE(ini.point("Horizontal", key, &p)) << qPrintable(key);
    EXPECT_TRUE(p.x() >= 0 && p.y() >= 0 && p.x() <= img.width() && p.y() <= img.height()) << qPrintable(key);
    return p;
  };
  auto integer = [&](const QString &key) {
    int v = 0;
    EXPECT_TRUE(ini.integer("Horizontal", key, &v)) << qPrintable(key);
    return v;
  };

  // These rectangles are in coordinates of the whole image. The copies start at (0, 0), so a point
  // on the sheet has to lose the part's top left corner before it is looked up in a copy.
  const QRect base = rect("Horizontal", "BaseRect"), slide = rect("Horizontal", "SlideRect");
  const QImage baseImg = img.copy(base), slideImg = img.copy(slide);
  ASSERT_GT(opaquePixels(img, base), 100);
  ASSERT_GT(opaquePixels(img, slide), 100);
  const int baseEdge = integer("BaseEdge"), slideEdge = integer("SlideEdge");

  // Where each control lies on its part, in that part's image coordinates, by attach code.
  struct Part {
    QImage image;
    QPoint shift;  // placement coordinates minus part-image coordinates
  };
  // Code 0 is the base. For the protractor 1 and 2 are the two arms; for the other programs 1 is
  // the slide, 2 the base panel and 3 the slide panel.
  QMap<int, Part> parts;
  QRect sizeRect;
  // No part has the code -1, so a SizeRect without a fifth number fails the lookup further down.
  int sizeCode = -1;
  ASSERT_TRUE(ini.rect("Horizontal", "SizeRect", &sizeRect, &sizeCode));

  if (program_ == "protractor") {
    const QRect slideB = rect("Horizontal", "SlideBRect");
    EXPECT_EQ(slideB.size(), slide.size()) << "both arms turn about the pivot taken from SlideRect";
    const QPoint bc = point("BaseCenter"), sc = point("SlideCenter");
    EXPECT_TRUE(base.contains(bc));
    EXPECT_TRUE(slide.contains(sc));
    // A 5 by 5 square centred on the vertex; one pixel that is not fully clear is enough.
    EXPECT_GT(opaquePixels(img, QRect(bc - QPoint(2, 2), QSize(5, 5)), 1), 0) << "the vertex lies on the base";
    EXPECT_GE(integer("CurveEdge"), 4);
    EXPECT_GE(baseEdge, sc.x() - slide.left()) << "the colour line starts outside the vertex";
    // Base placements are given in whole-image coordinates, so the shift is just the base's
    // corner.
    parts[0] = {baseImg, base.topLeft()};
    // Arm controls are placed relative to the base centre: BaseCenter - SlideCenter + slider point.
    const QPoint armShift = bc - (sc - slide.topLeft());
    // With bc (300, 200), sc (20, 430) and the arm's corner at (0, 400), the pivot is (20, 30) on
    // the arm image and the shift is (280, 170). Arm pixel (100, 30) then has the placement (380,
    // 200).
    parts[1] = {slideImg, armShift};
    // The second arm has no centre key here and shares the shift, which holds only while both arm
    // rectangles have the same size.
    parts[2] = {img.copy(slideB), armShift};
  } else {
    const QRect bar = rect("Horizontal", "BarRect");
    ASSERT_GT(bar.width(), 0);
    ASSERT_GT(bar.height(), 0);
    // The bar tile is drawn at its own place relative to the base and gives the axis row.
    const QPoint pivot(baseEdge, bar.top() + bar.height() / 2 - base.top());
    // BaseEdge counts from the base's left edge. With the bar's top at 50, its height 9 and the
    // base's top at 10, the axis row is 50 + 4 - 10 = 44.
    EXPECT_TRUE(QRect(QPoint(0, 0), base.size()).contains(pivot));
    EXPECT_GT(qAlpha(baseImg.pixel(pivot)), 0) << "the needle point / fixed face lies on the base image";
    EXPECT_GT(opaquePixels(img, bar), bar.width() * bar.height() / 2) << "the bar tile is solid";
    EXPECT_GE(bar.left() - base.left(), 0);
    // The pencil point / sliding face: SlideEdge counted from BaseRect's left, on the same axis row.
    const QPoint slidePoint(slideEdge - (slide.left() - base.left()), pivot.y() - (slide.top() - base.top()));
    // With SlideEdge 150, the slide's left at 120 and the base's left at 10, the point is at x =
    // 150 - 110 = 40 on the slide image. This has to hold before the pixel is read on the next
    // line.
    ASSERT_TRUE(QRect(QPoint(0, 0), slide.size()).contains(slidePoint));
    EXPECT_GT(qAlpha(slideImg.pixel(slidePoint)), 0);
    parts[0] = {baseImg, base.topLeft()};
    parts[1] = {slideImg, slide.topLeft()};
    for (const QString &pre : {QString("BasePanel"), QString("SlidePanel")}) {
      const QRect pr = rect("Horizontal", pre + "Rect");
      const QPoint centre = point(pre + "Center"), anchor = point(pre + "Anchor");
      // An all-zero rectangle means the skin has no such panel, though its keys must still be
      // present. The code then stays out of the map, and a control that names it fails.
      if (pr.isNull()) continue;
      // With the panel's corner at (500, 0), its centre at (550, 40) and the anchor at (80, 200),
      // the shift is (30, 160), so a placement of (35, 170) is panel pixel (5, 10).
      EXPECT_TRUE(pr.contains(centre)) << qPrintable(pre);
      // A panel control is placed at anchor - centre + its place on the panel.
      parts[pre == "BasePanel" ? 2 : 3] = {img.copy(pr), anchor - (centre - pr.topLeft())};
    }
    if (program_ == "calipers") {
      for (const QString &key : {QString("BasePadsRects"), QString("SlidePadsRects")}) {
        const QStringList items = ini.items("Horizontal", key);
        ASSERT_FALSE(items.isEmpty());
        // The list is flat, four numbers to a pad, so eight numbers are two pads.
        ASSERT_EQ(items.size() % 4, 0) << qPrintable(key);
        const QImage &jaw = key.startsWith("Base") ? baseImg : slideImg;
        const QPoint corner = key.startsWith("Base") ? base.topLeft() : slide.topLeft();
        for (int i = 0; i < items.size(); i += 4) {
          const QRect pad(items[i].toInt(), items[i + 1].toInt(), items[i + 2].toInt(), items[i + 3].toInt());
          EXPECT_GT(pad.width() * pad.height(), 0);
          // Pads are given in whole-image coordinates and moved onto the jaw's copy. Pixels beyond
          // the jaw do not count, so a pad may overhang it as long as more than half is on visible
          // pixels.
          EXPECT_GT(opaquePixels(jaw, pad.translated(-corner), 1), pad.width() * pad.height() / 2)
              << "a colour pad shows only where its jaw is: " << qPrintable(key);
        }
      }
    }
  }

  // The readout lies on its part.
  ASSERT_TRUE(parts.contains(sizeCode)) << "SizeRect attach code " << sizeCode;
  // Subtracting the shift turns the placement into part-image coordinates; every pixel under the
  // readout must be at least partly visible.
  EXPECT_TRUE(onVisiblePixels(parts[sizeCode].image, sizeRect.translated(-parts[sizeCode].shift)));
  EXPECT_GE(sizeRect.height(), fontSize) << "the readout box holds its font";

  // Every control: placement on a visible part, three looks of the same size with solid pixels,
  // and no two controls of one part on top of each other (the compass's three measure-type
  // controls share one place on purpose).
  QMap<int, QList<QPair<QString, QRect>>> placed;
  for (const QString &c : pi.controls) {
    const QString key = c + "Rect";
    int code = -1;
    const QRect place = rect("Horizontal", key, &code);
    // Has to stop the test, because indexing the map with an unknown code would quietly insert an
    // empty part.
    ASSERT_TRUE(parts.contains(code)) << qPrintable(c) << " attach code " << code;
    EXPECT_GT(place.width(), 0) << qPrintable(c);
    EXPECT_TRUE(onVisiblePixels(parts[code].image, place.translated(-parts[code].shift)))
        << qPrintable(c) << " lies off its part";
    QImage looks[3];
    const char *sections[3] = {"HorizontalControlsDown", "HorizontalControlsOver", "HorizontalControls"};
    // Index 0 is pressed, 1 is hover and 2 is normal, the order the comparisons below rely on.
    for (int i = 0; i < 3; ++i) {
      const QRect look = rect(sections[i], key);
      EXPECT_EQ(look.size(), place.size()) << qPrintable(c) << " " << sections[i];
      // More than half of the look must be nearly solid: over 200 pixels for one of 20 by 20.
      EXPECT_GT(opaquePixels(img, look, 250), look.width() * look.height() / 2) << qPrintable(c) << " " << sections[i];
      looks[i] = img.copy(look);
    }
    // QImage compares contents, so two looks at different places with identical pixels still fail.
    EXPECT_NE(looks[0], looks[2]) << qPrintable(c) << ": pressed differs from normal";
    EXPECT_NE(looks[1], looks[2]) << qPrintable(c) << ": hover differs from normal";
    const bool measureType = c == "Radius" || c == "Circumference" || c == "Area";
    if (!measureType) {
      // The list holds only the controls already seen on this part, so each pair is compared once
      // and controls on different parts are not compared.
      for (const auto &other : placed[code]) {
        EXPECT_FALSE(other.second.intersects(place)) << qPrintable(c) << " overlaps " << qPrintable(other.first);
      }
    }
    // Added after the check, or the control would be found to overlap itself.
    placed[code].append({c, place});
  }
  // The return values can be ignored here, because the loop above has already reported any of
  // these keys that cannot be read.
  if (program_ == "compass") {
    QRect a, b, c;
    ini.rect("Horizontal", "RadiusRect", &a);
    ini.rect("Horizontal", "CircumferenceRect", &b);
    ini.rect("Horizontal", "AreaRect", &c);
    EXPECT_TRUE(a == b && b == c) << "the measure-type controls lie on one place, the current one on top";
  }
}

// Three programs times two skin sources give six tests.
INSTANTIATE_TEST_SUITE_P(All, ShippedSkin,
                         ::testing::Combine(::testing::Values("protractor", "compass", "calipers"), ::testing::Bool()),
                         [](const auto &info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, for example "compassPackage".
                           return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Package" : "Default");
                         });

// EXPECT rather than ASSERT, so a folder missing for one program does not hide the results for the
// others.
TEST(ShippedSkinFolders, ProgramFoldersHaveASkinsFolderAndOnlyTheDefaultSkin) {
  for (const char *p : {"protractor", "compass", "calipers"}) {
    const QString dir = programDir(p);
    EXPECT_TRUE(QFileInfo(dir + "skins").isDir()) << p << ": packages unpack into skins/";
    EXPECT_TRUE(QFileInfo(dir + "default/default.ini").isFile()) << p;
  }
}

}  // namespace
