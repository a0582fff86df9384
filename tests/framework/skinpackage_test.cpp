// Unpacking skin packages into the skins folder, and refusing hostile ones.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "framework/model/SkinPackage.h"
#include "platform/rtl/ZipFile.h"
#include "support/TestEnv.h"
#include "support/zip_fixture.h"

using namespace SkinPackage;
using ZipFixture::Member;

TEST(PackageNames, CommandLineTests) {
  EXPECT_TRUE(IsStartInTraySwitch("/m"));
  EXPECT_TRUE(IsStartInTraySwitch("/M"));
  // The whole argument must match: a doubled letter, a dash or a trailing space makes it an
  // ordinary argument.
  for (const char *no : {"-m", "/mm", "m", "", "/m "}) EXPECT_FALSE(IsStartInTraySwitch(no)) << no;

  const QString ext = ".protractorskin";
  for (const char *yes : {"a/Blue.protractorskin", "Blue.PROTRACTORSKIN", "x.ProtractorSkin"})
    EXPECT_TRUE(IsPackageArgument(yes, ext)) << yes;
  // The extension, dot included, has to end the whole argument. One in the middle or on a parent
  // folder does not count.
  for (const char *no : {"Blue.protractorskin.zip", "Blue", "a.protractorskin/b", "protractorskin"})
    EXPECT_FALSE(IsPackageArgument(no, ext)) << no;
}

TEST(PackageNames, FolderAndMemberNames) {
  EXPECT_EQ(PackageFolderName("/home/u/Downloads/Blue Steel.protractorskin"), "Blue Steel");
  EXPECT_EQ(PackageFolderName("D:\\Downloads\\Blue.PROTRACTORSKIN"), "Blue");
  // Cutting ".protractorskin" off "...protractorskin" leaves "..", so a derived folder name still
  // needs the check by IsSafeName.
  EXPECT_EQ(PackageFolderName("/tmp/...protractorskin"), "..");
  EXPECT_EQ(MemberFileName("Skins/Blue/art/blue.png"), "blue.png");
  EXPECT_EQ(MemberFileName("Blue\\x.ini"), "x.ini");
  // A drive prefix is cut like a folder, and backslashes count as separators on every platform,
  // because a package may have been packed elsewhere.
  EXPECT_EQ(MemberFileName("C:evil.png"), "evil.png");
  EXPECT_EQ(MemberFileName("Blue/"), "");
  for (const char *bad : {"", ".", "..", "a\nb", "a/b"}) EXPECT_FALSE(IsSafeName(bad)) << bad;
  EXPECT_TRUE(IsSafeName("Blue Steel"));
  // Only the exact names "." and ".." are special; leading dots alone do no harm.
  EXPECT_TRUE(IsSafeName("..blue"));
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TestEnv::newFolder("prog");
    skins = root + "/skins";
    ASSERT_TRUE(QDir().mkpath(skins));
  }
  // The package goes into a download folder apart from root, so Entries(root) shows just what the
  // installation itself did.
  QString Package(const QString &name, const std::vector<Member> &members) {
    const QString path = TestEnv::newFolder("dl") + "/" + name;
    EXPECT_TRUE(TestEnv::writeFile(path, ZipFixture::Make(members)));
    return path;
  }
  TInstallResult Run(const QString &pkg) {
    // The qualification is needed: inside this fixture, plain Install names the fixture class, not
    // the function. The callback records each ini handed over for selection, so selected also
    // shows how often it was called.
    return SkinPackage::Install(pkg, skins, [&](const QString &ini) { selected << ini; });
  }
  QStringList Entries(const QString &folder) {
    // Hidden and System are included so that a leftover dot folder or a dangling link cannot
    // escape the checks. Sorting by name keeps the comparisons with fixed lists stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System, QDir::Name);
  }
  QString root, skins;
  QStringList selected;
};

TEST_F(Install, MembersLandSideBySideAndTheIniIsSelected) {
  // Folders inside the package are dropped, so both x.png members aim at the same file and the
  // later one wins. The entry "Blue/" has an empty file name too, but as a folder it is skipped,
  // not refused.
  const QString pkg = Package("Blue.protractorskin", {{"Blue/", ""},
                                                      {"Blue/blue.ini", "[General]\n"},
                                                      {"Blue/art/blue.png", "PNG1"},
                                                      {"a/x.png", "first"},
                                                      {"b/x.png", "second"}});
  auto r = Run(pkg);
  EXPECT_EQ(r.PackageFolder, skins + "/Blue");
  EXPECT_EQ(Entries(skins), QStringList{"Blue"});  // no staging folder left behind
  EXPECT_EQ(Entries(skins + "/Blue"), (QStringList{"blue.ini", "blue.png", "x.png"}));
  EXPECT_EQ(TestEnv::readFile(skins + "/Blue/x.png"), "second");
  EXPECT_EQ(TestEnv::readFile(skins + "/Blue/blue.png"), "PNG1");
  EXPECT_EQ(selected, QStringList{skins + "/Blue/blue.ini"});
}

TEST_F(Install, ExistingFolderKeepsOtherFilesAndLastIniWins) {
  ASSERT_TRUE(TestEnv::writeFile(skins + "/Blue/keep.txt", "mine"));
  ASSERT_TRUE(TestEnv::writeFile(skins + "/Blue/blue.png", "old"));
  Run(Package("Blue.protractorskin",
              {{"one.ini", "1"}, {"blue.png", "new"}, {"two.INI", "2"}}));
  EXPECT_EQ(TestEnv::readFile(skins + "/Blue/keep.txt"), "mine");
  EXPECT_EQ(TestEnv::readFile(skins + "/Blue/blue.png"), "new");
  // Exactly one entry: the callback runs once for the package with the last ini, not once per ini.
  // The extension is matched in either letter case.
  EXPECT_EQ(selected, QStringList{skins + "/Blue/two.INI"});
}

TEST_F(Install, HostileNamesAreRefusedAndNothingIsWritten) {
  // In the two member cases a harmless a.ini comes first, so an installer that wrote members as it
  // checked them would leave that file behind.
  const std::vector<std::pair<QString, std::vector<Member>>> cases = {
      {"...protractorskin", {{"a.ini", "x"}}},                 // folder ".."
      {"x/..protractorskin", {{"a.ini", "x"}}},                // folder "."
      {".protractorskin", {{"a.ini", "x"}}},                   // empty folder name
      {"Ok.protractorskin", {{"a.ini", "x"}, {"up/..", "x"}}},  // member ".."
      {"Ok.protractorskin", {{"a.ini", "x"}, {"", "x"}}},        // empty member name
  };
  for (const auto &[name, members] : cases) {
    const QString dl = TestEnv::newFolder("hostile");
    const QString path = dl + "/" + name;
    ASSERT_TRUE(TestEnv::writeFile(path, ZipFixture::Make(members)));
    EXPECT_THROW(Run(path), ESkinPackageError) << name.toStdString();
  }
  EXPECT_TRUE(Entries(skins).isEmpty());
  // With ".." as folder name, a.ini would land in root, beside skins; with "." or an empty name it
  // would land in skins itself. Hence both folders are checked.
  EXPECT_TRUE(Entries(root) == QStringList{"skins"});
  EXPECT_TRUE(selected.isEmpty());
}

TEST_F(Install, SymbolicLinksAreNotFollowed) {
  const QString outside = TestEnv::newFolder("outside");
  ASSERT_TRUE(TestEnv::writeFile(outside + "/victim.png", "precious"));
  // The package folder itself is a link to a folder outside.
  ASSERT_EQ(::symlink(outside.toUtf8().constData(), (skins + "/Linked").toUtf8().constData()), 0);
  // A linked package folder is refused outright, whereas a linked file inside a real folder,
  // below, is replaced.
  EXPECT_THROW(Run(Package("Linked.protractorskin", {{"victim.png", "evil"}})), ESkinPackageError);
  EXPECT_EQ(TestEnv::readFile(outside + "/victim.png"), "precious");

  // A file in the package folder is a link to a file outside: replaced, not written through.
  ASSERT_TRUE(QDir().mkpath(skins + "/Real"));
  ASSERT_EQ(::symlink((outside + "/victim.png").toUtf8().constData(),
                      (skins + "/Real/victim.png").toUtf8().constData()), 0);
  Run(Package("Real.protractorskin", {{"victim.png", "skin"}}));
  EXPECT_EQ(TestEnv::readFile(outside + "/victim.png"), "precious");
  // Without this check, unchanged outside content could not tell a replaced link from a skipped
  // member; the next line confirms the new content.
  EXPECT_FALSE(QFileInfo(skins + "/Real/victim.png").isSymLink());
  EXPECT_EQ(TestEnv::readFile(skins + "/Real/victim.png"), "skin");
}

TEST_F(Install, BrokenPackageLeavesNoHalfInstalledSkin) {
  // A bad checksum in the last member: the ini before it must not become the selected skin.
  EXPECT_THROW(Run(Package("Blue.protractorskin",
                           {{"blue.ini", "ini"}, {"blue.png", "png", /*badCrc=*/true}})),
               EZipFileCRCError);
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(skins + "/Blue/blue.ini"));
  // Either result is accepted: an empty Blue folder may remain, but nothing else, such as a
  // staging folder.
  EXPECT_TRUE(Entries(skins).isEmpty() || Entries(skins) == QStringList{"Blue"});

  // Not an archive at all: the message names the package.
  const QString junk = TestEnv::newFolder("junk") + "/Junk.protractorskin";
  ASSERT_TRUE(TestEnv::writeFile(junk, "this is not a zip file"));
  try {
    Run(junk);
    // ADD_FAILURE records the failure without leaving the test, so the check below still runs.
    ADD_FAILURE() << "no error for a file that is no archive";
  } catch (const EZipFileError &e) {
    EXPECT_EQ(e.Message, "The skin package \"" + junk +
                             "\" cannot be installed: The file is not a zip archive.");
  }

  // The skins folder is missing: a clear error, nothing created.
  QDir(skins).removeRecursively();
  // This comes last because the skins folder that SetUp made is gone from here on.
  EXPECT_THROW(Run(Package("Blue.protractorskin", {{"blue.ini", "x"}})), ESkinPackageError);
  EXPECT_FALSE(QFileInfo::exists(skins));
}
