// Where the dialogs and questions go: above the main form (its transient windows) and in the
// middle of the primary monitor, which the platform need not list first. (What the window
// manager does with the transient windows and the task-bar states is checked on real desktops:
// tests/e2e/window_manager.sh and question_above.sh.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WindowManager.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"

namespace {

class DialogPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The primary (1600 x 1200, its work area without a 40 px panel at the top) right of a
    // monitor that the platform lists first: the middle of its work area is (2080, 620).
    TMonitor left = TFakeMonitors::Make(0, 0, 1280, 1024);
    TMonitor primary = TFakeMonitors::Make(1280, 0, 1600, 1200, true);
    primary.WorkareaRect = QRect(1280, 40, 1600, 1160);
    monitors->SetMonitors({left, primary});
    main.SetBounds(0, 0, 2880, 1200);
    main.Widget()->winId();
    Application->SetMainForm(&main);
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    SetPromptWindowHook({});
  }
  QWindow *MainWindow() { return main.Widget()->windowHandle(); }
  // The middle of a window as shown: its frame (here the platform's own few pixels) comes
  // around it from the point it was moved to.
  static bool InPrimarysMiddle(const QWidget &w) {
    const QPoint d = w.geometry().center() + QPoint(1, 1) - QPoint(2080, 620);
    return std::abs(d.x()) <= 4 && std::abs(d.y()) <= 4;
  }

  TFakeMonitorsGuard monitors;
  TForm main;
};

TEST_F(DialogPlacement, AParentlessDialogStandsAboveTheMainFormInThePrimarysMiddle) {
  QDialog dialog;
  dialog.resize(400, 300);
  WindowManager::StandAboveMainForm(&dialog);
  WindowManager::CenterOnPrimaryMonitor(&dialog);
  EXPECT_EQ(dialog.pos(), QPoint(1280 + 600, 40 + 430));
  dialog.show();
  ASSERT_NE(dialog.windowHandle(), nullptr);
  EXPECT_EQ(dialog.windowHandle()->transientParent(), MainWindow());
  EXPECT_TRUE(InPrimarysMiddle(dialog)) << dialog.geometry().x() << "," << dialog.geometry().y();
  // One that is on screen already (the splash, shown before the main form) gets it at once.
  QDialog early;
  early.show();
  EXPECT_EQ(early.windowHandle()->transientParent(), nullptr);
  WindowManager::StandAboveMainForm(&early);
  EXPECT_EQ(early.windowHandle()->transientParent(), MainWindow());
}

TEST_F(DialogPlacement, ADialogWithAParentAndTheMainFormItselfAreLeftAlone) {
  QDialog owner;
  owner.show();
  QDialog child(&owner);
  WindowManager::StandAboveMainForm(&child);
  child.show();
  EXPECT_EQ(child.windowHandle()->transientParent(), owner.windowHandle());
  WindowManager::StandAboveMainForm(main.Widget());
  main.Show();
  EXPECT_EQ(MainWindow()->transientParent(), nullptr);
  main.Hide();
}

TEST_F(DialogPlacement, QuestionsStandAboveTheMainFormInThePrimarysMiddle) {
  SetPromptWindowHook([](QWidget *box) { WindowManager::StandAboveMainForm(box); });
  QWindow *parent = nullptr;
  bool centred = false, onTop = false;
  // Looked at while the question is up, then answered.
  QTimer::singleShot(0, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
        parent = box->windowHandle()->transientParent();
        centred = InPrimarysMiddle(*box);
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
      }
    Prompts().EndMessageBox(mrYes);
  });
  EXPECT_EQ(Prompts().MessageBox("Quit?", "Question", TMsgButtons::YesNo, TMsgIcon::Question, mrNo),
            mrYes);
  EXPECT_EQ(parent, MainWindow());
  EXPECT_TRUE(onTop);
  EXPECT_TRUE(centred);
}

}  // namespace
