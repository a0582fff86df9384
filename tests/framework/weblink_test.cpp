// Web links: the address built from the registry, what reaches the shell, and the checks on skin
// addresses.
#include <gtest/gtest.h>

#include <functional>

#include "framework/ToolMainBase.h"
#include "framework/mainwindow/ToolMenus.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/WebLink.h"
#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

const QString Base = QStringLiteral("https://links.olvaren.example/link.asp?app=");

// Each test stores values with Product and Reseller, then compares what Opened returns with an
// address spelled out in full. The registry is the only link between the two steps, so a test that
// writes twice under one program works on the values left by its first write.
class WebLink : public ::testing::Test {
 protected:
  // Product writes to the machine hive and Reseller to the user hive, so both have to be emptied,
  // or a reseller address from one test would add an eaurl part in the next.
  void SetUp() override {
    // A clean registry for every test.
    TRegistry hklm(HKEY_LOCAL_MACHINE);
    hklm.DeleteKey(QStringLiteral("\\Software\\Olvaren"));
    TRegistry hkcu(HKEY_CURRENT_USER);
    hkcu.DeleteKey(QStringLiteral("\\Software\\eSellerate"));
  }
  // A null version or aid writes nothing and leaves an older value standing, while an empty string
  // is written as an empty value. The appid is written on every call.
  static void Product(TProgramKind kind, const QString &version, const QString &appid,
                      const QString &aid = QString()) {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on.
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey(kind), true));
    if (!version.isNull()) reg.WriteString(QStringLiteral("Version"), version);
    reg.WriteString(QStringLiteral("appid"), appid);
    if (!aid.isNull()) reg.WriteString(QStringLiteral("aid"), aid);
  }
  static void Reseller(TProgramKind kind, const QString &url) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(ResellerRegistryKey(kind), true));
    reg.WriteString(QStringLiteral("URL"), url);
  }
  // What one OpenWebLink call handed to the shell ("" when nothing).
  static QString Opened(const QString &action, TProgramKind kind = TProgramKind::Protractor) {
    // The recorder must exist before OpenWebLink runs, and it goes away on return, so each call of
    // Opened counts from zero.
    TShellRecorderGuard shell;
    OpenWebLink(action, kind);
    // The checks are EXPECT because ASSERT does not compile in a function that returns a value;
    // hence the separate test for an empty list before calls[0] is read.
    EXPECT_LE(shell->calls.size(), 1u);
    if (shell->calls.empty()) return QString();
    EXPECT_TRUE(shell->calls[0].isUrl);
    return shell->calls[0].target;
  }
  // Fixes the decimal point for the whole test, so that a version such as "4.5" reads the same
  // under any locale of the machine.
  TDecimalSeparatorGuard point{QLatin1Char('.')};
};

// The flag changes only the blank, to "+" or "%20"; a real plus sign becomes %2B and so stays
// distinct from it. Letters, digits, "-", "." and "_" pass unchanged, and other characters are
// encoded byte by byte from their UTF-8 form.
TEST(UrlEncode, BytesAndBlanks) {
  struct Case {
    const char *in;
    bool plus;
    const char *out;
  } cases[] = {
      {"x y/z", false, "x%20y%2Fz"},
      {"x y/z", true, "x+y%2Fz"},
      {"AZaz09-._", false, "AZaz09-._"},
      {"~:?&=#%+", false, "%7E%3A%3F%26%3D%23%25%2B"},
      {"line\r\n\t", false, "line%0D%0A%09"},
      {"\xC3\xA4\xE2\x82\xAC", false, "%C3%A4%E2%82%AC"},  // UTF-8 bytes of a-umlaut and euro
      {"", false, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(UrlEncode(QString::fromUtf8(c.in), c.plus), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(WebLink, AddressPartsInOrder) {
  Product(TProgramKind::Protractor, QStringLiteral("4.0"), QStringLiteral("A1"));
  EXPECT_EQ(Opened(QStringLiteral("getskins")),
            Base + QStringLiteral("A1&ver=4&minorver=0&action=getskins"));
  // No action word: no action part.
  EXPECT_EQ(Opened(QString()), Base + QStringLiteral("A1&ver=4&minorver=0"));

  // aid and the reseller's address follow, the latter percent-encoded with %20 for blanks.
  Product(TProgramKind::Protractor, QStringLiteral("4.0"), QStringLiteral("A1"), QStringLiteral("77"));
  Reseller(TProgramKind::Protractor, QStringLiteral("x y/z-._~"));
  QString built;
  // BuildWebLink shows the text before the shell gets it, which is why "~" is still %7E here and
  // plain in the recorded target below.
  ASSERT_TRUE(BuildWebLink(QStringLiteral("helpCalibrate"), TProgramKind::Protractor, built));
  EXPECT_EQ(built, Base + QStringLiteral("A1&ver=4&minorver=0&action=helpCalibrate&aid=77"
                                         "&eaurl=x%20y%2Fz-._%7E"));
  // The desktop receives the same address (an encoded "~" is the same character to it).
  EXPECT_EQ(Opened(QStringLiteral("helpCalibrate")),
            Base + QStringLiteral("A1&ver=4&minorver=0&action=helpCalibrate&aid=77"
                                  "&eaurl=x%20y%2Fz-._~"));
}

// ver is the whole part, cut towards zero, and minorver is ten times the remainder: 4.25 leaves
// 0.25 and gives 2.5, and -2.5 leaves -0.5 and gives -5. 4.1 and 10.1 must print a plain 1
// although binary floating point cannot hold their fractions exactly.
TEST_F(WebLink, VersionGivesMajorAndMinor) {
  struct Case {
    const char *version, *ver, *minor;
  } cases[] = {{"4.5", "4", "5"},   {"12", "12", "0"},     {"4.1", "4", "1"},
               {"4.25", "4", "2.5"}, {"10.1", "10", "1"}, {"-2.5", "-2", "-5"}};
  for (const Case &c : cases) {
    Product(TProgramKind::Protractor, QString::fromLatin1(c.version), QStringLiteral("A1"));
    EXPECT_EQ(Opened(QString()), Base + QStringLiteral("A1&ver=%1&minorver=%2")
                                            .arg(QLatin1String(c.ver), QLatin1String(c.minor)))
        << c.version;
  }
}

TEST_F(WebLink, NothingOpensWithoutAUsableVersion) {
  // This one recorder spans all the cases, so the two checks at the end prove that none of them
  // showed a message or a box.
  TPromptRecorderGuard prompts;
  EXPECT_EQ(Opened(QString()), QString());  // no product key at all
  // Reading never creates the product key.
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(ProductRegistryKey(TProgramKind::Protractor)));

  // "1e300" and "inf" can be read as floating-point numbers and still open nothing, so parsing
  // alone does not make a version usable.
  for (const char *bad : {"", "four", "4.0x", "1e300", "inf"}) {
    Product(TProgramKind::Protractor, QString::fromLatin1(bad), QStringLiteral("A1"));
    EXPECT_EQ(Opened(QString()), QString()) << bad;
  }
  // The null version does not remove the "inf" left by the last round of the loop; the block below
  // has to delete the value to make it really missing.
  Product(TProgramKind::Protractor, QString(), QStringLiteral("A1"));  // Version missing
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey(TProgramKind::Protractor), false));
    reg.DeleteValue(QStringLiteral("Version"));
  }
  EXPECT_EQ(Opened(QString()), QString());
  // A Version of the wrong registry type.
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey(TProgramKind::Protractor), false));
    // As text, 4 would be a good version, so only the type of the value can be the reason that
    // nothing opens.
    reg.WriteInteger(QStringLiteral("Version"), 4);
  }
  EXPECT_EQ(Opened(QString()), QString());
  EXPECT_TRUE(prompts->messages.isEmpty());
  EXPECT_TRUE(prompts->boxes.empty());
}

TEST_F(WebLink, VersionUsesTheUsersDecimalSeparator) {
  // Takes over from the fixture's decimal point until the test ends; "4.0" then stops being a
  // number and "4,0" becomes one.
  TDecimalSeparatorGuard comma(QLatin1Char(','));
  Product(TProgramKind::Protractor, QStringLiteral("4.0"), QStringLiteral("A1"));
  EXPECT_EQ(Opened(QString()), QString());
  Product(TProgramKind::Protractor, QStringLiteral("4,0"), QStringLiteral("A1"));
  EXPECT_EQ(Opened(QString()), Base + QStringLiteral("A1&ver=4&minorver=0"));
}

TEST_F(WebLink, AnAddressNoProgramCouldOpenIsNamedInAMessage) {
  Product(TProgramKind::Protractor, QStringLiteral("4"), QStringLiteral("A1"));
  SetRunningProgram(TProgramKind::Protractor);  // the magnifier's page is the running program's
  // Each row pairs one way of opening an address with the full message expected when no program
  // starts.
  const struct {
    const char *name;
    std::function<void()> open;
    QString message;
  } rows[] = {
      {"web link", [] { OpenWebLink(QStringLiteral("getskins"), TProgramKind::Protractor); },
       QStringLiteral("No web browser could be started to open ") + Base +
           QStringLiteral("A1&ver=4&minorver=0&action=getskins")},
      {"magnifier download", [] { ToolMenus::OfferMagnifierDownload(); },
       QStringLiteral("No web browser could be started to open ") + Base +
           QStringLiteral("A1&ver=4&minorver=0&action=getmagnifier")},
      {"skin author's mail", [] { OpenAddress(QStringLiteral("mailto:maker@skins.example")); },
       QStringLiteral("No mail program could be started for mailto:maker@skins.example")},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    // Both rounds must reach the shell exactly once; only the failed start may produce a message.
    // The recorders are made anew each round, so nothing carries over from the one before.
    for (const bool starts : {false, true}) {
      TPromptRecorderGuard prompts;
      prompts->answers.push_back(mrYes);  // yes, download the magnifier
      TShellRecorderGuard shell;
      shell->succeed = starts;
      row.open();
      ASSERT_EQ(shell->calls.size(), 1u);
      if (starts)
        EXPECT_TRUE(prompts->messages.isEmpty());
      else
        EXPECT_EQ(prompts->messages, QStringList{row.message});
    }
  }
}

// The characters "&", "=" and "#" inside a stored value must arrive as %26, %3D and %23. Left as
// they are, "A1&action=x#y" would add an action parameter, and the "#" would turn the ver part
// into a fragment.
TEST_F(WebLink, StoredIdentifiersCannotAddParameters) {
  Product(TProgramKind::Protractor, QStringLiteral("4.0"), QStringLiteral("A1&action=x#y"),
          QStringLiteral("a b&action=z#w"));
  EXPECT_EQ(Opened(QString()), Base + QStringLiteral("A1%26action%3Dx%23y&ver=4&minorver=0"
                                                     "&aid=a%20b%26action%3Dz%23w"));
}

TEST_F(WebLink, EachProgramReadsItsOwnKeys) {
  Product(TProgramKind::Compass, QStringLiteral("4.0"), QStringLiteral("C1"));
  Product(TProgramKind::Calipers, QStringLiteral("5.0"), QStringLiteral("K1"));
  Reseller(TProgramKind::Calipers, QStringLiteral("r"));
  // The protractor has no key here, so an empty result shows that it does not fall back on another
  // program's values.
  EXPECT_EQ(Opened(QString(), TProgramKind::Protractor), QString());
  EXPECT_EQ(Opened(QString(), TProgramKind::Compass), Base + QStringLiteral("C1&ver=4&minorver=0"));
  EXPECT_EQ(Opened(QString(), TProgramKind::Calipers),
            Base + QStringLiteral("K1&ver=5&minorver=0&eaurl=r"));

  // Without an action's program, the running program's main window decides.
  struct Main : TToolMainBase {
    void BuildUnitsMenu() override {}
  } main;
  const QString folder = TestEnv::newFolder();
  TCaliperOptions options(folder + QStringLiteral("Compass.ini"), TProgramKind::Compass);
  main.Options = &options;
  frmMain = &main;
  TShellRecorderGuard shell;
  OpenWebLink(QStringLiteral("getskins"));
  // Reset before the ASSERT, which may leave the test early; frmMain would otherwise keep pointing
  // at a local object that is gone.
  frmMain = nullptr;
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_EQ(shell->calls[0].target, Base + QStringLiteral("C1&ver=4&minorver=0&action=getskins"));
}

TEST(SkinAddresses, WebSite) {
  struct Case {
    const char *site, *opened;
  } cases[] = {
      {"http://skins.example/page", "http://skins.example/page"},
      {"HTTPS://Skins.Example/a b", ""},  // a blank is no part of an address
      {"https://skins.example/a%20b?x=1#top", "https://skins.example/a%20b?x=1#top"},
      {"www.skins.example", "http://www.skins.example"},
      {"skins.example", ""},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"javascript:alert(1)", ""},
      {"ftp://skins.example/", ""},
      {"http://user:pw@skins.example/", ""},
      {"http:///nohost", ""},
      {"http://skins.example/\x01", ""},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SkinWebAddress(QString::fromLatin1(c.site)), QString::fromLatin1(c.opened)) << c.site;
}

// Accepts one bare address and puts "mailto:" before it. "?", "&" and line breaks are refused
// because they could add further mail fields, and so are a second "@", an empty side of it, a
// display name and a ready-made "mailto:".
TEST(SkinAddresses, Mail) {
  struct Case {
    const char *contact, *opened;
  } cases[] = {
      {"author@skins.example", "mailto:author@skins.example"},
      {"first.last+skins@mail.example", "mailto:first.last+skins@mail.example"},
      {"a@b.example?attach=/home/u/.ssh/id_rsa", ""},
      {"a@b.example&cc=x@y", ""},
      {"a@b.example\nBcc: x@y", ""},
      {"two@at@signs", ""},
      {"@nobody.example", ""},
      {"nobody@", ""},
      {"mailto:a@b.example", ""},
      {"Some Author <a@b.example>", ""},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SkinMailAddress(QString::fromLatin1(c.contact)), QString::fromLatin1(c.opened))
        << c.contact;
}

}  // namespace
