// The program block's command-line scan (the start-in-tray switch and skin packages) and what it
// writes into the registry.
#include <gtest/gtest.h>

#include <QDir>

#include "framework/model/CaliperOptions.h"
#include "framework/model/SkinPackage.h"
#include "framework/model/WebLink.h"
#include "framework/startup/ToolMainStartup.h"
#include "platform/gui/Application.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"
#include "support/zip_fixture.h"

namespace {
struct Folder {
  QString root = TestEnv::newFolder("prog") + "/";
  Folder() { QDir().mkpath(root + "skins"); }
  QString Package(const QString &name, const std::vector<ZipFixture::Member> &m) const {
    const QString path = TestEnv::newFolder("dl") + "/" + name;
    TestEnv::writeFile(path, ZipFixture::Make(m));
    return path;
  }
};
}  // namespace

TEST(Startup, SwitchAndPackagesInArgumentOrder) {
  Folder f;
  const auto id = ProgramIdentity(TProgramKind::Protractor);
  const QString one = f.Package("One.protractorskin", {{"One/one.ini", "1"}, {"One/one.png", "p"}});
  const QString two = f.Package("Two.PROTRACTORSKIN", {{"two.ini", "2"}});
  auto scan = ScanCommandLine({f.root + "protractor", one, "/M", "m", two}, f.root, id);
  EXPECT_TRUE(scan.StartInTray);
  EXPECT_EQ(scan.Packages, (QStringList{one, two}));
  TCaliperOptions options(f.root + "Protractor.ini", TProgramKind::Protractor);
  EXPECT_EQ(options.skinPath, f.root + "skins/Two/two.ini");  // the later package wins
  EXPECT_FALSE(options.FirstTime);                           // a package ends the first start
  EXPECT_TRUE(QFile::exists(f.root + "skins/One/one.png"));

  scan = ScanCommandLine({f.root + "protractor", "-m", "/mm", "x.protractorskin.zip"}, f.root, id);
  EXPECT_FALSE(scan.StartInTray);
  EXPECT_TRUE(scan.Packages.isEmpty());
}

TEST(Startup, RefusedPackageStopsTheScanWithAClearError) {
  Folder f;
  const QString evil = f.Package("...protractorskin", {{"Protractor.ini", "[Options]\nX=1\n"}});
  try {
    ScanCommandLine({f.root + "protractor", evil}, f.root, ProgramIdentity(TProgramKind::Protractor));
    FAIL() << "no error";
  } catch (const ESkinPackageError &e) {
    EXPECT_TRUE(e.Message.contains("...protractorskin")) << e.Message.toStdString();
  }
  EXPECT_FALSE(QFile::exists(f.root + "Protractor.ini"));
}

// The program block hands a "/m" start to the main window as the application's tag 1 (which its
// start timer reads to go to the notification area) and shows neither the splash nor the window
// first; any other start shows both.
TEST(Startup, ASlashMStartIsHandedToTheWindowAndShowsNothing) {
  const struct {
    const char *arg;
    int tag;
    bool shown, splash;
  } rows[] = {{"Blue", 0, true, true}, {"/M", 1, false, false}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.arg);
    Folder f;
    Application->SetCommandLine({f.root + "protractor", r.arg});
    int tag = -1;
    bool shown = !r.shown, splash = false;
    TStartupHooks hooks;
    hooks.ShowSplash = [&] { splash = true; };
    hooks.CreateMainForm = [&] {
      tag = Application->Tag;
      shown = Application->ShowMainForm;
      Application->Terminate();  // the message loop that follows returns at once
    };
    EXPECT_EQ(RunToolProgram(ProgramIdentity(TProgramKind::Protractor), f.root, hooks), 0);
    EXPECT_EQ(tag, r.tag);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(splash, r.splash);
  }
  Application->Tag = 0;
  Application->ShowMainForm = true;
}

TEST(Startup, InstalPathIsWritten) {
  WriteInstalPath(ProgramIdentity(TProgramKind::Protractor), "/opt/tools/protractor");
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Olvaren\\Kelmora"));
  EXPECT_EQ(reg.ReadString("InstalPath"), "/opt/tools/protractor");
}

TEST(Startup, WebLinkIdentificationIsWrittenOnlyWhereMissing) {
  const auto id = ProgramIdentity(TProgramKind::Protractor);
  // The version is written in one locale and read for a link in another; an earlier start's
  // "1.0" or "1,0" is replaced by the program's own version.
  const struct {
    const char *name;
    QChar writeSeparator, readSeparator;
    const char *before;  // nullptr: no value
  } rows[] = {
      {"point, then point", '.', '.', nullptr},
      {"point, then comma", '.', ',', nullptr},
      {"comma, then point", ',', '.', nullptr},
      {"earlier start's 1,0, read with a point", ',', '.', "1,0"},
      {"earlier start's 1.0, read with a comma", '.', ',', "1.0"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    {
      TRegistry reg(HKEY_LOCAL_MACHINE);
      reg.DeleteKey(id.RegistryKey);
      if (row.before) {
        ASSERT_TRUE(reg.OpenKey(id.RegistryKey, true));
        reg.WriteString("Version", row.before);
      }
    }
    {
      TDecimalSeparatorGuard sep(row.writeSeparator);
      WriteInstalPath(id, "/opt/tools/protractor");
    }
    {
      TRegistry reg(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(reg.OpenKeyReadOnly(id.RegistryKey));
      EXPECT_EQ(reg.ReadString("appid"), "kelmora");
    }
    // The link builder reads them back into an address with the program's own version, the
    // one the automation reports.
    TDecimalSeparatorGuard sep(row.readSeparator);
    TShellRecorderGuard shell;
    OpenWebLink("getskins", TProgramKind::Protractor);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_TRUE(shell->calls[0].isUrl);
    EXPECT_EQ(ProgramVersion(), 4.0f);
    EXPECT_TRUE(shell->calls[0].target.endsWith("/link.asp?app=kelmora&ver=4&minorver=0&action=getskins"))
        << shell->calls[0].target.toStdString();
  }

  // An installation's own values are kept; a later start only renews the path.
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(id.RegistryKey, true));
    reg.WriteString("Version", "4.5");
    reg.WriteString("appid", "A1");
  }
  WriteInstalPath(id, "/usr/lib/tools/protractor");
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(id.RegistryKey));
  EXPECT_EQ(reg.ReadString("Version"), "4.5");
  EXPECT_EQ(reg.ReadString("appid"), "A1");
  EXPECT_EQ(reg.ReadString("InstalPath"), "/usr/lib/tools/protractor");
}
