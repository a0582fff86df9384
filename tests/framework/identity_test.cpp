// The per-program table: the names, files and keys that files on disk, the registry, the link
// redirector and clients see, and the flags where the three tools behave differently.
#include <gtest/gtest.h>

#include "framework/ProgramIdentity.h"
#include "framework/model/Measurements.h"

namespace {

// Rows are matched by kind, and the composed texts are rebuilt here from the row's title or
// caption. For the Protractor row, OpenCaption must be "Show Protractor" while BalloonTitle must
// be "Kelmora is still running".
TEST(ProgramIdentity, EachProgramsNamesFilesKeysAndFlags) {
  struct Case {
    TProgramKind kind;
    // File names cannot be derived from the caption: the Calipers row expects Caliper.ini and
    // .caliperskin, without the s. An empty zero means that ZeroItemCaption is empty, as for the
    // Compass.
    const char *title, *caption, *options, *extension, *key, *appId, *zero;
    TUnitsKind units;
    int cursors, dragPart;
    bool asks, itemFirst;
  } cases[] = {
      {TProgramKind::Protractor, "Kelmora", "Protractor", "Protractor.ini", ".protractorskin",
       "\\Software\\Olvaren\\Kelmora", "kelmora", "Set Zero Angle", TUnitsKind::Angles, 16, 5, true,
       false},
      {TProgramKind::Compass, "Tuvenna", "Compass", "Compass.ini", ".compassskin",
       "\\Software\\Olvaren\\Tuvenna", "tuvenna", "", TUnitsKind::Distances, 14, 2, true, true},
      {TProgramKind::Calipers, "Rombeck", "Calipers", "Caliper.ini", ".caliperskin",
       "\\Software\\Olvaren\\Rombeck", "rombeck", "Set Zero Point", TUnitsKind::Distances, 14, 2,
       false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    const TProgramIdentity &id = ProgramIdentity(c.kind);
    EXPECT_EQ(id.Kind, c.kind);
    EXPECT_EQ(id.AppTitle, c.title);
    EXPECT_EQ(id.Caption, c.caption);
    EXPECT_EQ(id.ReadingPrefix, QString(c.caption) + " ");
    EXPECT_EQ(id.OpenCaption, QString("Show ") + c.caption);
    EXPECT_EQ(id.BalloonTitle, QString(c.title) + " is still running");
    EXPECT_EQ(id.BalloonText, QString("To show the ") + c.title + " click this icon");
    EXPECT_EQ(id.HelpCaption, QString(c.title) + " Help");
    EXPECT_EQ(id.OptionsFile, c.options);
    EXPECT_EQ(id.PackageExtension, c.extension);
    EXPECT_EQ(id.RegistryKey, c.key);
    EXPECT_EQ(id.AppId, c.appId);
    EXPECT_EQ(id.RunValue, c.title);
    EXPECT_EQ(id.ZeroItemCaption, c.zero);
    EXPECT_EQ(id.UnitsKind, c.units);
    // ASSERT stops the test here, because reading index 13 below needs at least 14 entries.
    ASSERT_EQ(id.CursorFiles.size(), c.cursors);
    EXPECT_EQ(id.CursorFiles.first(), "img/hand.ani");
    // Index 13 is the last cursor of the two tools with 14 files. The Protractor has two more
    // behind it, so its last entry is checked after the loop.
    EXPECT_EQ(id.CursorFiles[13], "img/downPlus.ani");
    EXPECT_EQ(id.ControlDragPart, c.dragPart);
    EXPECT_EQ(id.AskBeforeClosingWithClients, c.asks);
    EXPECT_EQ(id.ShowItemBeforeIcon, c.itemFirst);
  }
  EXPECT_EQ(ProgramIdentity(TProgramKind::Protractor).CursorFiles.last(), "img/grabLink.ani");
  // The tips differ in one noun, angle or distance. The comparison is exact, including the \n
  // before the \r.
  EXPECT_EQ(ProgramIdentity(TProgramKind::Protractor).ReadoutTip,
            "Type a number and press Enter to jump to new angle\n\rType +, -, *, or / and a number "
            "for calculations");
  EXPECT_EQ(ProgramIdentity(TProgramKind::Calipers).ReadoutTip,
            "Type a number and press Enter to jump to new distance\n\rType +, -, *, or / and a "
            "number for calculations");
}

}  // namespace
