// The shipped files read cleanly through the programs' own readers: every skin through the skin
// reader (no message, the image's size learnt, every control with a placement, looks and the
// part it rides on), and the units files through the units table.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "data/ShippedFiles.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "platform/os/Prompts.h"
#include "support/TestEnv.h"

using namespace shipped;

namespace {

struct Case {
  const char *program;
  TProgramKind kind;
  const char *packageExt;
};
const Case kCases[] = {{"protractor", TProgramKind::Protractor, ".protractorskin"},
                       {"compass", TProgramKind::Compass, ".compassskin"},
                       {"calipers", TProgramKind::Calipers, ".caliperskin"}};

// The default skin and the package's skin (unpacked into a fresh folder).
QStringList skinInis(const Case &c) {
  QStringList inis = {programDir(c.program) + "default/default.ini"};
  QFile f(programDir(c.program) + "packages/NightGraphite" + c.packageExt);
  if (!f.open(QIODevice::ReadOnly)) return inis;
  QList<ZipEntry> entries;
  QString error;
  if (!readZip(f.readAll(), &entries, &error)) return inis;
  const QString dir = TestEnv::newFolder(c.program);
  for (const ZipEntry &e : entries) {
    const QString name = e.name.section('/', -1);
    if (name.isEmpty()) continue;
    TestEnv::writeFile(dir + "/" + name, e.data);
    if (name.endsWith(".ini")) inis << dir + "/" + name;
  }
  return inis;
}

TEST(ShippedSkinsThroughTheSkinReader, ReadWithoutMessagesAndWithEveryControl) {
  for (const Case &c : kCases) {
    const QStringList inis = skinInis(c);
    ASSERT_EQ(inis.size(), 2) << c.program;
    for (const QString &ini : inis) {
      SCOPED_TRACE(ini.toStdString());
      TPromptRecorderGuard prompts;
      TCaliperSkin skin(ini, c.kind);
      EXPECT_TRUE(prompts->messages.isEmpty()) << qPrintable(prompts->messages.join(" | "));
      EXPECT_TRUE(skin.IsPng);
      const QImage img(skin.ImagePath);
      ASSERT_FALSE(img.isNull());
      EXPECT_EQ(skin.ImageWidth, img.width());
      EXPECT_EQ(skin.ImageHeight, img.height());
      EXPECT_NE(skin.Name, "unnamed");
      EXPECT_FALSE(skin.BaseRect.IsEmpty());
      EXPECT_FALSE(skin.SlideRect.IsEmpty());
      EXPECT_FALSE(skin.SizeRect->Rects[0].IsEmpty());

      const QStringList names = TCaliperSkin::ControlNames(c.kind);
      ASSERT_EQ(names.size(), int(skin.Controls().size()));
      for (const QString &name : names) {
        TRectPlus *r = skin.Control(name);
        ASSERT_NE(r, nullptr) << qPrintable(name);
        EXPECT_FALSE(r->Rects[0].IsEmpty()) << qPrintable(name);
        // Each look given in the file itself (not a fallback), and all three different places.
        EXPECT_FALSE(r->Rects[1].IsEmpty() || r->Rects[2].IsEmpty() || r->Rects[3].IsEmpty()) << qPrintable(name);
        EXPECT_FALSE(r->Rects[1] == r->Rects[2] || r->Rects[2] == r->Rects[3] || r->Rects[1] == r->Rects[3]) << qPrintable(name);
        if (c.kind == TProgramKind::Protractor) {
          // Arm controls ride on their arm; the others on the base.
          const bool armA = name.endsWith('A') && name != "ColorSlideA";
          const bool armB = name.endsWith('B') && name != "ColorSlideB";
          EXPECT_EQ(r->AttachA, armA) << qPrintable(name);
          EXPECT_EQ(r->AttachB, armB) << qPrintable(name);
          EXPECT_EQ(r->AttachBase, !armA && !armB) << qPrintable(name);
        }
      }
      if (c.kind != TProgramKind::Protractor) {
        EXPECT_FALSE(skin.BarRect.IsEmpty());
        EXPECT_FALSE(skin.SlidePanelRect.IsEmpty());
        EXPECT_TRUE(skin.SizeRect->OnPanel) << "the readout stays upright";
      }
      if (c.kind == TProgramKind::Calipers) {
        EXPECT_GE(skin.BasePadCount, 1);
        EXPECT_GE(skin.SlidePadCount, 1);
      }
    }
  }
}

TEST(ShippedUnitsThroughTheUnitsTable, PredefinedUnitsAreLockedAndConvert) {
  TMeasurements angles(programDir("protractor"), TUnitsKind::Angles);
  ASSERT_EQ(angles.Count, 7);
  EXPECT_EQ(angles.LockedCount, 6);
  EXPECT_EQ(angles.GetUnitName(1), "Radians");
  // A reading is measured / PixelNum * UnitNum.
  EXPECT_NEAR(double(180 / angles.GetPixelNum(1) * angles.GetUnitNum(1)), M_PI, 1e-9);
  EXPECT_NEAR(double(90 / angles.GetPixelNum(4) * angles.GetUnitNum(4)), 1600, 1e-9);

  for (const char *p : {"compass", "calipers"}) {
    TMeasurements d(programDir(p), TUnitsKind::Distances);
    ASSERT_EQ(d.Count, 7) << p;
    EXPECT_EQ(d.LockedCount, 6);
    EXPECT_EQ(d.GetUnitName(2), "Centimetres");
    EXPECT_NEAR(double(96 / d.GetPixelNum(2) * d.GetUnitNum(2)), 2.54, 1e-12);
  }
}

}  // namespace
