/*
 * Checks TRegistry mostly by writing through one object and reading back through another, so that
 * what counts is the stored hive and not what a single object remembers. The fixture deletes the
 * hive files of three roots before each of its tests, so no test builds on values left by an
 * earlier one. Some tests go round the class and work on the hive file itself: they plant damaged
 * text, a folder or leftover save files, or compare inode numbers. One test starts this same
 * program again as child processes, which learn their number and the hive folder from environment
 * variables and run only a helper test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <sys/time.h>
#include <QProcess>
#include <functional>

#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// Each test starts from empty hives.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where no hive file exists, remove() merely returns false. It deletes files but not folders,
    // so a test that puts a folder there has to remove it itself.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT})
      QFile::remove(TRegistry::HiveFile(root));
  }
};

TEST_F(RegistryTest, ValuesRoundTripAcrossObjects) {
  {
    // This writer is gone before the reader below is made, so nothing read there can come from the
    // writer's own state.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Olvaren\\Protractor", true));
    // The path is given back without its leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Olvaren\\Protractor");
    reg.WriteString("InstalPath", "/opt/tool/protractor");
    reg.WriteString("", "the default value");
    reg.WriteInteger("Count", -5);
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end. The six bytes are 0, 1, space, percent, hyphen and newline.
    reg.WriteBinaryData("Blob", QByteArray("\0\x01 %-\n", 6));
    // The hive is text, with one entry per line and fields parted by spaces, so tabs, newlines,
    // spaces and percent signs in names or data must survive being stored.
    reg.WriteString("Odd name\twith=signs", "line 1\nline 2 % -");
    reg.CloseKey();
  }
  TRegistry reg(HKEY_LOCAL_MACHINE);
  // Keys are found whatever their case, and so are the value names read below.
  ASSERT_TRUE(reg.OpenKeyReadOnly("software\\OLVAREN\\protractor"));
  EXPECT_EQ(reg.ReadString("instalpath"), "/opt/tool/protractor");
  EXPECT_EQ(reg.ReadString(""), "the default value");
  EXPECT_EQ(reg.ReadInteger("count"), -5);
  EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\0\x01 %-\n", 6));
  EXPECT_EQ(reg.ReadString("Odd name\twith=signs"), "line 1\nline 2 % -");
  EXPECT_EQ(reg.GetDataType("Count"), rdInteger);
  EXPECT_EQ(reg.GetDataType("InstalPath"), rdString);
  EXPECT_EQ(reg.GetDataType("missing"), rdUnknown);
  // Names come in the order of their first writing and as they were spelled then; the default
  // value is listed under the empty name.
  EXPECT_EQ(reg.GetValueNames(),
            (QStringList{"InstalPath", "", "Count", "Blob", "Odd name\twith=signs"}));
  // Reading a missing value, or one of another type.
  EXPECT_EQ(reg.ReadString("missing"), "");
  // A missing string reads as empty, but a missing integer throws.
  EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Count"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("InstalPath"), ERegistryException);
  // A read-only key refuses writes.
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
  // Count exists, so the false comes from the read-only key; unlike a write, a refused deletion
  // does not throw.
  EXPECT_FALSE(reg.DeleteValue("Count"));
  // Hives are separate.
  TRegistry user;
  EXPECT_FALSE(user.KeyExists("\\Software\\Olvaren\\Protractor"));
}

TEST_F(RegistryTest, KeysRelativePathsAndDeletion) {
  TRegistry reg(HKEY_CLASSES_ROOT);
  // Without the create flag a missing key is not made, which the second attempt confirms.
  EXPECT_FALSE(reg.OpenKey("Protractor.OlvarenProtractor", false));
  EXPECT_FALSE(reg.OpenKeyReadOnly("Protractor.OlvarenProtractor"));
  ASSERT_TRUE(reg.OpenKey("Protractor.OlvarenProtractor", true));
  ASSERT_TRUE(reg.OpenKey("Clsid", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Protractor.OlvarenProtractor\\Clsid");
  reg.WriteString("", "{1234}");
  // The leading slash starts again from the root although a key is open, and all three levels are
  // created in one call. This CLSID is thus a different key from the Clsid made above.
  EXPECT_TRUE(reg.OpenKey("/CLSID/{1234}/LocalServer32", true));  // '/' works too
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("protractor.olvarenprotractor\\CLSID"));
  ASSERT_TRUE(reg.OpenKey("CLSID", false));
  // Direct children only: LocalServer32, one level further down, is not listed.
  EXPECT_EQ(reg.GetKeyNames(), QStringList{"{1234}"});
  EXPECT_TRUE(reg.HasSubKeys());

  // Deleting is recursive and closes an open key below the deleted one.
  ASSERT_TRUE(reg.OpenKey("{1234}\\LocalServer32", false));
  reg.WriteString("", "/path");
  EXPECT_TRUE(reg.DeleteKey("\\CLSID"));
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_FALSE(reg.KeyExists("CLSID\\{1234}\\LocalServer32"));
  EXPECT_FALSE(reg.DeleteKey("CLSID"));
  // No key is open here, so an empty path could only mean the root, which must not be deleted.
  EXPECT_FALSE(reg.DeleteKey(""));
  EXPECT_TRUE(reg.KeyExists("Protractor.OlvarenProtractor\\Clsid"));

  ASSERT_TRUE(reg.OpenKey("Protractor.OlvarenProtractor\\Clsid", false));
  EXPECT_TRUE(reg.DeleteValue(""));
  EXPECT_FALSE(reg.ValueExists(""));
  EXPECT_FALSE(reg.DeleteValue(""));
}

TEST_F(RegistryTest, ShellFoldersAnswerTheConfigurationFolder) {
  const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  // A missing value also reads as empty, so an empty variable would let the comparison below pass
  // without proving anything.
  ASSERT_FALSE(config.isEmpty());
  TRegistry reg;  // HKEY_CURRENT_USER
  const QString key = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // The hive file was removed in SetUp and nothing has been written, yet the key opens even
  // without being created.
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadString("AppData"), config);
  reg.CloseKey();
  // Reading created nothing: the hive file does not even exist.
  EXPECT_FALSE(FileExists(TRegistry::HiveFile(HKEY_CURRENT_USER)));

  // Another value in the same key is stored; the supplied one is not.
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString("Desktop", "/home/desk");
  EXPECT_FALSE(TestEnv::readFile(TRegistry::HiveFile(HKEY_CURRENT_USER)).contains("AppData"));
  EXPECT_EQ(reg.ReadString("AppData"), config);

  // An explicit value wins, and is kept.
  reg.WriteString("AppData", "/elsewhere");
  TRegistry again;
  ASSERT_TRUE(again.OpenKeyReadOnly(key));
  EXPECT_EQ(again.ReadString("AppData"), "/elsewhere");
  EXPECT_EQ(again.ReadString("Desktop"), "/home/desk");
}

TEST_F(RegistryTest, DamagedHiveReadsAsFarAsItParses) {
  ForceDirectories(TRegistry::Folder());
  // A K line names a key, and the V lines after it hold a name, a type digit (1 for text, 4 for an
  // integer) and the data. The faults are missing data, an integer that is no number, a bad
  // percent escape, a key without a name and a line of no known kind.
  QByteArray junk =
      "OLVAREN-REGISTRY 1\n"
      "K Software\\Good\n"
      "V Name 1 value\n"
      "V Broken 1\n"
      "V Num 4 notanumber\n"
      "V Bad%zz 1 x\n"
      "K \n"
      "garbage line\n";
  // 131 is odd, so the low bytes run through all 256 values before repeating: 0, 131, 6, 137 and
  // so on. The junk is the same in every run and includes zero bytes and newlines.
  for (int i = 0; i < 2000; ++i) junk.append(char((i * 131) & 0xFF));
  // The first newline ends the junk, so that the K line starts a line of its own.
  junk.append("\nK Software\\Later\nV Also 4 7\n");
  ASSERT_TRUE(TestEnv::writeFile(TRegistry::HiveFile(HKEY_CURRENT_USER), junk));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Good"));
  EXPECT_EQ(reg.ReadString("Name"), "value");
  // The three bad V lines are dropped one by one without costing the good value beside them.
  EXPECT_EQ(reg.GetValueNames(), QStringList{"Name"});
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Later"));
  EXPECT_EQ(reg.ReadInteger("Also"), 7);
  // Writing over a damaged hive keeps what could be read.
  ASSERT_TRUE(reg.OpenKey("\\Software\\New", true));
  reg.WriteInteger("v", 1);
  TRegistry back;
  ASSERT_TRUE(back.OpenKeyReadOnly("\\Software\\Good"));
  EXPECT_EQ(back.ReadString("Name"), "value");
}

TEST_F(RegistryTest, AFolderInTheWayFailsCleanly) {
  ForceDirectories(TRegistry::HiveFile(HKEY_LOCAL_MACHINE));  // a folder where the hive should be
  TRegistry reg(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("Software\\X", true));
  EXPECT_FALSE(reg.KeyExists("Software"));
  // SetUp cannot delete a folder, so leaving this one would make later tests on this hive fail.
  QDir(TRegistry::HiveFile(HKEY_LOCAL_MACHINE)).removeRecursively();

  // A root that has no hive: opening fails even when asked to create.
  TRegistry unknown(0x12345678u);
  EXPECT_FALSE(unknown.OpenKey("Software", true));
}

TEST_F(RegistryTest, TwoProcessesSeeEachOthersWrites) {
  // Concurrent writers from several processes: every value arrives (no lost updates).
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("Software\\Shared", true));
  const QString self = QCoreApplication::applicationFilePath();
  // A QProcess can be neither copied nor moved, so the vector holds pointers. If an assertion
  // leaves the test early, destroying them kills the children still running.
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < 4; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OLV_REGISTRY_CHILD", QString::number(i));
    env.insert("OLV_REGISTRY_CHILD_DIR", TRegistry::Folder());  // the test main resets the usual one
    p->setProcessEnvironment(env);
    p->start(self, {"--gtest_filter=RegistryChild.Writes"});
    children.push_back(std::move(p));
  }
  // The children have been started but not waited for, so up to five processes write to one hive.
  // A save made from an outdated copy would drop values of the others.
  for (int k = 0; k < 10; ++k) reg.WriteInteger(QString("parent%1").arg(k), k);
  for (auto &p : children) {
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
  }
  TRegistry check;
  ASSERT_TRUE(check.OpenKeyReadOnly("Software\\Shared"));
  // All names differ, so each lost update lowers the count: 4 children with 10 values each and 10
  // from the parent make 50.
  EXPECT_EQ(check.GetValueNames().size(), 4 * 10 + 10);
  EXPECT_EQ(check.ReadInteger("child3_9"), 9);
}

// Runs only inside the child processes of the test above.
TEST(RegistryChild, Writes) {
  // In an ordinary run the variable is not set and the test skips itself.
  const QByteArray id = qgetenv("OLV_REGISTRY_CHILD");
  if (id.isEmpty()) GTEST_SKIP() << "helper for TwoProcessesSeeEachOthersWrites";
  // Set before the TRegistry is made, so that it works on the parent's hive and not on the folder
  // this process was given at its start.
  qputenv("OLVAREN_REGISTRY_DIR", qgetenv("OLV_REGISTRY_CHILD_DIR"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Shared", true));
  for (int k = 0; k < 10; ++k)
    reg.WriteInteger(QString("child%1_%2").arg(QString::fromLatin1(id)).arg(k), k);
}

TEST_F(RegistryTest, ValuesOfTheRootKeyAreKept) {
  {
    TRegistry reg(HKEY_CURRENT_USER);
    // A lone backslash names the root key, which opens in an empty hive without the create flag.
    ASSERT_TRUE(reg.OpenKey("\\", false));
    reg.WriteString("", "root default");
    reg.WriteInteger("Level", 3);
    ASSERT_TRUE(reg.OpenKey("Software", true));  // a key below keeps its place
    reg.WriteString("Name", "below");
  }
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\"));
  EXPECT_EQ(reg.ReadString(""), "root default");
  EXPECT_EQ(reg.ReadInteger("Level"), 3);
  EXPECT_TRUE(reg.KeyExists("Software"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software"));
  EXPECT_EQ(reg.ReadString("Name"), "below");
}

TEST_F(RegistryTest, AWriteRemovesWhatInterruptedSavesOfTheHiveLeft) {
  const QString hive = TRegistry::HiveFile(HKEY_CURRENT_USER);
  ASSERT_TRUE(ForceDirectories(TRegistry::Folder()));
  // A save's temporary file lies beside the hive and is named with a dot, the hive's file name,
  // another dot and six characters.
  const QString stale = ExtractFilePath(hive) + "." + ExtractFileName(hive) + ".k3Lm0Z";
  const QString fresh = ExtractFilePath(hive) + "." + ExtractFileName(hive) + ".p9Qr8S";
  ASSERT_TRUE(TestEnv::writeFile(stale, "K half"));
  ASSERT_TRUE(TestEnv::writeFile(fresh, "K under way"));
  // One minute past the age limit. The other file keeps its present time, like a save that another
  // process is still making.
  const time_t old = time_t(QDateTime::currentSecsSinceEpoch() - StaleSaveAge - 60);
  const struct timeval times[2] = {{old, 0}, {old, 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), times), 0);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Olvaren", true));
  reg.WriteString("k", "v");
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(RegistryTest, AValueWrittenAgainAsItIsLeavesTheHiveFileAlone) {
  const QString hive = TRegistry::HiveFile(HKEY_CLASSES_ROOT);
  TRegistry reg(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey("\\CLSID\\{1}", true));
  reg.WriteString("", "Protractor");
  reg.WriteInteger("Count", 3);
  // A save replaces the file with a new one: a new inode.
  const auto inode = [&] {
    struct stat st {};
    // Zero stands for a file that cannot be examined; the loop asserts against it, so a missing
    // hive is not mistaken for an unchanged one.
    return ::stat(QFile::encodeName(hive).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  struct Row {
    const char *what;
    std::function<void()> write;
    bool saved;
  };
  // The rows run in order on the same key, each starting from what the previous ones left. Type
  // counts as well as content: replacing the integer 3 by the text "3" is a change and must be
  // saved.
  const Row rows[] = {
      {"the same text", [&] { reg.WriteString("", "Protractor"); }, false},
      {"the same number", [&] { reg.WriteInteger("Count", 3); }, false},
      {"other text", [&] { reg.WriteString("", "Compass"); }, true},
      {"the number's digits as text", [&] { reg.WriteString("Count", "3"); }, true},
      {"a new value", [&] { reg.WriteString("Other", "x"); }, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const ino_t before = inode();
    ASSERT_NE(before, ino_t(0));
    r.write();
    EXPECT_EQ(inode() != before, r.saved);
  }
  TRegistry check(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(check.OpenKeyReadOnly("\\CLSID\\{1}"));
  EXPECT_EQ(check.ReadString(""), "Compass");
  EXPECT_EQ(check.ReadString("Count"), "3");
  EXPECT_EQ(check.ReadString("Other"), "x");
}

TEST_F(RegistryTest, RunValueIsMirroredAsAnAutostartEntry) {
  const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  // The unchanged value name, with its space, must not become the file name; the space turns into
  // an underscore there, while the Name line inside keeps it.
  const QString entry = config + "/autostart/Olvaren Protractor.desktop";
  const QString file = config + "/autostart/Olvaren_Protractor.desktop";
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
  // The quotes keep the program's path in one piece despite its space. In the Exec line each
  // argument then gets quotes of its own.
  reg.WriteString("Olvaren Protractor", "\"/opt/my tools/protractor\" /m m");
  EXPECT_FALSE(FileExists(entry));
  ASSERT_TRUE(FileExists(file));
  const QByteArray text = TestEnv::readFile(file);
  EXPECT_TRUE(text.contains("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("Exec=\"/opt/my tools/protractor\" \"/m\" \"m\"\n"));
  EXPECT_TRUE(text.contains("Name=Olvaren Protractor\n"));
  EXPECT_TRUE(reg.DeleteValue("Olvaren Protractor"));
  EXPECT_FALSE(FileExists(file));
}

}  // namespace
