// The transparency dialog: the track shows the opacity, previews on the tool through the redraw
// flag, Ok saves, Cancel restores, the close box only hides.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <memory>

#include "framework/model/CaliperOptions.h"
#include "framework/dialogs/CustomUnits.h"
#include "framework/ToolMainBase.h"
#include "framework/dialogs/FrameworkDialogs.h"
#include "framework/dialogs/Transparency.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

class Transparency : public ::testing::Test {
 protected:
  void SetUp() override {
    path = TestEnv::newFolder() + QStringLiteral("Protractor.ini");
    options = std::make_unique<TCaliperOptions>(path, TProgramKind::Protractor);
    main.Options = options.get();
    frmMain = &main;
  }
  void TearDown() override {
    CloseTransparencyDialog();
    frmMain = nullptr;
  }
  // One opening as the menu command does it; `user` runs inside the modal loop.
  void Open(const std::function<void(TfrmTransparency *)> &user) {
    QTimer::singleShot(0, [&] {
      TfrmTransparency *dlg = TfrmTransparency::Instance();
      ASSERT_TRUE(dlg && dlg->isVisible());
      user(dlg);
    });
    TfrmTransparency::mnuTransparencyClick();
  }
  QString Saved() {
    TMemIniFile ini(path);
    return ini.ReadString(QStringLiteral("Options"), QStringLiteral("Transparency"),
                          QStringLiteral("<none>"));
  }

  QString path;
  TFakeMain main;
  std::unique_ptr<TCaliperOptions> options;
};

TEST_F(Transparency, PreviewOkAndCancel) {
  options->Transparency = 0;
  Open([&](TfrmTransparency *dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Change Transparency"));
    EXPECT_EQ(dlg->trkTransparency->value(), 100);
    EXPECT_EQ(dlg->lblTrans->text(), QStringLiteral("100"));
    main.NeedsRender = false;
    // The user moves the track: the tool previews at once, nothing is saved yet.
    dlg->trkTransparency->setFocus();
    for (int i = 0; i < 20; ++i) QTest::keyClick(dlg->trkTransparency, Qt::Key_PageDown);
    EXPECT_EQ(dlg->trkTransparency->value(), 60);
    EXPECT_EQ(dlg->lblTrans->text(), QStringLiteral("60"));
    EXPECT_EQ(options->Transparency, 40);
    EXPECT_TRUE(main.NeedsRender);
    EXPECT_EQ(Saved(), QStringLiteral("<none>"));
    Snapshot(dlg, "transparency");
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
  });
  EXPECT_EQ(options->Transparency, 40);
  EXPECT_EQ(Saved(), QStringLiteral("40"));
  ASSERT_TRUE(TfrmTransparency::Instance());
  EXPECT_FALSE(TfrmTransparency::Instance()->isVisible());

  // The same instance opens again; Cancel brings back the value of this opening (the one the
  // first Ok saved) and the picture follows.
  QPointer<TfrmTransparency> first = TfrmTransparency::Instance();
  Open([&](TfrmTransparency *dlg) {
    EXPECT_EQ(dlg, first.data());
    EXPECT_EQ(dlg->trkTransparency->value(), 60);
    dlg->trkTransparency->setValue(20);
    EXPECT_EQ(options->Transparency, 80);
    main.NeedsRender = false;
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  EXPECT_EQ(options->Transparency, 40);
  EXPECT_TRUE(main.NeedsRender);
  EXPECT_EQ(Saved(), QStringLiteral("40"));
  Open([&](TfrmTransparency *dlg) {
    EXPECT_EQ(dlg->trkTransparency->value(), 60);
    dlg->cmdCancelClick();
  });
}

TEST_F(Transparency, TheTrackKeepsTheToolVisible) {
  // 95 % transparent from the file: the track opens at its minimum 10 and the option follows,
  // at every opening (also when the hidden track already stands there).
  for (int round = 0; round < 2; ++round) {
    options->Transparency = 95;
    Open([&](TfrmTransparency *dlg) {
      EXPECT_EQ(dlg->trkTransparency->value(), 10);
      EXPECT_EQ(dlg->lblTrans->text(), QStringLiteral("10"));
      EXPECT_EQ(options->Transparency, 90) << round;
      dlg->trkTransparency->setValue(0);
      EXPECT_EQ(dlg->trkTransparency->value(), 10);
      dlg->cmdCancelClick();
    });
    EXPECT_EQ(options->Transparency, 95);
  }
  // A negative value opens the track at 100.
  options->Transparency = -30;
  Open([&](TfrmTransparency *dlg) {
    EXPECT_EQ(dlg->trkTransparency->value(), 100);
    EXPECT_EQ(options->Transparency, 0);
    dlg->cmdOkClick();
  });
  EXPECT_EQ(Saved(), QStringLiteral("0"));
}

TEST_F(Transparency, CloseBoxKeepsThePreviewWithoutSaving) {
  options->Transparency = 50;
  Open([&](TfrmTransparency *dlg) {
    dlg->trkTransparency->setValue(70);
    dlg->close();
  });
  EXPECT_EQ(options->Transparency, 30);
  EXPECT_EQ(Saved(), QStringLiteral("<none>"));
  EXPECT_FALSE(TfrmTransparency::Instance()->isVisible());
}

TEST_F(Transparency, OpeningWhileVisibleOnlyRaisesIt) {
  options->Transparency = 20;
  bool nestedReturned = false;
  Open([&](TfrmTransparency *dlg) {
    dlg->trkTransparency->setValue(30);
    TfrmTransparency::mnuTransparencyClick();  // returns at once, the preview stays
    nestedReturned = true;
    EXPECT_EQ(dlg->trkTransparency->value(), 30);
    EXPECT_EQ(TfrmTransparency::SavedTransparency, 20);
    CloseFrameworkDialogs();  // the main window closing: as Cancel
  });
  EXPECT_TRUE(nestedReturned);
  EXPECT_EQ(options->Transparency, 20);
}

}  // namespace
