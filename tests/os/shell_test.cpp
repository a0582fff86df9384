// ShellExecute's rules against the recorder: which addresses are opened, which programs started,
// and everything that is refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include "platform/os/Shell.h"
#include "support/TestEnv.h"

namespace {

// Setting the permissions replaces all of them, so a file made with executable false has no
// execute bit whatever the umask. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
QString makeFile(const QString &path, bool executable) {
  EXPECT_TRUE(TestEnv::writeFile(path, "#!/bin/sh\nexit 0\n"));
  QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
  if (executable) p |= QFile::ExeOwner;
  QFile::setPermissions(path, p);
  return path;
}

}  // namespace

TEST(Shell, OpensWebAndMailAddresses) {
  TShellRecorderGuard rec;
  // Results above 32 mean success. The verb may be in any case, and an empty one counts as open.
  EXPECT_GT(ShellExecute("Open", "https://www.example.com/link.php?id=Kelmora&action=getskins"), 32);
  EXPECT_GT(ShellExecute("open", "http://example.com"), 32);
  EXPECT_GT(ShellExecute("", "mailto:author@example.com"), 32);
  // Outer spaces are cut off, the scheme becomes lower case and the inner space is encoded, as the
  // last check shows.
  EXPECT_GT(ShellExecute("OPEN", "  HTTP://example.com/a b  ", "", "", SW_SHOW), 32);
  ASSERT_EQ(rec->calls.size(), 4u);
  EXPECT_TRUE(rec->calls[0].isUrl);
  EXPECT_EQ(rec->calls[0].target, "https://www.example.com/link.php?id=Kelmora&action=getskins");
  EXPECT_EQ(rec->calls[2].target, "mailto:author@example.com");
  EXPECT_EQ(rec->calls[3].target, "http://example.com/a%20b");
}

TEST(Shell, RefusesOtherSchemesVerbsAndBadText) {
  TShellRecorderGuard rec;
  // An allowed scheme is not enough: a web address needs a host and a mail address a recipient. A
  // line break inside the text gets a code of its own, access denied.
  const struct {
    const char *verb, *file;
    int expected;
  } cases[] = {
      {"open", "file:///etc/passwd", SE_ERR_NOASSOC},
      {"open", "javascript:alert(1)", SE_ERR_NOASSOC},
      {"open", "ftp://example.com/x", SE_ERR_NOASSOC},
      {"open", "x-custom-handler:run", SE_ERR_NOASSOC},
      {"open", "smb://host/share", SE_ERR_NOASSOC},
      {"open", "http://", SE_ERR_NOASSOC},
      {"open", "http:relative", SE_ERR_NOASSOC},
      {"open", "mailto:", SE_ERR_NOASSOC},
      {"open", "https://exa\nmple.com", SE_ERR_ACCESSDENIED},
      {"print", "https://example.com", SE_ERR_NOASSOC},
      {"explore", "/tmp", SE_ERR_NOASSOC},
      {"open", "", SE_ERR_FNF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ShellExecute(c.verb, QString::fromUtf8(c.file)), c.expected);
  }
  // The codes alone would not show that a refused address was never handed on.
  EXPECT_TRUE(rec->calls.empty());
}

TEST(Shell, StartsExecutablesWithAnArgumentListAndNoShell) {
  TShellRecorderGuard rec;
  const QString dir = TestEnv::newFolder("shell");
  // The space in the name shows that the file is taken whole and not split into a program and
  // arguments.
  const QString exe = makeFile(dir + "/my magnifier", true);
  EXPECT_GT(ShellExecute("Open", exe, "", "", SW_SHOW), 32);
  // Double quotes group words and are then dropped; everything else splits at spaces. The shell
  // syntax stays plain text, so $(rm -rf ~) arrives as the three arguments $(rm, -rf and ~).
  EXPECT_GT(ShellExecute("open", exe, "/m \"two words\" $(rm -rf ~) ;ls", dir, SW_SHOWNORMAL), 32);
  EXPECT_GT(ShellExecute("open", "my magnifier", "", dir), 32);  // relative to the folder
  ASSERT_EQ(rec->calls.size(), 3u);
  EXPECT_FALSE(rec->calls[0].isUrl);
  EXPECT_EQ(rec->calls[0].target, exe);
  EXPECT_TRUE(rec->calls[0].arguments.isEmpty());
  EXPECT_EQ(rec->calls[1].arguments,
            QStringList({"/m", "two words", "$(rm", "-rf", "~)", ";ls"}));
  EXPECT_EQ(rec->calls[1].directory, dir);
  EXPECT_EQ(rec->calls[2].target, exe);
}

TEST(Shell, RefusesMissingFilesDocumentsAndFolders) {
  TShellRecorderGuard rec;
  const QString dir = TestEnv::newFolder("shell2");
  const QString doc = makeFile(dir + "/readme.txt", false);
  const QString exe = makeFile(dir + "/tool", true);
  // The code tells a missing file in an existing folder from a folder that is itself missing.
  EXPECT_EQ(ShellExecute("open", dir + "/missing"), SE_ERR_FNF);
  EXPECT_EQ(ShellExecute("open", dir + "/nofolder/missing"), SE_ERR_PNF);
  EXPECT_EQ(ShellExecute("open", doc), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute("open", dir), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute("open", "tool"), SE_ERR_FNF);  // relative without a folder
  {
    // ... also when the current folder holds a program of that name: nothing is searched.
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back below for the tests that
    // follow.
    ASSERT_TRUE(QDir::setCurrent(dir));
    EXPECT_EQ(ShellExecute("open", "tool"), SE_ERR_FNF);
    EXPECT_EQ(ShellExecute("open", "./tool"), SE_ERR_FNF);
    QDir::setCurrent(before);
  }
  // The program itself is fine; a missing working folder is enough to refuse the start.
  EXPECT_EQ(ShellExecute("open", exe, "", dir + "/nofolder"), SE_ERR_PNF);
  EXPECT_TRUE(rec->calls.empty());
  // A start that the service cannot make is reported as a failure.
  rec->succeed = false;
  EXPECT_LE(ShellExecute("open", exe), 32);
  EXPECT_LE(ShellExecute("open", "https://example.com"), 32);
}

// No recorder is installed here, so the program really runs.
TEST(Shell, DesktopServiceStartsARealProgram) {
  const QString dir = TestEnv::newFolder("shell3");
  const QString marker = dir + "/started";
  const QString exe = dir + "/touch-marker";
  // The script writes its first argument into the file named by its second, so the marker shows
  // both that it ran and how its arguments were split.
  ASSERT_TRUE(TestEnv::writeFile(exe, "#!/bin/sh\necho \"$1\" > \"$2\"\n"));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_GT(ShellExecute("open", exe, "\"hello world\" \"" + marker + "\"", dir), 32);
  // ShellExecute does not wait for the program to finish, so the file is polled for up to 200
  // times 25 ms, or 5 seconds.
  for (int i = 0; i < 200 && !QFile::exists(marker); ++i) QThread::msleep(25);
  // The file may exist before the script wrote it; wait for its content.
  QByteArray content;
  for (int i = 0; i < 200 && (content = TestEnv::readFile(marker)).isEmpty(); ++i) QThread::msleep(25);
  // The two words arrived as one argument; the newline comes from echo.
  EXPECT_EQ(content, "hello world\n");
}
