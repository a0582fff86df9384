#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// The name serves for both the folder and the file, so each caller picks its own. A failed write
// is reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
QString WriteIni(const QString &name, const QByteArray &text) {
  const QString path = TestEnv::newFolder(name) + "/" + name + ".ini";
  EXPECT_TRUE(TestEnv::writeFile(path, text));
  return path;
}

TEST(MemIniFile, ReadsWithoutCaseAndKeepsUnknownContent) {
  const QString path = WriteIni("mem",
                                "; a comment\r\n"
                                "stray=before any section\r\n"
                                "[Options]\r\n"
                                "X = 16\r\n"
                                "\r\n"
                                "Empty=\r\n"
                                "x=second X is ignored\r\n"
                                "a line without equals\r\n"
                                "[Other]\r\n"
                                "Keep=me\r\n"
                                "[options]\r\n"
                                "Late=duplicate section\r\n");
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("OPTIONS", "x", "d"), "16");
  EXPECT_EQ(ini.ReadString("Options", "Empty", "d"), "");  // present but empty
  EXPECT_EQ(ini.ReadString("Options", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Options", "Late", "d"), "d");  // the first section answers
  EXPECT_EQ(ini.ReadString("Options", "stray", "d"), "d");
  // Listing shows both spellings of the key, although a lookup stops at the first; the line
  // without an equals sign is not listed as a key.
  EXPECT_EQ(ini.ReadSection("Options"), (QStringList{"X", "Empty", "x"}));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Options", "Other", "options"}));
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_TRUE(ini.ValueExists("other", "KEEP"));
  EXPECT_FALSE(ini.ValueExists("other", "gone"));

  // A write finds the first matching section and key regardless of case and keeps the stored
  // spelling, so "x" changes the line "X". New keys go to the end of their section in the order
  // written.
  ini.WriteString("options", "x", "17");
  ini.WriteString("Options", "NewB", "b");
  ini.WriteString("Options", "NewA", "a");
  ini.WriteString("Fresh", "k", "v");
  ini.UpdateFile();
  // Saving normalises the layout: LF line ends, no blanks around the equals sign and one empty
  // line after each section. What stood before the first section is gone, but duplicates and the
  // line without an equals sign stay.
  EXPECT_EQ(TestEnv::readFile(path),
            "[Options]\nX=17\nEmpty=\nx=second X is ignored\na line without equals\n"
            "NewB=b\nNewA=a\n\n"
            "[Other]\nKeep=me\n\n"
            "[options]\nLate=duplicate section\n\n"
            "[Fresh]\nk=v\n\n");
}

TEST(MemIniFile, TypedValues) {
  TMemIniFile ini(TestEnv::newFolder("typed") + "/t.ini");
  // SetText fills the copy directly, so no file has to exist.
  ini.SetText(
      "[S]\nhex=0x10\ndollar=$FF\nneg=-5\nbad=12abc\nbool2=2\nboolyes=yes\nbool0=0\n"
      "f=1.5\nfcomma=1,5\nempty=\n");
  struct IntCase {
    const char *key;
    int32_t value;
  } ints[] = {{"hex", 16}, {"dollar", 255}, {"neg", -5}, {"bad", 7}, {"empty", 7}, {"none", 7}};
  // The default 7 matches none of the stored numbers, so it shows that the text was rejected:
  // "12abc" is not read as 12.
  for (const IntCase &c : ints) EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.value) << c.key;
  EXPECT_TRUE(ini.ReadBool("S", "bool2", false));
  // Asked with both defaults, because text that is no number must return whichever one was passed;
  // a nonzero number counts as true.
  EXPECT_TRUE(ini.ReadBool("S", "boolyes", true));
  EXPECT_FALSE(ini.ReadBool("S", "boolyes", false));
  EXPECT_FALSE(ini.ReadBool("S", "bool0", true));
  {
    TDecimalSeparatorGuard g('.');
    // Numbers follow the current decimal separator, so the same text is valid under one guard and
    // falls back to the default 9 under the other.
    EXPECT_EQ(ini.ReadFloat("S", "f", 9), 1.5L);
    EXPECT_EQ(ini.ReadFloat("S", "fcomma", 9), 9);
  }
  {
    TDecimalSeparatorGuard g(',');
    EXPECT_EQ(ini.ReadFloat("S", "f", 9), 9);
    EXPECT_EQ(ini.ReadFloat("S", "fcomma", 9), 1.5L);
    // Widening 10.1f to double exposes its rounding error, and the text keeps 15 significant
    // digits of it, written with the comma in force.
    ini.WriteFloat("S", "w", double(10.1f));
    EXPECT_EQ(ini.ReadString("S", "w", ""), "10,1000003814697");
  }
  ini.WriteBool("S", "b", true);
  ini.WriteInteger("S", "i", -3);
  EXPECT_EQ(ini.ReadString("S", "b", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "i", ""), "-3");
}

TEST(MemIniFile, LineBreaksCannotInjectKeys) {
  const QString path = TestEnv::newFolder("inject") + "/u.ini";
  {
    TMemIniFile ini(path);
    ini.WriteString("Units8", "Name", "evil\r\n[Options]\nUnitsCount=999999999");
    // Section and key names are cleaned as well as values: a line break becomes a blank, and an
    // equals sign in a key becomes an underscore, since it would otherwise end the key early.
    ini.WriteString("Options\n[X]", "k\ney=z", "v");
    ini.UpdateFile();
  }
  // Read back from disk, because a stray line break would take effect only when the saved text is
  // parsed again.
  TMemIniFile back(path);
  EXPECT_EQ(back.ReadSections(), (QStringList{"Units8", "Options [X]"}));
  // CR and LF are replaced one by one, hence two blanks after "evil"; the equals sign may stay in
  // a value.
  EXPECT_EQ(back.ReadString("Units8", "Name", ""), "evil  [Options] UnitsCount=999999999");
  EXPECT_FALSE(back.ValueExists("Options", "UnitsCount"));
  EXPECT_EQ(back.ReadSection("Options [X]"), QStringList{"k ey_z"});
}

TEST(MemIniFile, EncodingsAndErasing) {
  // A byte-order mark, then Windows-1252 bytes that are not UTF-8.
  const QString utf8 = WriteIni("utf8", "\xEF\xBB\xBF[General]\nName=Caf\xC3\xA9\n");
  EXPECT_EQ(TMemIniFile(utf8).ReadString("general", "name", ""), QStringLiteral("Café"));
  const QString ansi = WriteIni("ansi", "[General]\nName=Caf\xE9 \x80\n");
  EXPECT_EQ(TMemIniFile(ansi).ReadString("General", "Name", ""), QStringLiteral("Café €"));

  // Only the file's own mark is one: inside, U+FEFF is a character like any other.
  TMemIniFile marks(utf8);
  marks.WriteString("General", "Mark", QStringLiteral("\uFEFF\uFEFFx"));
  marks.WriteString(QStringLiteral("\uFEFFS"), QStringLiteral("\uFEFFk"), "v");
  marks.UpdateFile();
  TMemIniFile reread(utf8);
  EXPECT_EQ(reread.ReadString("General", "Mark", ""), QStringLiteral("\uFEFF\uFEFFx"));
  EXPECT_EQ(reread.ReadString(QStringLiteral("\uFEFFS"), QStringLiteral("\uFEFFk"), ""), "v");
  EXPECT_EQ(reread.ReadString("S", "k", "none"), "none");

  TMemIniFile ini(utf8);
  ini.SetText("[A]\nk=1\nk2=2\n[B]\nk=3\n");
  ini.DeleteKey("a", "K");
  ini.EraseSection("b");
  EXPECT_EQ(ini.Text(), "[A]\nk2=2\n\n");
}

TEST(MemIniFile, FailedSavesLeaveTheFileAlone) {
  const QString dir = TestEnv::newFolder("ro");
  const QString path = dir + "/o.ini";
  TestEnv::writeFile(path, "[Options]\nX=1\n");
  TMemIniFile ini(path);
  ini.WriteString("Options", "X", "2");

  // Root may write despite the permission bits, so this part would not fail for it.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(dir.toLocal8Bit().constData(), 0555), 0);
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    // Restore write access, since the steps below create more entries in this folder.
    chmod(dir.toLocal8Bit().constData(), 0755);
    EXPECT_EQ(TestEnv::readFile(path), "[Options]\nX=1\n");
  }
  // A folder named like the file (works for root as well).
  const QString blocked = dir + "/blocked.ini";
  // A directory at the target path makes the save fail, and it must still be there afterwards.
  ForceDirectories(blocked);
  TMemIniFile b(blocked);
  b.WriteString("A", "k", "v");
  EXPECT_THROW(b.UpdateFile(), EInOutError);
  EXPECT_TRUE(DirectoryExists(blocked));

  // A file that exists but cannot be read is never replaced by a copy that lost it.
  const QString fifo = dir + "/fifo.ini";
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  TMemIniFile f(fifo);
  // The load failure is remembered and not thrown, so the object stays usable as an empty copy;
  // UpdateFile then refuses to save it.
  EXPECT_FALSE(f.LoadError().isEmpty());
  EXPECT_EQ(f.ReadSections(), QStringList{});
  f.WriteString("A", "k", "v");
  EXPECT_THROW(f.UpdateFile(), EInOutError);
  struct stat st;
  // The type is checked as well as the existence, because a save that swapped in a regular file
  // would leave something at this path too.
  ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A missing file is an empty copy that the first save creates.
  TMemIniFile fresh(dir + "/new.ini");
  EXPECT_TRUE(fresh.LoadError().isEmpty());
  fresh.WriteInteger("S", "k", 1);
  fresh.UpdateFile();
  EXPECT_EQ(TestEnv::readFile(dir + "/new.ini"), "[S]\nk=1\n\n");
}

TEST(MemIniFile, ReadingAFileRemovesWhatInterruptedSavesOfItLeft) {
  const QString dir = TestEnv::newFolder("leftovers");
  const QString path = dir + "/Protractor.ini";
  TestEnv::writeFile(path, "[Options]\nX=1\n");
  // One minute beyond the age limit, so the files count as stale however the seconds are rounded.
  const qint64 old = QDateTime::currentSecsSinceEpoch() - StaleSaveAge - 60;
  struct Case {
    const char *name;
    bool stale, removed;
  } cases[] = {
      {".Protractor.ini.aB3xY9", true, true},     // an interrupted save of this file
      {".Protractor.ini.Qw12Er", false, false},   // a save under way (just written)
      {".Protractor.ini.aB3xY", true, false},     // not the pattern: five characters
      {".Protractor.ini.aB3-Y9", true, false},    // not the pattern: a character mkostemp never uses
      {".angles.ini.aB3xY9", true, false},        // another file's leftover
      {"Protractor.ini.aB3xY9", true, false},     // no leading dot
  };
  for (const Case &c : cases) {
    const QString f = dir + "/" + c.name;
    ASSERT_TRUE(TestEnv::writeFile(f, "half a file"));
    if (c.stale) {
      // Sets access and modification time back; a file just written would look like a save still
      // under way.
      const struct timeval times[2] = {{time_t(old), 0}, {time_t(old), 0}};
      ASSERT_EQ(::utimes(QFile::encodeName(f).constData(), times), 0);
    }
  }
  QDir().mkpath(dir + "/.Protractor.ini.Fo1der");  // only regular files are removed
  // Opening the ini file is what triggers the cleanup, so the leftovers must be in place by now.
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Options", "X", ""), "1");
  for (const Case &c : cases) EXPECT_EQ(QFile::exists(dir + "/" + c.name), !c.removed) << c.name;
  EXPECT_TRUE(DirectoryExists(dir + "/.Protractor.ini.Fo1der"));
}

// One matching pair of quotes, double or single, is stripped from a value, while an unmatched pair
// stays. A semicolon after a value belongs to it, and overlong values are cut at MaxValueLength.
TEST(IniFile, ProfileRules) {
  const QString longValue(3000, 'v');
  const QString path = WriteIni("skin",
                                "[General]\r\n"
                                "Name=\"Quoted Name\"\r\n"
                                "Single='x'\r\n"
                                "Mixed=\"x'\r\n"
                                "Inline=ab ; not a comment\r\n"
                                "Image=base.png\r\n"
                                "Empty=\r\n"
                                "Long=" + longValue.toLatin1() + "\r\n"
                                "[Main]\r\n"
                                "FontSize=0x0C\r\n"
                                "SlideAColors=ff0000, 00ff00\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("general", "NAME", ""), "Quoted Name");
  EXPECT_EQ(ini.ReadString("General", "Single", ""), "x");
  EXPECT_EQ(ini.ReadString("General", "Mixed", ""), "\"x'");
  EXPECT_EQ(ini.ReadString("General", "Inline", ""), "ab ; not a comment");
  EXPECT_EQ(ini.ReadString("General", "Image", ""), "base.png");  // no CR left over
  // A key that is present but empty gives an empty string, not the default; as an integer it has
  // no number to offer, so there the default is returned.
  EXPECT_EQ(ini.ReadString("General", "Empty", "def"), "");
  EXPECT_EQ(ini.ReadInteger("General", "Empty", 5), 5);
  EXPECT_EQ(ini.ReadString("General", "Long", "").size(), TIniFile::MaxValueLength);
  EXPECT_EQ(ini.ReadInteger("Main", "FontSize", 12), 12);
  EXPECT_EQ(ini.ReadString("Main", "SlideAColors", ""), "ff0000, 00ff00");
  EXPECT_TRUE(ini.LoadError().isEmpty());

  // A write goes to the file at once and keeps the raw text of the other values.
  ini.WriteString("Main", "FontSize", "14");
  EXPECT_EQ(ini.ReadInteger("Main", "FontSize", 0), 14);
  const QByteArray raw = TestEnv::readFile(path);
  // Reading strips the quotes, but saving must put them back, so the check looks at the bytes in
  // the file and not at ReadString.
  EXPECT_TRUE(raw.contains("Name=\"Quoted Name\"\n"));
  EXPECT_TRUE(raw.contains("FontSize=14\n"));
  EXPECT_EQ(TIniFile(path).ReadString("General", "Long", "").size(), TIniFile::MaxValueLength);
}

TEST(IniFile, MissingAndHostileFiles) {
  const QString dir = TestEnv::newFolder("hostile");
  TIniFile missing(dir + "/none.ini");
  EXPECT_EQ(missing.ReadString("General", "Name", "dflt"), "dflt");
  EXPECT_TRUE(missing.LoadError().isEmpty());

  const QString fifo = dir + "/skin.ini";
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  TIniFile f(fifo);  // must not block
  EXPECT_FALSE(f.LoadError().isEmpty());
  EXPECT_EQ(f.ReadString("General", "Name", "dflt"), "dflt");

  // Binary junk parses as far as it goes.
  QByteArray junk;
  // 7919 is odd, so i * 7919 runs through all 256 byte values in each block of 256, including NUL,
  // line breaks and brackets.
  for (int i = 0; i < 4096; ++i) junk.append(char((i * 7919) & 0xFF));
  // The leading line break ends the last junk line, so that the section header starts on a line of
  // its own.
  junk.append("\n[General]\nName=ok\n");
  TestEnv::writeFile(dir + "/junk.ini", junk);
  EXPECT_EQ(TIniFile(dir + "/junk.ini").ReadString("General", "Name", ""), "ok");
}

// The memory an ini file costs follows its size, whatever its lines look like.

// The peak of the resident set in kB ("VmHWM" of /proc/self/status).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// How far the peak rose while `work` ran, in bytes. Measured in a child process, whose peak
// starts at what it holds when it is forked, so that memory an earlier row freed (and the
// allocator kept) cannot hide a cost.
qint64 PeakGrowth(const std::function<void()> &work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const long before = PeakKb();
    work();
    const long after = PeakKb();
    const qint64 grown = before < 0 || after < 0 ? -1 : qint64(after - before) * 1024;
    const bool sent = write(fds[1], &grown, sizeof grown) == ssize_t(sizeof grown);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  qint64 grown = -1;
  if (pid < 0 || read(fds[0], &grown, sizeof grown) != ssize_t(sizeof grown)) grown = -1;
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? grown : -1;
}

// `size` bytes of `head` and then `line` over and over, written in pieces.
QString WriteRepeated(const QString &path, const QByteArray &head, const QByteArray &line,
                      qint64 size) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(head);
  const QByteArray block = line.repeated(qsizetype(65536 / line.size()));
  qint64 written = head.size();
  while (written + block.size() <= size) written += f.write(block);
  while (written + line.size() <= size) written += f.write(line);
  return path;
}

TEST(IniMemory, ReadingAndSavingCostASmallMultipleOfTheFileWhateverItsLines) {
  // The text is held once (as UTF-8) with a few integers per line and per section: seen here
  // 1.2x for long values, 3.3x for tiny keys, 5.4x for bare lines, 6.4x for a file of nothing
  // but empty sections; a save builds the text once more. The reading that kept each name and
  // value as strings of their own cost 23x to 47x.
  constexpr qint64 kSize = 8 * 1024 * 1024;
  struct Row {
    const char *name;
    QByteArray head, line;
    QString section, key, value;  // what the reader must find
  } rows[] = {
      {"tiny keys", "[Options]\n", "a=b\n", "options", "A", "b"},
      {"bare lines", "[Options]\n", "a\n", "Options", "a", "<none>"},
      {"empty sections", "", "[a]\n", "A", "k", "<none>"},
      {"CR line ends", "[Options]\r", "k=\"v\"\r", "Options", "k", "\"v\""},
      {"Windows-1252 text", "[Options]\n", "\xc9=\x80\xe9\n", "Options", QStringLiteral("é"),
       QStringLiteral("€é")},
      {"long values", "[Options]\n", "Key=" + QByteArray(2000, 'v') + "\n", "Options", "key",
       QString(2000, 'v')},
      {"skin-like lines", "[Horizontal]\n", "CloseRect=10, 20, 30, 40, 0\n", "Horizontal",
       "closerect", "10, 20, 30, 40, 0"},
  };
  const QString dir = TestEnv::newFolder("memory");
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = WriteRepeated(dir + "/big.ini", row.head, row.line, kSize);
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, kSize - 4096);
    const qint64 read = PeakGrowth([&] {
      TMemIniFile ini(path);
      if (!ini.LoadError().isEmpty() || !ini.SectionExists(row.section) ||
          ini.ReadString(row.section, row.key, "<none>") != row.value)
        _exit(2);
    });
    const qint64 saved = PeakGrowth([&] {
      {
        TMemIniFile ini(path);
        ini.WriteString("Options", "X", "16");
        ini.WriteString("Fresh", "k", "v");
        ini.UpdateFile();
      }
      const TMemIniFile back(path);  // read here too: the parent stays small
      if (back.ReadString(row.section, row.key, "<none>") != row.value ||
          back.ReadString("Fresh", "k", "") != "v")
        _exit(3);
    });
    ASSERT_GE(read, 0) << "the reader did not find what the file holds";
    ASSERT_GE(saved, 0) << "the save failed or lost a value";
    EXPECT_LE(read, 8 * size) << read / 1024 << " kB for " << size / 1024 << " kB";
    EXPECT_LE(saved, 9 * size) << saved / 1024 << " kB for " << size / 1024 << " kB";
  }
}

}  // namespace

