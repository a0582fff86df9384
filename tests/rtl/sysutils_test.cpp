/*
 * Checks the number, string, file-name and file routines of SysUtils, mostly by running tables of
 * input and expected output through them. Number texts are checked in both directions: what
 * FloatToStr and FormatFloat write is read back by StrToFloat under the same separator. Most float
 * calls name their separator, and those that don't follow the process-wide DecimalSeparator. The
 * file tests work in folders obtained from TestEnv. Tests that alter the process, through its
 * locale, a resource limit or a signal handler, put the old state back at their end because later
 * tests run in the same process.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// Round sends ties to the even neighbour, so 200.5 gives 200 but 201.5 gives 202, while Trunc cuts
// toward zero, so -2.6 gives -2. The value just under one half guards against rounding by adding
// 0.5, which in double arithmetic would reach 1. Values beyond int64_t stop at its limits instead
// of overflowing.
TEST(Rounding, HalvesToEvenAndSaturates) {
  struct Case {
    long double in;
    int64_t round, trunc;
  } cases[] = {
      {200.5L, 200, 200}, {201.5L, 202, 201}, {-2.5L, -2, -2}, {-2.6L, -3, -2},
      {0.49999999999999994L, 0, 0}, {1e30L, INT64_MAX, INT64_MAX}, {-1e30L, INT64_MIN, INT64_MIN},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Round(c.in), c.round) << double(c.in);
    EXPECT_EQ(Trunc(c.in), c.trunc) << double(c.in);
  }
  // NaN has no nearer limit to saturate to, so it is pinned to 0.
  EXPECT_EQ(Round(std::nanl("")), 0);
  EXPECT_EQ(Trunc(INFINITY), INT64_MAX);
  // The 80-bit product matters: (100 - 10) * 2.55 is just above 229.5 in extended precision.
  EXPECT_EQ(Round((100 - 10) * 2.55L), 230);
  // 2^40 would become 0 if its low 32 bits were simply kept; clamping gives the largest int32_t.
  EXPECT_EQ(ClampToInt32(int64_t(1) << 40), INT32_MAX);
}

// The text keeps at most 15 significant digits and drops trailing zeros, so 0.1 + 0.2 reads "0.3"
// and the float 10.1 shows its stored error. Fixed notation covers 0.00001 up to 999999999999999;
// 1e15 would need a sixteenth digit and turns into "1E15", and 0.0000015 into "1.5E-6". Negative
// zero loses its sign.
TEST(FloatText, FloatToStrGeneralFormat) {
  struct Case {
    long double in;
    const char *point, *comma;
  } cases[] = {
      {double(10.1f), "10.1000003814697", "10,1000003814697"},
      {0.5L, "0.5", "0,5"},
      {-3, "-3", "-3"},
      {0, "0", "0"},
      {-0.0L, "0", "0"},
      {200, "200", "200"},
      {1e15L, "1E15", "1E15"},
      {999999999999999.0L, "999999999999999", "999999999999999"},
      {123456789012345678.0L, "1.23456789012346E17", "1,23456789012346E17"},
      {0.00001L, "0.00001", "0,00001"},
      {0.0000015L, "1.5E-6", "1,5E-6"},
      {5e-5L, "0.00005", "0,00005"},
      {1.0L / 3, "0.333333333333333", "0,333333333333333"},
      {0.1 + 0.2, "0.3", "0,3"},
      {INFINITY, "INF", "INF"},
      {-INFINITY, "-INF", "-INF"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FloatToStr(c.in, '.'), QString::fromLatin1(c.point));
    EXPECT_EQ(FloatToStr(c.in, ','), QString::fromLatin1(c.comma));
  }
  EXPECT_EQ(FloatToStr(std::nanl("")), "NAN");
}

// The whole text must be a number: blanks, a second sign, an exponent without digits and the words
// inf and nan are refused. A digit is needed on one side of the point only, so "1." and ".5" pass.
// Underflow and overflow differ: "1e-5000" is accepted as 0, "1e5000" is refused.
TEST(FloatText, StrToFloatStrictGrammar) {
  struct Case {
    const char *text;
    bool ok;
    long double value;
  } point[] = {
      {"1.5", true, 1.5L},   {"-1.5", true, -1.5L}, {"+2", true, 2},     {"1.", true, 1},
      {".5", true, 0.5L},    {"1e3", true, 1000},   {"1E-2", true, 0.01L}, {"1E15", true, 1e15L},
      {"-0", true, 0},       {"1e-5000", true, 0},  {"", false, 0},     {"-", false, 0},
      {".", false, 0},       {"1e", false, 0},      {"1e+", false, 0},  {"inf", false, 0},
      {"nan", false, 0},     {"0x10", false, 0},    {" 1", false, 0},   {"1 ", false, 0},
      {"1,5", false, 0},     {"1.5.", false, 0},    {"1e5000", false, 0}, {"1.5x", false, 0},
      {"--1", false, 0},     {"1e2.5", false, 0},
  };
  for (const Case &c : point) {
    // The odd start value exposes a call that reports success without storing a result.
    long double v = -99;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v, '.'), c.ok) << c.text;
    if (c.ok) {
      // The comparison is exact, so even 0.01, which has no exact binary form, must come out as
      // the same long double the compiler makes of the literal.
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Under a decimal comma the point is garbage and the comma is the separator.
  long double v = 0;
  EXPECT_TRUE(TryStrToFloat("1,25", v, ','));
  EXPECT_EQ(v, 1.25L);
  EXPECT_FALSE(TryStrToFloat("1.25", v, ','));

  try {
    StrToFloat("abc", '.');
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  // The range of the target type decides.
  float f = 7;
  // 1e39 fits a long double but not a float, so the check must follow the narrower target. A
  // refusal leaves the old value 7 in place.
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1e39"), f));
  EXPECT_EQ(f, 7);
  double d = 7;
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1e400"), d));
  EXPECT_TRUE(TryStrToFloat(QStringLiteral("1e300"), d));
  // Values round to the nearest one: just above the largest is the largest, until half a place.
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("-3.40282346638529E38"), f));  // its 15-digit text
  EXPECT_EQ(f, -std::numeric_limits<float>::max());
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("3.4028236E38"), f));  // past the half place
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("1.7976931348623158E308"), d));
  EXPECT_EQ(d, std::numeric_limits<double>::max());
  // Fifteen digits round the largest double up to this text, so it is refused, whereas the
  // 15-digit text of the largest float still rounds back to that float.
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1.79769313486232E308"), d));  // past the half place
}

// Rounding to 15 significant digits moves a value by at most 5 parts in 10^15, so a relative
// tolerance of 1e-14 is enough. It is scaled by the value because EXPECT_NEAR compares absolute
// differences, and the values run from about 1e-9 to 1e23.
TEST(FloatText, RoundTripThroughText) {
  const double values[] = {double(10.1f), 0.1, 123.456, -7.25e-9, 6.02214076e23, 1e-5, 12345.6789};
  for (double x : values)
    for (QChar sep : {QChar('.'), QChar(',')}) {
      const QString s = FloatToStr(x, sep);
      const long double back = StrToFloat(s, sep);
      EXPECT_NEAR(double(back), x, std::fabs(x) * 1e-14) << s.toStdString();
    }
}

TEST(FloatText, IndependentOfTheCLocale) {
  // The application object switches the C library to the user's locale; a comma locale must not
  // change our texts. Skipped where no such locale is installed.
  const char *old = std::setlocale(LC_ALL, nullptr);
  // The next setlocale call may overwrite the string behind this pointer, so the name is copied
  // before the locale changes.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    // Build one into a private folder when the system has the sources.
    const QString dir = TestEnv::newFolder("locales");
    // The exit code is not needed: if localedef is absent or fails, the second setlocale below
    // fails too and the test is skipped.
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
    qputenv("LOCPATH", dir.toLocal8Bit());
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale available";
  }
  // Without this probe the checks below could pass merely because the locale had no effect on
  // number output.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  ASSERT_STREQ(probe, "2,5");  // the C library now writes a comma
  EXPECT_EQ(FloatToStr(2.5L, '.'), "2.5");
  EXPECT_EQ(StrToFloat("2.5", '.'), 2.5L);
  EXPECT_EQ(FormatFloat("0.00", 2.5L, '.'), "2.50");
  std::setlocale(LC_ALL, saved.c_str());
}

// A 0 in the picture forces a digit and a # shows one only when needed: 5.25 under "000.#" gives
// "005.3", and 99.999 under "0.##" carries to "100". Ties go away from zero, unlike in Round, so
// 4.5 gives "5". A negative value that rounds to zero loses its sign, quoted text is copied, 1e20
// falls back to the general format, and the section after a semicolon does not change how a
// negative number is written.
TEST(FloatText, FormatFloatPictures) {
  struct Case {
    const char *format;
    long double value;
    const char *out;
  } cases[] = {
      {"0.00", 3.14159L, "3.14"},   {"0.00", 2.5L, "2.50"},     {"0.##", 2.5L, "2.5"},
      {"0.##", 2L, "2"},            {"0.##", 0.125L, "0.13"},   {"0.##", -0.125L, "-0.13"},
      {"0.", 5.5L, "6"},            {"0.", 4.5L, "5"},          {"0", -4.5L, "-5"},
      {"0", 0.4L, "0"},             {"0.##", -0.001L, "0"},     {"000.#", 5.25L, "005.3"},
      {"#.##", 0.5L, ".5"},         {"0.##", 99.999L, "100"},   {"0.00", 0.005L, "0.01"},
      {"0.##", 0.004L, "0"},        {"0.#", 0.05L, "0.1"},      {"0.####", 1e-9L, "0"},
      {"0.00", 123456.789L, "123456.79"}, {"0 'px'", 12.4L, "12 px"}, {"0.00", 1e20L, "1E20"},
      {"0.#;(0.#)", -1.25L, "-1.3"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value, '.'), QString::fromLatin1(c.out))
        << c.format << " " << double(c.value);
  // The picture is always written with a point; the separator argument affects only the output.
  EXPECT_EQ(FormatFloat("0.##", 2.5L, ','), "2,5");
  // What FormatFloat writes, StrToFloat reads back under the same separator.
  EXPECT_EQ(StrToFloat(FormatFloat("0.###", 1.23456L, ','), ','), 1.235L);
}

// Hex digits may fill all 32 bits and are taken as a bit pattern, so "$FFFFFFFF" is -1, while
// decimal 2147483648 is out of range. A sign may precede the hex prefix, and a prefix without
// digits is refused.
TEST(IntegerText, StrToIntTable) {
  struct Case {
    const char *text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},          {"+5", true, 5},         {"-17", true, -17},
      {"0x10", true, 16},      {"0X1f", true, 31},      {"$10", true, 16},
      {"-$10", true, -16},     {"$FFFFFFFF", true, -1}, {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"$100000000", false, 0},
      {"", false, 0},          {"-", false, 0},         {"0x", false, 0},
      {"$", false, 0},         {" 1", false, 0},        {"1 ", false, 0},
      {"1.0", false, 0},       {"yes", false, 0},       {"12a", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case &c : cases) {
    int32_t v = -99;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    // The default must replace exactly those texts that TryStrToInt refuses.
    EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.text), 42), c.ok ? c.value : 42) << c.text;
  }
  try {
    StrToInt("x1");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message, "'x1' is not a valid integer value");
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", big));
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
}

// The digit count of IntToHex is a minimum: 255 is padded to "00FF", but 0xABCDEF is not cut to
// two digits. A negative int shows its 32-bit pattern, and zero yields one digit even when none is
// asked for.
TEST(IntegerText, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

// Case conversion touches ASCII letters only, so umlauts stay as they are. Trimming removes
// control characters such as \x01 along with blanks.
TEST(Strings, CaseTrimAndPositions) {
  EXPECT_EQ(LowerCase(QStringLiteral("AbC-ÄÖ")), QStringLiteral("abc-ÄÖ"));
  EXPECT_EQ(UpperCase(QStringLiteral("abc-äö")), QStringLiteral("ABC-äö"));
  EXPECT_EQ(Trim(QStringLiteral(" \t\r\nx y\x01 ")), "x y");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  EXPECT_TRUE(SameText("Units1", "UNITS1"));
  EXPECT_FALSE(SameText("Units1", "Units10"));
  // By character code "a" sorts after "A", so a negative result shows that case is ignored and the
  // third letter decides.
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  // Positions count from 1, which leaves 0 free to mean not found. Copy clips its range: a start
  // past the end gives an empty string, and a start of 0 acts like 1.
  EXPECT_EQ(Pos("b", "abc"), 2);
  EXPECT_EQ(Pos("z", "abc"), 0);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abc", 5, 3), "");
  EXPECT_EQ(Copy("abc", 0, 2), "ab");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

// Slash, backslash and drive colon all end the path part, which keeps its separator, so path plus
// name gives back the input. An extension starts at the last dot of the name alone; the dot in
// "/a.b/noext" belongs to a folder and gives none.
TEST(FileNames, SplitAtEverySeparator) {
  struct Case {
    const char *in, *path, *name, *ext;
  } cases[] = {
      {"/opt/tool/Protractor.ini", "/opt/tool/", "Protractor.ini", ".ini"},
      {"skins\\wood\\Base.PNG", "skins\\wood\\", "Base.PNG", ".PNG"},
      {"c:default.ini", "c:", "default.ini", ".ini"},
      {"/a.b/noext", "/a.b/", "noext", ""},
      {"plain", "", "plain", ""},
      {"/x/y/", "/x/y/", "", ""},
      {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
  };
  for (const Case &c : cases) {
    const QString in = QString::fromLatin1(c.in);
    EXPECT_EQ(ExtractFilePath(in), c.path) << c.in;
    EXPECT_EQ(ExtractFileName(in), c.name) << c.in;
    EXPECT_EQ(ExtractFileExt(in), c.ext) << c.in;
  }
  EXPECT_EQ(ChangeFileExt("/a.b/skin", ".ini"), "/a.b/skin.ini");
  EXPECT_EQ(ChangeFileExt("/a/skin.zip", ".ini"), "/a/skin.ini");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  // All trailing delimiters go, except that the root keeps its only one, since an empty path would
  // no longer name it.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ExtractFileDir("/a/b.ini"), "/a");
  EXPECT_EQ(ExtractFileDir("/b.ini"), "/");
}

// A path counts either as a file or as a folder, and neither FileExists nor DeleteFile accepts a
// folder.
TEST(Files, ExistenceAndFolders) {
  const QString dir = TestEnv::newFolder("files");
  const QString file = dir + "/f.txt";
  ASSERT_TRUE(TestEnv::writeFile(file, "x"));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(IsRegularFile(file));
  EXPECT_FALSE(FileExists(dir));
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(ForceDirectories(dir + "/a/b/c"));
  EXPECT_TRUE(DirectoryExists(dir + "/a/b/c"));
  EXPECT_FALSE(ForceDirectories(file + "/sub"));  // below a file
  EXPECT_FALSE(DeleteFile(dir + "/a"));           // a folder is not a file
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
}

// FileExists is true for a pipe, so it cannot decide whether reading is possible; IsRegularFile
// can.
TEST(Files, ReadFileBytesRefusesWhatIsNotARegularFile) {
  const QString dir = TestEnv::newFolder("read");
  const QString fifo = dir + "/pipe.ini";
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  EXPECT_FALSE(IsRegularFile(fifo));
  EXPECT_TRUE(FileExists(fifo));
  EXPECT_THROW(ReadFileBytes(fifo, 1000), EInOutError);  // returns at once instead of blocking
  EXPECT_THROW(ReadFileBytes(dir, 1000), EInOutError);
  EXPECT_THROW(ReadFileBytes(dir + "/missing", 1000), EInOutError);
  ASSERT_TRUE(TestEnv::writeFile(dir + "/big", QByteArray(2000, 'x')));
  EXPECT_THROW(ReadFileBytes(dir + "/big", 1000), EInOutError);
  // The limit is inclusive: 2000 bytes pass at 2000, and at 1000 the call raises instead of
  // returning a shortened result.
  EXPECT_EQ(ReadFileBytes(dir + "/big", 2000).size(), 2000);
}

TEST(Files, AtomicWriteKeepsTheOldFileOnFailure) {
  const QString dir = TestEnv::newFolder("atomic");
  const QString file = dir + "/data.ini";
  WriteFileAtomic(file, "old contents\n");
  EXPECT_EQ(TestEnv::readFile(file), "old contents\n");

  // A write that fails half-way (file size limit; works for every user, root included).
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error that WriteFileAtomic can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
  // again.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    WriteFileAtomic(file, QByteArray(100000, 'n'));
  } catch (const EInOutError &) {
    threw = true;
  }
  // The limit applies to whatever files the process writes, so it is lifted before results are
  // checked and reported.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(TestEnv::readFile(file), "old contents\n");
  // No temporary file is left behind.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);

  // A folder in the way.
  ForceDirectories(dir + "/sub.ini");
  EXPECT_THROW(WriteFileAtomic(dir + "/sub.ini", "x"), EInOutError);
  EXPECT_TRUE(DirectoryExists(dir + "/sub.ini"));
}

// Replacing a file by renaming a new one over it would turn a link into a plain file and give the
// target fresh permissions. Writing through the link must instead update the file it points to and
// leave both alone.
TEST(Files, AtomicWriteKeepsLinksAndPermissions) {
  const QString dir = TestEnv::newFolder("links");
  const QString real = dir + "/real.ini";
  const QString link = dir + "/link.ini";
  WriteFileAtomic(real, "one");
  // chmod sets these bits exactly, whereas a mode given at creation is reduced by the umask.
  ASSERT_EQ(::chmod(real.toLocal8Bit().constData(), 0640), 0);
  ASSERT_EQ(::symlink("real.ini", link.toLocal8Bit().constData()), 0);
  WriteFileAtomic(link, "two");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(TestEnv::readFile(real), "two");
  struct stat st;
  ASSERT_EQ(::stat(real.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The guard changes the shared separator for its scope, and calls without a separator argument
// pick it up.
TEST(DecimalSeparatorSetting, GuardRestores) {
  const QChar before = DecimalSeparator();
  {
    TDecimalSeparatorGuard g(',');
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(FloatToStr(1.5L), "1,5");
    EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  }
  EXPECT_EQ(DecimalSeparator(), before);
}

}  // namespace
