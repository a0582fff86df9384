/*
 * Runs TCaliperOptions against real ini files and checks what it reads, what it falls back to and
 * what Save leaves on disk. Most tests follow one path: write a file by hand or start without one,
 * construct the options for a program kind, perhaps change fields, call Save, then read the file
 * back through TMemIniFile or a second TCaliperOptions. The fixture supplies the folder and fixes
 * the decimal separator, on which the reading and writing of floats depend. The later tests cover
 * saves that must fail without harm and hand-edited values outside the accepted ranges.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/model/CaliperOptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// The separator guard is a member, so it is in force before SetUp and until the test object is
// destroyed. A test that needs another separator nests its own guard in its body, which ends
// first.
class OptionsTest : public ::testing::Test {
 protected:
  // The trailing slash matters: Path and the expected default skinPath append to the folder by
  // plain concatenation.
  void SetUp() override { folder = TestEnv::newFolder("prog") + "/"; }
  QString Path(TProgramKind kind) const { return folder + TCaliperOptions::FileName(kind); }
  QString folder;
  TDecimalSeparatorGuard sep{'.'};
};

const TProgramKind kKinds[] = {TProgramKind::Protractor, TProgramKind::Compass,
                               TProgramKind::Calipers};

// Keeps the order of the key set. The list comparisons below are order-sensitive, and a new file
// is expected to list its keys in this order.
QStringList Names(TProgramKind kind) {
  QStringList names;
  for (const auto &k : TCaliperOptions::KeySet(kind)) names << QString::fromLatin1(k.name);
  return names;
}

// Order is part of the expectation, not just membership: moving a key within a set fails here. The
// file name does not always repeat the kind's name, as Calipers uses Caliper.ini.
TEST_F(OptionsTest, KeySetsAndFileNames) {
  EXPECT_EQ(Names(TProgramKind::Protractor),
            QString("FirstTime StayOnTop ColorBars ThinColorBars RunAtStart skinPath MaxLength "
                    "HideSplash Quality Transparency StickyAngle LinkAngles SystemTrayIcon "
                    "RightClickMenu Tooltips ShowMinimizeBalloon X Y AngleA AngleB MeasurementA "
                    "MeasurementB SelectedSlideAColor SelectedSlideBColor")
                .split(' '));
  EXPECT_EQ(Names(TProgramKind::Compass),
            QString("FirstTime StayOnTop RunAtStart skinPath MaxLength HideSplash Quality "
                    "Transparency Shape Scribe StickyAngle LockAngle LockMeasurement "
                    "SystemTrayIcon RightClickMenu Tooltips ShowMinimizeBalloon X Y Angle "
                    "Measurement SelectedBaseColor MeasureType")
                .split(' '));
  EXPECT_EQ(Names(TProgramKind::Calipers),
            QString("FirstTime StayOnTop ColorBars RunAtStart skinPath MaxLength HideSplash "
                    "Quality Transparency StickyAngle LockAngle LockMeasurement SystemTrayIcon "
                    "RightClickMenu Tooltips ShowMinimizeBalloon X Y Angle Measurement "
                    "SelectedBaseColor SelectedSlideColor")
                .split(' '));
  EXPECT_EQ(TCaliperOptions::FileName(TProgramKind::Protractor), "Protractor.ini");
  EXPECT_EQ(TCaliperOptions::FileName(TProgramKind::Compass), "Compass.ini");
  EXPECT_EQ(TCaliperOptions::FileName(TProgramKind::Calipers), "Caliper.ini");
}

// Constructing the options without a file must not create one; only Save does. The defaults are
// checked for each kind, including fields whose key is not in that kind's set, such as AngleB for
// the compass.
TEST_F(OptionsTest, NewInstallationGetsDefaultsAndAFullFile) {
  for (TProgramKind kind : kKinds) {
    TCaliperOptions o(Path(kind), kind);
    EXPECT_TRUE(o.FirstTime);
    EXPECT_TRUE(o.StayOnTop && o.ColorBars && o.ThinColorBars && o.StickyAngle && o.Quality);
    EXPECT_FALSE(o.RunAtStart || o.HideSplash || o.LinkAngles || o.LockAngle);
    EXPECT_EQ(o.skinPath, folder + "default/default.ini");
    EXPECT_EQ(o.X, 200);
    EXPECT_EQ(o.Y, 150);
    EXPECT_EQ(o.AngleB, 10.0f);
    EXPECT_EQ(o.MeasurementA, 200.0f);
    EXPECT_EQ(o.Measurement, 100.0f);
    EXPECT_EQ(o.Transparency, 0);
    EXPECT_FALSE(FileExists(Path(kind)));
    o.Save();
    EXPECT_TRUE(o.LastSaveOk());
    EXPECT_TRUE(o.FirstTime);  // the field is not changed by Save

    TMemIniFile ini(Path(kind));
    QStringList expected = Names(kind);
    // MaxLength belongs to the key set for reading, but Save does not write it, so a new file
    // lacks it.
    expected.removeAll("MaxLength");
    EXPECT_EQ(ini.ReadSection("Options"), expected);
    // Save writes 0 whatever the field holds, so the running program still sees its first start
    // while the next construction reads false.
    EXPECT_EQ(ini.ReadString("Options", "FirstTime", ""), "0");
    EXPECT_EQ(ini.ReadString("Options", "Quality", ""), "1");
    EXPECT_EQ(TCaliperOptions(Path(kind), kind).FirstTime, false);
  }
  EXPECT_EQ(TMemIniFile(Path(TProgramKind::Protractor)).ReadString("Options", "AngleB", ""), "10");
}

// Covers lenient parsing, fallback to defaults and the merge on Save in one file. Integers may be
// hexadecimal in either notation (0x10 gives 16, $20 gives 32) and are written back in decimal; a
// nonzero number counts as true and is written back as 1.
TEST_F(OptionsTest, ValuesReadAndWrittenBack) {
  TestEnv::writeFile(Path(TProgramKind::Protractor),
                     "; comment line\n"
                     "[Options]\n"
                     "Quality=5\n"
                     "StayOnTop=2\n"
                     "Tooltips=yes\n"
                     "\n"
                     "X=0x10\n"
                     "Y=$20\n"
                     "MaxLength=5000\n"
                     "AngleA=1,5\n"
                     "AngleB=10.1\n"
                     "MeasurementA=1e39\n"
                     "MeasurementB=-0.25\n"
                     "skinPath=/skins/wood/wood.ini\n"
                     "Transparency=abc\n"
                     "UnknownKey=stays\n"
                     "[Elsewhere]\n"
                     "Foo=bar\n");
  TCaliperOptions o(Path(TProgramKind::Protractor), TProgramKind::Protractor);
  EXPECT_TRUE(o.Quality);
  EXPECT_TRUE(o.StayOnTop);
  EXPECT_TRUE(o.Tooltips);  // unparsable: the default
  EXPECT_EQ(o.X, 16);
  EXPECT_EQ(o.Y, 32);
  EXPECT_EQ(o.MaxLength, 5000);
  EXPECT_EQ(o.AngleA, 0.0f);          // decimal comma under a point locale: default
  EXPECT_EQ(o.AngleB, 10.1f);
  EXPECT_EQ(o.MeasurementA, 200.0f);  // beyond the 32-bit range: default
  EXPECT_EQ(o.MeasurementB, -0.25f);
  EXPECT_EQ(o.skinPath, "/skins/wood/wood.ini");
  EXPECT_EQ(o.Transparency, 0);

  o.Quality = false;
  // The 5000 from the file must survive this change.
  o.MaxLength = 1;  // never written
  o.Save();
  const QByteArray text = TestEnv::readFile(Path(TProgramKind::Protractor));
  // Saving drops comment lines, but unknown keys and foreign sections have to stay.
  EXPECT_FALSE(text.contains("comment"));
  TMemIniFile ini(Path(TProgramKind::Protractor));
  struct Expect {
    // AngleB shows the 15 significant digits of a saved float: 10.1 is held as the nearest 32-bit
    // value, about 10.10000038146973, and is written as 10.1000003814697.
    const char *key, *value;
  } expected[] = {
      {"Quality", "0"},   {"StayOnTop", "1"},   {"Tooltips", "1"}, {"X", "16"},
      {"Y", "32"},        {"MaxLength", "5000"}, {"AngleA", "0"},  {"AngleB", "10.1000003814697"},
      {"MeasurementB", "-0.25"}, {"Transparency", "0"}, {"UnknownKey", "stays"},
      {"FirstTime", "0"},
  };
  for (const Expect &e : expected)
    EXPECT_EQ(ini.ReadString("Options", e.key, "<missing>"), e.value) << e.key;
  EXPECT_EQ(ini.ReadString("Elsewhere", "Foo", ""), "bar");
  // Keys that were in the file keep their place; missing ones follow in key-set order.
  const QStringList order = ini.ReadSection("Options");
  EXPECT_EQ(order.mid(0, 12),
            QString("Quality StayOnTop Tooltips X Y MaxLength AngleA AngleB MeasurementA "
                    "MeasurementB skinPath Transparency")
                .split(' '));
  // UnknownKey is the thirteenth key of the file and keeps that place. After it come the missing
  // keys: FirstTime, then ColorBars and ThinColorBars, with StayOnTop skipped because the file
  // already had it.
  EXPECT_EQ(order.mid(12, 4), QString("UnknownKey FirstTime ColorBars ThinColorBars").split(' '));
}

// The largest float is about 3.402823466385288e38 but is written as 3.40282346638529e38. The
// reader has to round such text back to the limit, while still refusing 1e39 as the test above
// expects.
TEST_F(OptionsTest, FloatOptionsReadBackWhatWasSaved) {
  // Written with 15 digits: the text of the largest floats lies a little beyond them.
  const float values[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                          10.1f, -0.0f};
  for (float v : values) {
    SCOPED_TRACE(v);
    {
      // The inner scope destroys the writing object before the second one is built, so the values
      // compared come from the file.
      TCaliperOptions o(Path(TProgramKind::Protractor), TProgramKind::Protractor);
      o.AngleA = v;
      o.MeasurementB = v;
      o.Save();
    }
    TCaliperOptions back(Path(TProgramKind::Protractor), TProgramKind::Protractor);
    EXPECT_EQ(back.AngleA, v);
    EXPECT_EQ(back.MeasurementB, v);
  }
}

// A foreign key in the file is neither read nor written: AngleA=45 leaves the field at 0, and
// setting the field to 99 leaves 45 in the file. Missing keys of the program's own set, such as
// MeasureType, are added with their defaults.
TEST_F(OptionsTest, EachProgramTouchesOnlyItsKeys) {
  TestEnv::writeFile(Path(TProgramKind::Compass), "[Options]\nAngleA=45\nShape=6\nAngle=30.5\n");
  TCaliperOptions o(Path(TProgramKind::Compass), TProgramKind::Compass);
  EXPECT_EQ(o.Shape, 6);
  EXPECT_EQ(o.Angle, 30.5f);
  EXPECT_EQ(o.AngleA, 0.0f);  // not a compass key
  o.AngleA = 99;
  o.Save();
  TMemIniFile ini(Path(TProgramKind::Compass));
  EXPECT_EQ(ini.ReadString("Options", "AngleA", ""), "45");
  EXPECT_FALSE(ini.ValueExists("Options", "LinkAngles"));
  EXPECT_FALSE(ini.ValueExists("Options", "SelectedSlideColor"));
  EXPECT_EQ(ini.ReadString("Options", "MeasureType", ""), "0");
}

// The separator applies in both directions. Under a comma, 12,5 reads as 12.5, whereas 1.5 does
// not parse and gives the default 0.
TEST_F(OptionsTest, DecimalCommaLocaleRoundTrip) {
  TDecimalSeparatorGuard comma(',');
  TestEnv::writeFile(Path(TProgramKind::Calipers), "[Options]\nMeasurement=12,5\nAngle=1.5\n");
  TCaliperOptions o(Path(TProgramKind::Calipers), TProgramKind::Calipers);
  EXPECT_EQ(o.Measurement, 12.5f);
  EXPECT_EQ(o.Angle, 0.0f);
  o.Angle = 10.1f;
  o.Save();
  EXPECT_EQ(TMemIniFile(Path(TProgramKind::Calipers)).ReadString("Options", "Angle", ""),
            "10,1000003814697");
}

TEST_F(OptionsTest, FailedSaveLeavesFileAndFields) {
  const QString path = Path(TProgramKind::Calipers);
  TestEnv::writeFile(path, "[Options]\nX=5\n");
  const QByteArray before = TestEnv::readFile(path);
  TCaliperOptions o(path, TProgramKind::Calipers);
  o.X = 77;

  // A write that fails (file size limit: fails for every user, root included).
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it turns that into
  // an ordinary write error, which Save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so that it can be raised again without privileges. The old
  // file has 14 bytes and would fit into 16, but the full key set does not.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  o.Save();  // must not throw
  // The limit holds for the whole process, so it is lifted before any expectation can produce
  // output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(o.LastSaveOk());
  EXPECT_EQ(TestEnv::readFile(path), before);
  EXPECT_EQ(o.X, 77);

  if (geteuid() != 0) {  // a read-only folder does not stop root
    // The file's own mode is unchanged, so overwriting it in place would still work. The expected
    // failure therefore relies on Save needing to create or replace an entry in the folder.
    chmod(folder.toLocal8Bit().constData(), 0555);
    o.Save();
    chmod(folder.toLocal8Bit().constData(), 0755);
    EXPECT_FALSE(o.LastSaveOk());
    EXPECT_EQ(TestEnv::readFile(path), before);
  }
  // The result is that of the latest save: after two kinds of failure the same object must succeed
  // again and store the 77 it kept.
  o.Save();
  EXPECT_TRUE(o.LastSaveOk());
  EXPECT_EQ(TCaliperOptions(path, TProgramKind::Calipers).X, 77);
}

// A FIFO stands in for a file that exists but cannot be read as one. A plain blocking open for
// reading would hang, as nobody writes to it. Save must then refuse, since putting a new file in
// its place would destroy what could not be read; the S_ISFIFO check proves it is still there.
TEST_F(OptionsTest, UnreadableFileIsNeverReplaced) {
  const QString path = Path(TProgramKind::Protractor);
  ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
  TCaliperOptions o(path, TProgramKind::Protractor);  // does not block
  EXPECT_TRUE(o.FirstTime);
  o.Save();
  EXPECT_FALSE(o.LastSaveOk());
  struct stat st;
  ASSERT_EQ(stat(path.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Written as it is, the value would spread over three lines and be read back as a key and a
// section. Each line break has to become a space, leaving one value. The MaxLength check is
// conclusive because Save adds no such key by itself.
TEST_F(OptionsTest, TextValuesCannotInjectKeys) {
  const QString path = Path(TProgramKind::Protractor);
  TCaliperOptions o(path, TProgramKind::Protractor);
  o.skinPath = "/x.ini\nMaxLength=1\n[Evil]";
  o.Save();
  TMemIniFile ini(path);
  EXPECT_FALSE(ini.ValueExists("Options", "MaxLength"));
  EXPECT_FALSE(ini.SectionExists("Evil"));
  EXPECT_EQ(ini.ReadString("Options", "skinPath", ""), "/x.ini MaxLength=1 [Evil]");
}

}  // namespace

// Out-of-range values fall back to 0 and are not moved to the nearest limit: Shape 40 gives 0, not
// 39. Shape also has a gap, as 1 and 2 are refused while 0 and 3 are kept.
TEST_F(OptionsTest, CompassFigureOptionsAreHeldInRangeWhenRead) {
  struct Row {
    const char *key, *text;
    // A pointer to member lets one loop check whichever field the row's key belongs to.
    int32_t TCaliperOptions::*field;
    int32_t value;
  } rows[] = {
      {"Shape", "0", &TCaliperOptions::Shape, 0},
      {"Shape", "3", &TCaliperOptions::Shape, 3},
      {"Shape", "39", &TCaliperOptions::Shape, 39},
      {"Shape", "0x10", &TCaliperOptions::Shape, 16},
      {"Shape", "1", &TCaliperOptions::Shape, 0},
      {"Shape", "2", &TCaliperOptions::Shape, 0},
      {"Shape", "-3", &TCaliperOptions::Shape, 0},
      {"Shape", "40", &TCaliperOptions::Shape, 0},
      {"MeasureType", "1", &TCaliperOptions::MeasureType, 1},
      {"MeasureType", "2", &TCaliperOptions::MeasureType, 2},
      {"MeasureType", "3", &TCaliperOptions::MeasureType, 0},
      {"MeasureType", "-1", &TCaliperOptions::MeasureType, 0},
      {"Scribe", "1", &TCaliperOptions::Scribe, 1},
      {"Scribe", "2", &TCaliperOptions::Scribe, 0},
      {"Scribe", "-1", &TCaliperOptions::Scribe, 0},
  };
  const QString path = Path(TProgramKind::Compass);
  for (const Row &row : rows) {
    SCOPED_TRACE(QString("%1=%2").arg(row.key, row.text).toStdString());
    TestEnv::writeFile(path, QString("[Options]\n%1=%2\n").arg(row.key, row.text).toUtf8());
    TCaliperOptions o(path, TProgramKind::Compass);
    EXPECT_EQ(o.*row.field, row.value);
    o.Save();  // the sound value reaches the file
    EXPECT_EQ(TMemIniFile(path).ReadString("Options", row.key, ""), QString::number(row.value));
  }
  // The rules the readers use are the ones automation applies to its puts.
  EXPECT_EQ(TCaliperOptions::SoundShape(INT32_MIN), 0);
  EXPECT_EQ(TCaliperOptions::SoundMeasureType(INT32_MAX), 0);
  EXPECT_EQ(TCaliperOptions::SoundScribe(1), 1);
}

// Transparency, unlike the figure options, is clamped to the nearest limit: 500 gives 90 and -20
// gives 0. The two locks exclude each other; when both are set the angle lock wins, and a
// measurement lock on its own is kept.
TEST_F(OptionsTest, HandEditedTransparencyAndLocksAreHeldToWhatTheToolCanSet) {
  struct Row {
    TProgramKind kind;
    const char *text;
    int32_t transparency;
    bool lockAngle, lockMeasurement;
  } rows[] = {
      {TProgramKind::Calipers, "Transparency=100\nLockAngle=1\nLockMeasurement=1", 90, true, false},
      {TProgramKind::Compass, "Transparency=500\nLockAngle=2\nLockMeasurement=-1", 90, true, false},
      {TProgramKind::Protractor, "Transparency=95", 90, false, false},
      {TProgramKind::Compass, "Transparency=90\nLockMeasurement=1", 90, false, true},
      {TProgramKind::Calipers, "Transparency=40\nLockAngle=1", 40, true, false},
      {TProgramKind::Calipers, "Transparency=-20", 0, false, false},
      {TProgramKind::Protractor, "Transparency=-2147483648", 0, false, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    const QString path = Path(row.kind);
    TestEnv::writeFile(path, QByteArray("[Options]\n") + row.text + "\n");
    TCaliperOptions o(path, row.kind);
    EXPECT_EQ(o.Transparency, row.transparency);
    EXPECT_EQ(o.LockAngle, row.lockAngle);
    EXPECT_EQ(o.LockMeasurement, row.lockMeasurement);
    o.Save();  // what is written back is what the tool shows
    TMemIniFile ini(path);
    // The default of -1 lies outside the valid range, so a key missing from the file cannot pass
    // as a stored 0.
    EXPECT_EQ(ini.ReadInteger("Options", "Transparency", -1), row.transparency);
    // The protractor's key set has no lock keys, so there is nothing in its file to compare.
    if (row.kind != TProgramKind::Protractor) {
      EXPECT_EQ(ini.ReadBool("Options", "LockAngle", false), row.lockAngle);
      EXPECT_EQ(ini.ReadBool("Options", "LockMeasurement", false), row.lockMeasurement);
    }
  }
}
