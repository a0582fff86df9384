/*
 * Runs TMeasurements against real ini files in a new program folder for each test. A test writes
 * angles.ini or distances.ini, constructs the table, which loads it, changes units through the
 * setters and calls Save; the result is then read as raw keys with TMemIniFile or through a second
 * TMeasurements. Setter changes stay in memory until Save. Table indices start at 0 and section
 * numbers at 1, so unit 6 is [Units7]. In the shipped text the first six units are predefined,
 * which makes unit 6 the first custom one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/model/Measurements.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// A shipped units file: six predefined units and one custom unit.
const QByteArray kShipped =
    "; shipped units\n"
    "[Options]\nUnitsCount=7\nUnitsLockedCount=6\nSelectedUnit=1\nVendorNote=keep me\n"
    "[Units1]\nName=Degrees\nPixelNum=1\nUnitNum=1\nDecimalNum=1\n"
    "[Units2]\nName=Radians\nPixelNum=20340\nUnitNum=355\nDecimalNum=4\nNumeratorIsPI=1\n"
    "Denominator=8\n"
    "[Units3]\nName=Gradians\nPixelNum=9\nUnitNum=10\n"
    "[Units4]\nName=U4\n[Units5]\nName=U5\n[Units6]\nName=U6\n"
    "[Units7]\nName=Mine\nPixelNum=2.5\nUnitNum=1\nDecimalNum=3\nPadding=3\nNegativeAngles=1\n";

// Gives each test its own program folder and a fixed decimal separator, so neither files nor the
// machine's locale carry over into the expectations.
class MeasurementsTest : public ::testing::Test {
 protected:
  // The slash is added here because the tests append file names directly to folder. The user's
  // config folder comes from the environment and not from the new folder, so a copy left by an
  // earlier test would otherwise be loaded in place of the program's file.
  void SetUp() override {
    folder = TestEnv::newFolder("prog") + "/";
    // No user copy unless a test makes one.
    QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Olvaren").removeRecursively();
  }
  QString UserCopy(TUnitsKind kind) const {
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Olvaren/config/" +
           TMeasurements::FileName(kind);
  }
  QString folder;
  // With the point as separator, PixelNum=2.5 in the shipped text parses as a number under any
  // system locale.
  TDecimalSeparatorGuard sep{'.'};
};

TEST_F(MeasurementsTest, DefaultsWithoutAFile) {
  for (TUnitsKind kind : {TUnitsKind::Angles, TUnitsKind::Distances}) {
    TMeasurements m(folder, kind);
    EXPECT_EQ(m.DefaultIniPath, folder + (kind == TUnitsKind::Angles ? "angles.ini" : "distances.ini"));
    // An empty path is how the object reports that no user copy was found.
    EXPECT_EQ(m.UserIniPath, "");
    EXPECT_EQ(m.Count, 7);
    EXPECT_EQ(m.LockedCount, 6);
    EXPECT_EQ(m.Selected, 0);
    for (int i = 0; i < 7; ++i) {
      // The default name carries the table index, not the section number: unit 0 is "Custom 0"
      // although its section is [Units1].
      EXPECT_EQ(m.GetUnitName(i), QString("Custom %1").arg(i));
      EXPECT_EQ(m.GetPixelNum(i), 1.0L);
      EXPECT_EQ(m.GetUnitNum(i), 1.0L);
      EXPECT_EQ(m.GetDecimals(i), 2);
      EXPECT_FALSE(m.GetNumeratorIsPI(i));
      EXPECT_EQ(m.GetDenominator(i), 0);
    }
    // Outside the table.
    for (int i : {-1, 7, 1000}) {
      EXPECT_EQ(m.GetUnitName(i), "");
      EXPECT_EQ(m.GetPixelNum(i), 0);
      EXPECT_EQ(m.GetUnitNum(i), 0);
      EXPECT_EQ(m.GetDecimals(i), 0);
      // The getters answer a bad index with empty or zero values and do not throw. A zero
      // calibration is no use for converting, so callers can ask IsUsable first.
      EXPECT_FALSE(m.IsUsable(i));
    }
    EXPECT_FALSE(FileExists(m.DefaultIniPath));  // reading creates nothing
  }
}

TEST_F(MeasurementsTest, ReadsTheFileAndFillsMissingUnits) {
  QByteArray text = kShipped;
  // The count now promises nine units while the text still has seven sections, which leaves units
  // 7 and 8 to be filled with defaults.
  text.replace("UnitsCount=7", "UnitsCount=9");
  TestEnv::writeFile(folder + "angles.ini", text);
  TMeasurements m(folder, TUnitsKind::Angles);
  ASSERT_EQ(m.Count, 9);
  EXPECT_EQ(m.Selected, 1);
  EXPECT_EQ(m.GetUnitName(1), "Radians");
  EXPECT_EQ(m.GetPixelNum(1), 20340);
  EXPECT_EQ(m.GetUnitNum(1), 355);
  EXPECT_EQ(m.GetDecimals(1), 4);
  EXPECT_TRUE(m.GetNumeratorIsPI(1));
  EXPECT_EQ(m.GetDenominator(1), 8);
  EXPECT_EQ(m.GetDecimals(2), 2);  // missing key: default
  EXPECT_EQ(m.GetPixelNum(6), 2.5L);
  EXPECT_EQ(m.GetPadding(6), 3);
  EXPECT_TRUE(m.GetNegativeAngles(6));
  for (int i : {7, 8}) {
    EXPECT_EQ(m.GetUnitName(i), QString("Custom %1").arg(i));
    EXPECT_EQ(m.GetPixelNum(i), 1.0L);
    EXPECT_EQ(m.GetDecimals(i), 2);
  }
  // Distance tools read only the first four keys.
  TestEnv::writeFile(folder + "distances.ini", text);
  TMeasurements d(folder, TUnitsKind::Distances);
  // The same text holds NumeratorIsPI=1 and Denominator=8 for this unit, so the empty values show
  // that the keys were skipped and not that they were absent.
  EXPECT_FALSE(d.GetNumeratorIsPI(1));
  EXPECT_EQ(d.GetDenominator(1), 0);
  EXPECT_EQ(d.GetPadding(6), 0);
}

TEST_F(MeasurementsTest, SaveWritesOnlyCustomUnitsAndKeepsTheRest) {
  TestEnv::writeFile(folder + "angles.ini", kShipped);
  {
    TMeasurements m(folder, TUnitsKind::Angles);
    m.SetDecimals(0, 5);       // a predefined unit: lasts for this run only
    m.SetDenominator(1, 16);
    // Setting a name past the end extends the table up to that index, so units 7 to 10 are new and
    // index 10 gives a count of 11.
    m.SetUnitName(10, "Eleventh");  // grows to 11 units
    EXPECT_EQ(m.Count, 11);
    // Units created in passing by a setter are blank with zero calibration. That differs from
    // units missing in a file, which load as "Custom n" with 1.0.
    EXPECT_EQ(m.GetUnitName(8), "");
    EXPECT_EQ(m.GetPixelNum(8), 0);
    EXPECT_EQ(m.GetDecimals(8), 0);
    // The float nearest to 10.1 is about 10.10000038146973. Cut to 15 significant digits it
    // becomes the 10.1000003814697 expected in the file below.
    m.SetPixelNum(7, double(10.1f));
    m.SetNumeratorIsPI(7, true);
    m.SetSelectedUnit(10);
    m.Save();
  }
  TMemIniFile ini(folder + "angles.ini");
  EXPECT_EQ(ini.ReadString("Options", "UnitsCount", ""), "11");
  EXPECT_EQ(ini.ReadString("Options", "SelectedUnit", ""), "10");
  EXPECT_EQ(ini.ReadString("Options", "UnitsLockedCount", ""), "6");
  EXPECT_EQ(ini.ReadString("Options", "VendorNote", ""), "keep me");
  // Unit 0 had its decimals set to 5 in memory, but the file keeps 1 because Save skips the units
  // below LockedCount.
  EXPECT_EQ(ini.ReadString("Units1", "DecimalNum", ""), "1");
  EXPECT_EQ(ini.ReadString("Units2", "Denominator", ""), "8");
  EXPECT_FALSE(ini.ValueExists("Units3", "DecimalNum"));  // never written for a predefined unit
  EXPECT_EQ(ini.ReadSection("Units8"),
            (QStringList{"Name", "PixelNum", "UnitNum", "DecimalNum", "NumeratorIsPI",
                         "Denominator", "Padding", "NegativeAngles"}));
  EXPECT_EQ(ini.ReadString("Units8", "PixelNum", ""), "10.1000003814697");
  EXPECT_EQ(ini.ReadString("Units8", "NumeratorIsPI", ""), "1");
  // The default "x" would come back if the key were missing, so the empty result proves that an
  // empty name is written as a key. Without it, the next load would call the unit "Custom 8".
  EXPECT_EQ(ini.ReadString("Units9", "Name", "x"), "");
  EXPECT_EQ(ini.ReadString("Units11", "Name", ""), "Eleventh");
  // Saving drops comments, although unknown keys such as VendorNote survive.
  EXPECT_FALSE(TestEnv::readFile(folder + "angles.ini").contains("; shipped"));

  // Read back: the new units have empty names (the key exists); unusable calibration is repaired.
  TMeasurements back(folder, TUnitsKind::Angles);
  EXPECT_EQ(back.Count, 11);
  EXPECT_EQ(back.Selected, 10);
  EXPECT_EQ(back.GetDecimals(0), 1);
  EXPECT_EQ(back.GetUnitName(8), "");
  EXPECT_EQ(back.GetPixelNum(8), 1.0L);
  EXPECT_TRUE(back.GetNumeratorIsPI(7));
  EXPECT_EQ(back.GetPadding(6), 3);
}

TEST_F(MeasurementsTest, ShrinkingKeepsOldSectionsButReadsOnlyCount) {
  TestEnv::writeFile(folder + "distances.ini", kShipped);
  TMeasurements m(folder, TUnitsKind::Distances);
  // The argument is the highest index, not the number of units: 2 leaves units 0, 1 and 2, and -1
  // leaves none.
  EXPECT_TRUE(m.SetUnitsCount(2));
  EXPECT_EQ(m.Count, 3);
  // The locked count is independent of the table size and may exceed it.
  EXPECT_EQ(m.LockedCount, 6);
  EXPECT_EQ(m.Selected, 1);
  m.SetSelectedUnit(3);  // == Count
  m.SetSelectedUnit(-1);
  // A selection outside 0 to Count - 1 is ignored and the earlier one stays.
  EXPECT_EQ(m.Selected, 1);
  m.Save();
  TMemIniFile ini(folder + "distances.ini");
  EXPECT_EQ(ini.ReadString("Options", "UnitsCount", ""), "3");
  // Save does not delete the sections of units that were cut off. A reader has to stop at
  // UnitsCount instead of going by the sections it finds.
  EXPECT_TRUE(ini.SectionExists("Units7"));
  EXPECT_EQ(ini.ReadString("Units7", "Name", ""), "Mine");
  EXPECT_EQ(TMeasurements(folder, TUnitsKind::Distances).Count, 3);

  EXPECT_TRUE(m.SetUnitsCount(-1));  // an empty table is possible
  EXPECT_EQ(m.Count, 0);
  EXPECT_FALSE(m.SetUnitsCount(-2));
  // As a highest index, MaxUnits would mean one unit more than MaxUnits, so it is refused.
  EXPECT_FALSE(m.SetUnitsCount(TMeasurements::MaxUnits));
  EXPECT_FALSE(m.SetUnitName(TMeasurements::MaxUnits, "too far"));
  EXPECT_FALSE(m.SetPixelNum(-1, 5));
  // A refused setter must not grow the table on its way to returning false.
  EXPECT_EQ(m.Count, 0);
}

// Each row is a damaged file and the table that must come out of it. UnitsCount=-3 beside two unit
// sections gives 2 units, while 2147483647 or junk gives the default 7. A selection of 99 in a
// table of 16 falls back to 0. Decimals are held between 0 and 18, so 1000000 becomes 18 and -7
// becomes 0. Calibrations that are zero, negative, not finite or beyond the range of a double
// become 1.
TEST_F(MeasurementsTest, DamagedFilesNeverBreakAStart) {
  struct Case {
    const char *text;
    int count, locked, selected;
    long double pixel0, unit0;
    int decimals0;
  } cases[] = {
      {"[Options]\nUnitsCount=-3\n[Units1]\nName=a\n[Units2]\nName=b\n", 2, 6, 0, 1, 1, 2},
      {"[Options]\nUnitsCount=2147483647\n", 7, 6, 0, 1, 1, 2},
      {"[Options]\nUnitsCount=0x10\nUnitsLockedCount=-1\nSelectedUnit=99\n", 16, 0, 0, 1, 1, 2},
      {"[Options]\nUnitsCount=junk\nSelectedUnit=-4\n[Units1]\nPixelNum=0\nUnitNum=-5\n"
       "DecimalNum=1000000\n",
       7, 6, 0, 1, 1, 18},
      {"[Units1]\nPixelNum=1e-4000\nUnitNum=1e4000\nDecimalNum=-7\n", 7, 6, 0, 1, 1, 0},
      {"[Units1]\nPixelNum=nan\nUnitNum=inf\n", 7, 6, 0, 1, 1, 2},
      {"\x01\x02\xff[[[\n=\n[Units1\nName\n", 7, 6, 0, 1, 1, 2},
  };
  for (const Case &c : cases) {
    TestEnv::writeFile(folder + "angles.ini", c.text);
    TMeasurements m(folder, TUnitsKind::Angles);
    EXPECT_EQ(m.Count, c.count) << c.text;
    EXPECT_EQ(m.LockedCount, c.locked) << c.text;
    EXPECT_EQ(m.Selected, c.selected) << c.text;
    EXPECT_EQ(m.GetPixelNum(0), c.pixel0) << c.text;
    EXPECT_EQ(m.GetUnitNum(0), c.unit0) << c.text;
    EXPECT_EQ(m.GetDecimals(0), c.decimals0) << c.text;
    EXPECT_TRUE(m.IsUsable(0)) << c.text;
    // The columns are separate arrays read with one index, so their sizes have to follow Count
    // even after a repair.
    EXPECT_EQ(int(m.Names.size()), m.Count);
    EXPECT_EQ(int(m.PixelNum.size()), m.Count);
  }
  // A FIFO in place of the file neither blocks nor is replaced by Save.
  QFile::remove(folder + "angles.ini");
  // The regular file has to be gone first, since mkfifo fails on an existing path. Opening a FIFO
  // for reading normally waits for a writer, so a plain open would hang the test at the next
  // constructor.
  ASSERT_EQ(mkfifo((folder + "angles.ini").toLocal8Bit().constData(), 0600), 0);
  TMeasurements m(folder, TUnitsKind::Angles);
  EXPECT_EQ(m.Count, 7);
  m.Save();
  struct stat st;
  ASSERT_EQ(stat((folder + "angles.ini").toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(MeasurementsTest, NamesWithLineBreaksCannotInjectKeys) {
  TestEnv::writeFile(folder + "distances.ini", kShipped);
  {
    TMeasurements m(folder, TUnitsKind::Distances);
    // Each line break character turns into one space, which keeps the name on one line of the
    // file. The \r\n pair therefore leaves two spaces in the name read back.
    m.SetUnitName(6, "x\n[Options]\nUnitsCount=9999\r\nSelectedUnit=5");
    m.Save();
  }
  TMeasurements back(folder, TUnitsKind::Distances);
  EXPECT_EQ(back.Count, 7);
  EXPECT_EQ(back.Selected, 1);
  EXPECT_EQ(back.GetUnitName(6), "x [Options] UnitsCount=9999  SelectedUnit=5");
}

TEST_F(MeasurementsTest, CalibrationsAtTheEndsOfTheRangeReadBackAsSaved) {
  // Written with 15 digits, the largest and the smallest normal double round outwards.
  TestEnv::writeFile(folder + "angles.ini", kShipped);
  // The largest double, about 1.797693134862316e308, is written as 1.79769313486232e308, which is
  // above the limit. The loader must take such text as the limit itself and not repair it to 1.
  const long double values[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                1e-300L, 0.1L};
  for (long double v : values) {
    SCOPED_TRACE(double(v));
    {
      TMeasurements m(folder, TUnitsKind::Angles);
      m.SetPixelNum(6, v);
      m.SetUnitNum(6, v);
      m.Save();
    }
    TMeasurements back(folder, TUnitsKind::Angles);
    // The comparison is exact in long double. Where that type is wider than double, 0.1L would not
    // survive a detour through double.
    EXPECT_EQ(back.GetPixelNum(6), v);
    EXPECT_EQ(back.GetUnitNum(6), v);
  }
}

TEST_F(MeasurementsTest, UnitNamesReadBackAsTheyWereSaved) {
  // Outer blanks and quotes are what ini readers tend to strip, so the list has them alone, in
  // pairs and inside a name.
  const char *names[] = {"  Wide  ", " lead", "trail\t", "\"quoted\"", "'single'", "\"", "\" \"",
                         "plain", "in \"the\" middle", ""};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    TestEnv::writeFile(folder + "angles.ini", kShipped);
    {
      TMeasurements m(folder, TUnitsKind::Angles);
      m.SetUnitName(6, QString::fromUtf8(name));
      m.Save();
    }
    TMeasurements back(folder, TUnitsKind::Angles);
    EXPECT_EQ(back.GetUnitName(6), QString::fromUtf8(name));
  }
  // A name that an older file holds in quotes of its own keeps them.
  TestEnv::writeFile(folder + "angles.ini",
                     QByteArray(kShipped).replace("UnitsCount=7", "UnitsCount=8") +
                         "[Units8]\nName=\"Old\"\n");
  // Quotes that Save adds to protect a name must therefore be distinguishable from quotes that
  // were already part of the value.
  EXPECT_EQ(TMeasurements(folder, TUnitsKind::Angles).GetUnitName(7), "\"Old\"");
}

TEST_F(MeasurementsTest, UserCopyIsReadAndBothFilesReceiveCustomUnits) {
  TestEnv::writeFile(folder + "angles.ini", kShipped);
  QByteArray user = kShipped;
  user.replace("Name=Radians", "Name=User radians").replace("SelectedUnit=1", "SelectedUnit=2");
  ASSERT_TRUE(TestEnv::writeFile(UserCopy(TUnitsKind::Angles), user));
  {
    TMeasurements m(folder, TUnitsKind::Angles);
    // When a user copy exists, the table is loaded from it and not from the program folder.
    EXPECT_EQ(m.UserIniPath, UserCopy(TUnitsKind::Angles));
    EXPECT_EQ(m.GetUnitName(1), "User radians");
    EXPECT_EQ(m.Selected, 2);
    m.SetUnitName(6, "Shared");
    m.SetUnitNum(7, 3);
    m.Save();
  }
  // Both files receive the same options and custom units. The program's file had SelectedUnit=1
  // and takes over the 2 that came from the user copy.
  for (const QString &path : {UserCopy(TUnitsKind::Angles), folder + "angles.ini"}) {
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Options", "UnitsCount", ""), "8") << path.toStdString();
    EXPECT_EQ(ini.ReadString("Options", "SelectedUnit", ""), "2") << path.toStdString();
    EXPECT_EQ(ini.ReadString("Units7", "Name", ""), "Shared") << path.toStdString();
    EXPECT_EQ(ini.ReadString("Units8", "UnitNum", ""), "3") << path.toStdString();
  }
  // The user's name for a predefined unit stays in the user copy, because predefined units are not
  // written to either file.
  EXPECT_EQ(TMemIniFile(folder + "angles.ini").ReadString("Units2", "Name", ""), "Radians");

  // The distance tools do not pick up the angle copy.
  EXPECT_EQ(TMeasurements(folder, TUnitsKind::Distances).UserIniPath, "");
}

TEST_F(MeasurementsTest, AFailingTargetDoesNotStopTheNext) {
  TestEnv::writeFile(folder + "distances.ini", kShipped);
  const QString user = UserCopy(TUnitsKind::Distances);
  ASSERT_TRUE(TestEnv::writeFile(user, kShipped));
  TMeasurements m(folder, TUnitsKind::Distances);
  ASSERT_EQ(m.UserIniPath, user);
  // The user's copy becomes unwritable (a folder in its place).
  QFile::remove(user);
  // A folder at the file's path makes the write fail for root as well, unlike a permission change.
  ASSERT_TRUE(ForceDirectories(user));
  m.SetUnitName(6, "Still saved");
  m.Save();
  EXPECT_TRUE(DirectoryExists(user));
  EXPECT_EQ(TMemIniFile(folder + "distances.ini").ReadString("Units7", "Name", ""), "Still saved");
  EXPECT_EQ(m.GetUnitName(6), "Still saved");

  if (geteuid() == 0) return;  // a read-only folder does not stop root
  const QByteArray before = TestEnv::readFile(folder + "distances.ini");
  // The mode is changed on the folder and not on the file, and the file must still keep its old
  // bytes.
  chmod(folder.toLocal8Bit().constData(), 0555);
  m.SetUnitName(6, "Not saved");
  m.Save();
  chmod(folder.toLocal8Bit().constData(), 0755);
  EXPECT_EQ(TestEnv::readFile(folder + "distances.ini"), before);
}

TEST_F(MeasurementsTest, DecimalCommaLocale) {
  // Replaces the point set by the fixture, for reading and for writing.
  TDecimalSeparatorGuard comma(',');
  TestEnv::writeFile(folder + "distances.ini",
                     "[Units1]\nPixelNum=37,795\nUnitNum=1\n[Units2]\nPixelNum=37.795\n");
  TMeasurements m(folder, TUnitsKind::Distances);
  EXPECT_EQ(m.GetPixelNum(0), StrToFloat("37,795"));
  EXPECT_EQ(m.GetPixelNum(1), 1.0L);  // a point is not this locale's separator
  // The highest index 6 makes seven units, so the calibration set next lands in [Units7].
  m.SetUnitsCount(6);
  m.SetPixelNum(6, 2.5L);
  m.Save();
  EXPECT_EQ(TMemIniFile(folder + "distances.ini").ReadString("Units7", "PixelNum", ""), "2,5");
}

}  // namespace
