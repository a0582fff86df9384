// The help window: the two local pages behind the tabs, what the page view may load and follow,
// and the windows' lifetime.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <memory>

#include "framework/model/CaliperOptions.h"
#include "framework/ToolMainBase.h"
#include "framework/dialogs/HelpWindow.h"
#include "platform/os/Shell.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

// Encodes a small one-colour picture in memory. The same bytes serve as the allowed picture and
// the one outside the help folder, so a refusal can only come from where the file lies, not from
// its content.
QByteArray Png() {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(qRgba(200, 10, 10, 255));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Builds a throwaway program folder with two help pages, a picture beside them, and a second
// picture outside help. Tests either pass the folder to TAboutBox directly or reach it through
// frmMain, as ShowHelp takes no arguments.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters, as paths are made by plain concatenation such as folder +
    // "help/help.html".
    folder = TestEnv::newFolder(QStringLiteral("prog")) + QLatin1Char('/');
    TestEnv::writeFile(folder + "help/quickStart.html",
                       "<html><head><meta charset=\"utf-8\"></head><body><h1>Quick start</h1>"
                       "<img src=\"img/pic.png\"><a href=\"help.html#keys\">all</a></body></html>");
    TestEnv::writeFile(folder + "help/help.html",
                       "<html><body><h1>Full instructions</h1><a name=\"keys\">Keys</a></body></html>");
    TestEnv::writeFile(folder + "help/img/pic.png", Png());
    TestEnv::writeFile(folder + "secret.png", Png());
    // The link's own path is inside help but its target is not, so a check of the path text alone
    // would let it through.
    QFile::link(folder + "secret.png", folder + "help/img/link.png");
    // TFakeMain returns this folder as the program folder only when it is not empty; otherwise it
    // falls back to the base's.
    main.folder = folder;
    frmMain = &main;
  }
  // Closing only requests deletion, so the deferred deletes are run here, before frmMain is
  // cleared. Windows left open would also upset the exact OpenCount checks of a later test.
  void TearDown() override {
    CloseHelpWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMain = nullptr;
  }
  // Clicks the middle of the tab, so the page changes through the tab bar's own mouse handling and
  // not through a direct call.
  void ClickTab(TAboutBox *box, int tab) {
    QTest::mouseClick(box->TabSet1, Qt::LeftButton, {}, box->TabSet1->tabRect(tab).center());
  }

  QString folder;
  TFakeMain main;
};

TEST_F(Help, TabsShowTheTwoPages) {
  // This box lives on the stack and goes with the test; the windows that free themselves come from
  // ShowHelp.
  TAboutBox box(folder, TProgramKind::Compass);
  box.show();
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Tuvenna Help"));
  EXPECT_EQ(box.size(), QSize(576, 446));
  EXPECT_EQ(box.HelpView1->size(), QSize(561, 394));
  EXPECT_EQ(box.TabSet1->tabText(0), QStringLiteral("   Quick Start   "));
  EXPECT_EQ(box.TabSet1->tabText(1), QStringLiteral("   Full Instructions   "));
  EXPECT_EQ(box.TabSet1->currentIndex(), 0);
  EXPECT_EQ(box.HelpView1->CurrentPage(), folder + "help/quickStart.html");
  EXPECT_TRUE(box.HelpView1->toPlainText().contains(QStringLiteral("Quick start")));

  ClickTab(&box, 1);
  EXPECT_EQ(box.HelpView1->CurrentPage(), folder + "help/help.html");
  EXPECT_TRUE(box.HelpView1->toPlainText().contains(QStringLiteral("Full instructions")));
  ClickTab(&box, 1);  // the tab already chosen: nothing happens
  EXPECT_EQ(box.HelpView1->CurrentPage(), folder + "help/help.html");
  ClickTab(&box, 0);
  EXPECT_EQ(box.HelpView1->CurrentPage(), folder + "help/quickStart.html");

  // CaptionFor is static, so the other programs' captions can be checked without opening a window.
  EXPECT_EQ(TAboutBox::CaptionFor(TProgramKind::Protractor), QStringLiteral("Kelmora Help"));
  EXPECT_EQ(TAboutBox::CaptionFor(TProgramKind::Calipers), QStringLiteral("Rombeck Help"));
}

TEST_F(Help, LoadsOnlyFilesOfTheHelpFolder) {
  TAboutBox box(folder, TProgramKind::Protractor);
  THelpBrowser *view = box.HelpView1;
  const int image = QTextDocument::ImageResource;
  // Relative names resolve against the page shown, quickStart.html in help: "img/pic.png" is
  // help/img/pic.png, while "../secret.png" climbs to the program folder.
  EXPECT_TRUE(view->loadResource(image, QUrl(QStringLiteral("img/pic.png"))).isValid());
  EXPECT_FALSE(view->loadResource(image, QUrl(QStringLiteral("../secret.png"))).isValid());
  EXPECT_FALSE(view->loadResource(image, QUrl::fromLocalFile(folder + "secret.png")).isValid());
  EXPECT_FALSE(view->loadResource(image, QUrl(QStringLiteral("img/link.png"))).isValid());
  EXPECT_FALSE(view->loadResource(image, QUrl(QStringLiteral("https://skins.example/p.png"))).isValid());
  // Lies inside the help folder but does not exist, so it fails for lack of a file and not for its
  // place.
  EXPECT_FALSE(view->loadResource(image, QUrl(QStringLiteral("img/missing.png"))).isValid());

  // Links: another help page opens in the window, web and mail addresses go to the desktop,
  // anything else is ignored.
  TShellRecorderGuard shell;
  view->FollowLink(QUrl(QStringLiteral("help.html#keys")));
  // The page is reported without the "#keys" part of the link.
  EXPECT_EQ(view->CurrentPage(), folder + "help/help.html");
  view->FollowLink(QUrl(QStringLiteral("https://links.example/page")));
  view->FollowLink(QUrl(QStringLiteral("mailto:help@olvaren.example")));
  view->FollowLink(QUrl::fromLocalFile(folder + "secret.png"));
  view->FollowLink(QUrl(QStringLiteral("javascript:alert(1)")));
  view->FollowLink(QUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_EQ(view->CurrentPage(), folder + "help/help.html");
  // Of the five addresses followed since the help page opened, only the https and mailto ones
  // reach the desktop; the two file addresses and the script leave no call.
  ASSERT_EQ(shell->calls.size(), 2u);
  EXPECT_EQ(shell->calls[0].target, QStringLiteral("https://links.example/page"));
  EXPECT_EQ(shell->calls[1].target, QStringLiteral("mailto:help@olvaren.example"));
}

TEST_F(Help, AMissingPageSaysSo) {
  // The box opens on the quick start page, so the missing file is noticed only when its tab is
  // clicked.
  QFile::remove(folder + "help/help.html");
  TAboutBox box(folder, TProgramKind::Protractor);
  box.show();
  ClickTab(&box, 1);
  EXPECT_EQ(box.HelpView1->toPlainText(),
            QStringLiteral("Help page not found: ") + folder + "help/help.html");
}

TEST_F(Help, TheShippedPagesOfTheBuiltProgramFolderLoad) {
  const QString built = QStringLiteral(OLV_BINARY_DIR "/protractor/");
  if (!QFile::exists(built + "help/quickStart.html")) GTEST_SKIP() << "program folder not built";
  TAboutBox box(built, TProgramKind::Protractor);
  box.show();
  EXPECT_FALSE(box.HelpView1->toPlainText().startsWith(QStringLiteral("Help page not found")));
  // Both checks are needed: the message for a missing page is text too and may be long, while a
  // blank page would pass the first check.
  EXPECT_GT(box.HelpView1->toPlainText().size(), 100);
  Snapshot(&box, "help");
  ClickTab(&box, 1);
  EXPECT_FALSE(box.HelpView1->toPlainText().startsWith(QStringLiteral("Help page not found")));
}

TEST_F(Help, EveryCommandOpensANewWindowThatFreesItself) {
  // The QPointers turn null on deletion, which is how the test sees that a window freed itself.
  QPointer<TAboutBox> first = TAboutBox::ShowHelp();
  QPointer<TAboutBox> second = TAboutBox::ShowHelp();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.data(), second.data());
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(TAboutBox::OpenCount(), 2);
  EXPECT_EQ(first->HelpView1->CurrentPage(), folder + "help/quickStart.html");
  EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(first->isModal());

  QTest::keyClick(first, Qt::Key_Escape);
  QTest::keyClick(second, Qt::Key_Return);
  // Closing by key only schedules the deletion; it takes effect when the deferred events are run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  QPointer<TAboutBox> third = TAboutBox::ShowHelp();
  QTest::mouseClick(third->OKButton, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(third.isNull());
  EXPECT_EQ(TAboutBox::OpenCount(), 0);

  // A client asking again and again does not fill the desktop with windows.
  for (int i = 0; i < TAboutBox::MaxHelpWindows + 5; ++i) TAboutBox::ShowHelp();
  // The loop asks five times more than the limit, and those extra calls add no window.
  EXPECT_EQ(TAboutBox::OpenCount(), TAboutBox::MaxHelpWindows);
  CloseHelpWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TAboutBox::OpenCount(), 0);
}

}  // namespace
