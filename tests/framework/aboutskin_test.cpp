// About This Skin: the current skin's data, and what its two links may hand to the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "framework/dialogs/AboutThisSkin.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/dialogs/CustomUnits.h"
#include "framework/model/SkinList.h"
#include "framework/ToolMainBase.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Prompts.h"
#include "platform/os/Shell.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

// Encodes the image in memory, so the fixture can write the same real, decodable picture into both
// skin folders without shipping a file.
QByteArray Png() {
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(qRgba(1, 2, 3, 255));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Each test calls Program() to write the skins to disk and load them, then opens the dialog, which
// finds them through the global frmMain. Program() may be called again in one test, as the link
// cases do, once the previous dialog is closed.
class AboutSkin : public ::testing::Test {
 protected:
  // A program folder whose default skin has `general` as its [General] section, and one more skin.
  void Program(const QString &general) {
    dir = TestEnv::newFolder(QStringLiteral("prog"));
    QDir().mkpath(dir + "/default");
    // `general` goes in front of [Horizontal], so an empty string gives an ini file with no
    // [General] section at all.
    TestEnv::writeFile(dir + "/default/default.ini",
                       (general + "\n[Horizontal]\nImage=a.png\n").toUtf8());
    TestEnv::writeFile(dir + "/default/a.png", Png());
    QDir().mkpath(dir + "/skins/other");
    TestEnv::writeFile(dir + "/skins/other/o.ini",
                       "[General]\nName=Other\nAuthor=Someone Else\nVersion=7\n"
                       "[Horizontal]\nImage=a.png\n");
    TestEnv::writeFile(dir + "/skins/other/a.png", Png());
    // The assignment frees the list of an earlier call. main holds just a raw pointer, so it must
    // be set again right after.
    skins = std::make_unique<TSkinList>(dir + "/skins", dir + "/default/default.ini", QString(), TProgramKind::Protractor);
    main.Skins = skins.get();
    frmMain = &main;
  }
  // The dialog has no parent and is not owned by the fixture. dlg is a QPointer and turns null
  // when the dialog is deleted, which is why TearDown can test it.
  TfrmAboutThisSkin *Show() {
    dlg = new TfrmAboutThisSkin();
    dlg->show();
    return dlg;
  }
  void TearDown() override {
    CloseAboutThisSkin();
    if (dlg) dlg->close();
    // Deletions requested with deleteLater wait for an event loop, and none runs here. Delivering
    // them now destroys the dialog while main and skins still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The global points into this fixture, so it must not outlive it.
    frmMain = nullptr;
    RestoreScreenCursor();
  }

  TPromptRecorderGuard prompts;
  TFakeMain main;
  QString dir;
  std::unique_ptr<TSkinList> skins;
  QPointer<TfrmAboutThisSkin> dlg;
};

TEST_F(AboutSkin, ShowsTheCurrentSkin) {
  // Every field has a different value, so a label filled from the wrong field fails the test.
  Program(QStringLiteral("[General]\nName=Brass\nAuthor=A. Maker\nDescription=Polished\n"
                         "Contact=maker@skins.example\n"
                         "Site=https://skins.example/brass\nVersion=3"));
  Show();
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("About This Skin"));
  EXPECT_EQ(dlg->size(), QSize(384, 216));
  EXPECT_EQ(dlg->lblName->text(), QStringLiteral("Brass"));
  EXPECT_EQ(dlg->lblAuthor->text(), QStringLiteral("A. Maker"));
  EXPECT_EQ(dlg->lblDescription->text(), QStringLiteral("Polished"));
  EXPECT_EQ(dlg->lblContact->text(), skins->Current->Contact);
  EXPECT_EQ(dlg->lblWebSite->text(), skins->Current->Site);
  EXPECT_EQ(dlg->lblVersion->text(), QStringLiteral("3"));
  const QStringList captions{"Name:", "Author:", "Description:", "Contact:", "Website:", "Version:"};
  const QLabel *labels[] = {dlg->Label1, dlg->Label2, dlg->Label3, dlg->Label4, dlg->Label5, dlg->Label6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(labels[i]->text(), captions[i]);
  // Skin texts are plain text, never markup.
  EXPECT_EQ(dlg->lblName->textFormat(), Qt::PlainText);
  Snapshot(dlg, "aboutskin");
  dlg->close();

  // After choosing another skin the dialog shows that skin.
  skins->Select(1);
  Show();
  EXPECT_EQ(dlg->lblName->text(), QStringLiteral("Other"));
  EXPECT_EQ(dlg->lblVersion->text(), QStringLiteral("7"));
}

TEST_F(AboutSkin, WithoutGeneralDataShowsTheDefaults) {
  Program(QString());
  Show();
  EXPECT_EQ(dlg->lblName->text(), QStringLiteral("unnamed"));
  EXPECT_EQ(dlg->lblAuthor->text(), QStringLiteral("unknown"));
  EXPECT_EQ(dlg->lblDescription->text(), QString());
  EXPECT_EQ(dlg->lblContact->text(), QString());
  EXPECT_EQ(dlg->lblVersion->text(), QStringLiteral("1"));
  // An empty contact opens nothing.
  TShellRecorderGuard shell;
  QTest::mousePress(dlg->lblContact, Qt::LeftButton);
  EXPECT_TRUE(shell->calls.empty());

  // No skin at all: the labels keep "---".
  main.Skins = nullptr;
  // A new dialog is needed, because the open one took its texts while the list was still set.
  dlg->close();
  Show();
  EXPECT_EQ(dlg->lblName->text(), QStringLiteral("---"));
}

TEST_F(AboutSkin, LinksOpenOnlyTheSkinsOwnAddresses) {
  struct Case {
    const char *contact, *site;
    const char *mail, *web;  // what reaches the desktop ("" nothing)
  } cases[] = {
      {"maker@skins.example", "http://skins.example/x", "mailto:maker@skins.example",
       "http://skins.example/x"},
      {"maker@skins.example?attach=/etc/passwd", "/usr/bin/xterm", "", ""},
      {"a@b.example&body=x", "file:///home/user/run.desktop", "", ""},
      {"nobody", "www.skins.example", "", "http://www.skins.example"},
  };
  for (const Case &c : cases) {
    Program(QStringLiteral("[General]\nName=S\nContact=%1\nSite=%2")
                .arg(QLatin1String(c.contact), QLatin1String(c.site)));
    Show();
    // Made anew in each round, so calls from one row cannot count for the next.
    TShellRecorderGuard shell;
    // Any mouse button opens the link; the dialog stays open.
    QTest::mousePress(dlg->lblContact, Qt::RightButton);
    EXPECT_EQ(Screen().Cursor(), 4);
    QTest::mousePress(dlg->lblWebSite, Qt::LeftButton);
    std::vector<QString> opened;
    for (const auto &call : shell->calls) {
      EXPECT_TRUE(call.isUrl);
      opened.push_back(call.target);
    }
    std::vector<QString> expected;
    if (*c.mail) expected.push_back(QString::fromLatin1(c.mail));
    if (*c.web) expected.push_back(QString::fromLatin1(c.web));
    EXPECT_EQ(opened, expected) << c.contact << " / " << c.site;
    EXPECT_TRUE(dlg->isVisible());
    dlg->close();
    // Deletes this round's dialog before the next Program() replaces the skin list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(AboutSkin, OkClosesAndFreesTheDialog) {
  Program(QStringLiteral("[General]\nName=S"));
  int result = -1;
  // The call below blocks until the dialog closes, so the input is queued beforehand and runs
  // inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(frmAboutThisSkin);
    QTest::mouseMove(frmAboutThisSkin->cmdOk);
    EXPECT_EQ(Screen().Cursor(), 3);
    QTest::mouseMove(frmAboutThisSkin->lblName);
    EXPECT_EQ(Screen().Cursor(), crArrow);
    QTest::keyClick(frmAboutThisSkin, Qt::Key_Return);  // Ok is the default button
  });
  result = TfrmAboutThisSkin::mnuAboutThisSkinClick();
  EXPECT_EQ(result, QDialog::Accepted);
  // The closed dialog is deleted only when this event is delivered; the null check below depends
  // on it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmAboutThisSkin.isNull());
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

}  // namespace
