// The custom-units dialog, driven as a user would: clicks and typing into the grid, the buttons,
// the unit-format dialog, and what reaches the units table and its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "framework/dialogs/CustomUnits.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/dialogs/FrameworkDialogs.h"
#include "framework/ProgramIdentity.h"
#include "framework/dialogs/FractionUnits.h"
#include "framework/model/Measurements.h"
#include "framework/ToolMainBase.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

// Two predefined units and one custom unit.
const char *AnglesIni =
    "[Options]\nUnitsCount=3\nUnitsLockedCount=2\nSelectedUnit=0\n"
    "[Units1]\nName=Degrees\nPixelNum=1\nUnitNum=1\nDecimalNum=1\n"
    "[Units2]\nName=Gradians\nPixelNum=9\nUnitNum=10\nDecimalNum=3\n"
    "[Units3]\nName=Custom 1\nPixelNum=2\nUnitNum=3\nDecimalNum=2\nDenominator=16\n";
const char *DistancesIni =
    "[Options]\nUnitsCount=3\nUnitsLockedCount=2\nSelectedUnit=1\n"
    "[Units1]\nName=Pixels\nPixelNum=1\nUnitNum=1\nDecimalNum=0\n"
    "[Units2]\nName=Inches\nPixelNum=96\nUnitNum=1\nDecimalNum=2\n"
    "[Units3]\nName=Custom 1\nPixelNum=2\nUnitNum=3\nDecimalNum=1\n";

class CustomUnits : public ::testing::Test {
 protected:
  void Open(TUnitsKind kind, const char *ini = nullptr) {
    folder = TestEnv::newFolder();
    const char *text = ini ? ini : (kind == TUnitsKind::Angles ? AnglesIni : DistancesIni);
    ASSERT_TRUE(TestEnv::writeFile(folder + TMeasurements::FileName(kind), text));
    units = std::make_unique<TMeasurements>(folder, kind);
    main.Units = units.get();
    frmMain = &main;
    // A fresh program run: the last clicked cell starts at column 0, row 0.
    TfrmCustomUnits::LastClickCol = 0;
    TfrmCustomUnits::LastClickRow = 0;
    dlg = new TfrmCustomUnits();
    dlg->show();
    QApplication::setActiveWindow(dlg);
    grid = dlg->gridUnits;
  }
  void TearDown() override {
    if (dlg) dlg->cmdCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMain = nullptr;
    RestoreScreenCursor();
  }
  QPoint CellCenter(int col, int row) const {
    return grid->visualRect(grid->model()->index(row - 1, col)).center();
  }
  void Click(int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
  }
  // The open cell editor, or nullptr (closed editors wait for deferred deletion).
  QLineEdit *Editor() const {
    for (QLineEdit *e : grid->findChildren<QLineEdit *>(QStringLiteral("gridUnitsEditor")))
      if (e->isVisible()) return e;
    return nullptr;
  }
  // Types into the grid: the first key starts editing, the rest go to the cell editor.
  void Type(const QString &text) {
    for (QChar c : text) {
      QWidget *target = Editor();
      QTest::keyClick(target ? target : grid, c.toLatin1());
    }
  }
  void EndEdit() {
    if (QLineEdit *ed = Editor()) QTest::keyClick(ed, Qt::Key_Return);
  }
  QString IniValue(const QString &section, const QString &key) {
    TMemIniFile ini(folder + TMeasurements::FileName(units->Kind()));
    return ini.ReadString(section, key, QStringLiteral("<none>"));
  }

  TDecimalSeparatorGuard point{QLatin1Char('.')};
  TPromptRecorderGuard prompts;
  TFakeMain main;
  QString folder;
  std::unique_ptr<TMeasurements> units;
  QPointer<TfrmCustomUnits> dlg;
  QTableWidget *grid = nullptr;
};

TEST(CustomUnitsCells, TextIsCentredOnTheCellsRightEdgeHalvedTowardZero) {
  const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 8));
  // The right edge is left + width (the cell's first pixel outside), and the half is truncated
  // toward zero. An empty text shows the cell's own centre.
  const struct {
    int left, width, x;
  } rows[] = {{0, 10, 5}, {10, 21, 20}, {-11, 10, -6}, {-11, 11, -5}, {3, 0, 3}};
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << "left " << row.left << " width " << row.width);
    EXPECT_EQ(TfrmCustomUnits::CenteredTextX(QRect(row.left, 0, row.width, 10), fm, QString()), row.x);
  }
  // A text leaves the same room on both sides.
  const QString text = QStringLiteral("Custom 1");
  const int w = fm.horizontalAdvance(text);
  EXPECT_EQ(TfrmCustomUnits::CenteredTextX(QRect(7, 0, w + 10, 10), fm, text), 12);
  EXPECT_EQ(TfrmCustomUnits::CenteredTextY(QRect(0, 7, 10, fm.height() + 10), fm, text), 12);
}

TEST_F(CustomUnits, ShowsEveryUnitAndLocksThePredefinedOnes) {
  Open(TUnitsKind::Angles);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Configure Custom Units"));
  EXPECT_EQ(dlg->size(), QSize(513, 359));
  EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_EQ(dlg->RowCount(), 4);
  const QStringList headers{"Unit Name", "Degrees", "Length in Units", "Unit Format"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(dlg->Cell(c, 0), headers[c]);
  EXPECT_EQ(dlg->Cell(0, 2), QStringLiteral("Gradians"));
  EXPECT_EQ(dlg->Cell(1, 2), QStringLiteral("9"));
  EXPECT_EQ(dlg->Cell(2, 2), QStringLiteral("10"));
  EXPECT_EQ(dlg->Cell(3, 2), QStringLiteral("3dp, dec, 0pad, +"));
  EXPECT_EQ(dlg->Cell(3, 3), QStringLiteral("2dp, 1/16, 0pad, +"));
  // Opening on row 1, on its first cell that can be edited.
  EXPECT_EQ(dlg->Row(), 1);
  EXPECT_EQ(dlg->Col(), 3);
  Snapshot(dlg, "customunits-angles");

  // Locked name and calibration cells are grey and cannot be made current by mouse or keys.
  for (int row = 1; row <= 2; ++row)
    for (int col = 0; col < 3; ++col) {
      const QTableWidgetItem *item = grid->item(row - 1, col);
      EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
      EXPECT_EQ(item->foreground().color(), QColor(128, 128, 128));
    }
  Click(0, 1);
  EXPECT_EQ(dlg->Row(), 1);
  EXPECT_EQ(dlg->Col(), 3);
  QTest::keyClick(grid, Qt::Key_Left);
  QTest::keyClick(grid, Qt::Key_Home);
  EXPECT_EQ(dlg->Col(), 3);
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(dlg->Row(), 3);
  QTest::keyClick(grid, Qt::Key_Home);
  EXPECT_EQ(dlg->Col(), 0);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(dlg->Row(), 3);  // the name cell above is locked
  // The format cell of a locked row can be current (and edited).
  Click(3, 2);
  EXPECT_EQ(dlg->Row(), 2);
  EXPECT_EQ(dlg->Col(), 3);
}

TEST_F(CustomUnits, DistanceToolsShowDecimalPlaces) {
  Open(TUnitsKind::Distances);
  const QStringList headers{"Unit Name", "Number of Pixels", "Length in Units", "Decimal Places"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(dlg->Cell(c, 0), headers[c]);
  EXPECT_EQ(dlg->Cell(3, 2), QStringLiteral("2"));
  EXPECT_EQ(dlg->Cell(1, 2), QStringLiteral("96"));
  Snapshot(dlg, "customunits-distances");
}

TEST_F(CustomUnits, TypingIsCheckedAtEveryKey) {
  Open(TUnitsKind::Distances);
  // A calibration cell takes numbers only: a letter beeps and leaves the text as it was.
  Click(1, 3);
  Type(QStringLiteral("1x.5"));
  EXPECT_EQ(prompts->beeps, 1);
  EXPECT_EQ(dlg->Cell(1, 3), QStringLiteral("1.5"));  // the cell follows the editor at once
  EndEdit();
  // Decimal places: whole numbers, above 4 shown as 4 (no beep).
  Click(3, 3);
  Type(QStringLiteral("7"));
  EXPECT_EQ(dlg->Cell(3, 3), QStringLiteral("4"));
  Type(QStringLiteral("a"));
  EXPECT_EQ(prompts->beeps, 2);
  EXPECT_EQ(dlg->Cell(3, 3), QStringLiteral("4"));
  EndEdit();
  // Names are free text.
  Click(0, 3);
  Type(QStringLiteral("Span 2"));
  EndEdit();
  EXPECT_EQ(dlg->Cell(0, 3), QStringLiteral("Span 2"));
  EXPECT_EQ(prompts->beeps, 2);

  dlg->cmdOk->click();
  EXPECT_EQ(units->GetUnitName(2), QStringLiteral("Span 2"));
  EXPECT_EQ(units->GetPixelNum(2), 1.5L);
  EXPECT_EQ(units->GetDecimals(2), 4);
  EXPECT_EQ(IniValue(QStringLiteral("Units3"), QStringLiteral("PixelNum")), QStringLiteral("1.5"));
  EXPECT_EQ(main.menuBuilds, 1);
}

TEST_F(CustomUnits, AddAndRemoveUnits) {
  Open(TUnitsKind::Angles);
  EXPECT_FALSE(dlg->cmdRemoveUnit->isEnabled());  // row 1
  Click(0, 3);
  EXPECT_FALSE(dlg->cmdRemoveUnit->isEnabled());  // the first custom row stays
  QTest::mouseClick(dlg->cmdAddUnit, Qt::LeftButton);
  ASSERT_EQ(dlg->RowCount(), 5);
  EXPECT_EQ(dlg->Row(), 4);
  EXPECT_EQ(dlg->Cell(0, 4), QStringLiteral("Custom 2"));
  EXPECT_EQ(dlg->Cell(1, 4), QStringLiteral("1"));
  EXPECT_EQ(dlg->Cell(2, 4), QStringLiteral("1"));
  EXPECT_EQ(dlg->Cell(3, 4), QStringLiteral("2dp, dec, 0pad, +"));
  EXPECT_TRUE(dlg->cmdRemoveUnit->isEnabled());

  // The next number follows the highest "Custom <n>"; other names do not count.
  dlg->SetCell(0, 4, QStringLiteral("Custom 5"));
  dlg->SetCell(0, 3, QStringLiteral("Custom x"));
  dlg->cmdAddUnitClick();
  EXPECT_EQ(dlg->Cell(0, 5), QStringLiteral("Custom 6"));
  dlg->SetCell(0, 4, QStringLiteral("Custom  2147483647"));
  dlg->cmdAddUnitClick();
  EXPECT_EQ(dlg->Cell(0, 6), QStringLiteral("Custom 2147483648"));

  // Removing the last row makes the row above current.
  EXPECT_EQ(dlg->Row(), 6);
  QTest::mouseClick(dlg->cmdRemoveUnit, Qt::LeftButton);
  EXPECT_EQ(dlg->RowCount(), 6);
  EXPECT_EQ(dlg->Row(), 5);
  dlg->cmdRemoveUnitClick();
  dlg->cmdRemoveUnitClick();
  EXPECT_EQ(dlg->RowCount(), 4);
  EXPECT_EQ(dlg->Row(), 3);
  EXPECT_FALSE(dlg->cmdRemoveUnit->isEnabled());
  dlg->cmdRemoveUnitClick();  // refused on the first custom row
  EXPECT_EQ(dlg->RowCount(), 4);

  // No custom unit of that form at all: Add gives Custom 1.
  dlg->SetCell(0, 3, QStringLiteral("Mine"));
  dlg->cmdAddUnitClick();
  EXPECT_EQ(dlg->Cell(0, 4), QStringLiteral("Custom 1"));
}

TEST_F(CustomUnits, AddUnitCountsTheLockedRowsToo) {
  // A locked unit named like a custom one still takes its number.
  Open(TUnitsKind::Angles,
       "[Options]\nUnitsCount=3\nUnitsLockedCount=2\nSelectedUnit=0\n"
       "[Units1]\nName=Degrees\nPixelNum=1\nUnitNum=1\nDecimalNum=1\n"
       "[Units2]\nName=Custom 7\nPixelNum=9\nUnitNum=10\nDecimalNum=3\n"
       "[Units3]\nName=Custom 2\nPixelNum=2\nUnitNum=3\nDecimalNum=2\n");
  ASSERT_TRUE(dlg->IsLockedCell(0, 2));
  dlg->cmdAddUnitClick();
  EXPECT_EQ(dlg->Cell(0, 4), QStringLiteral("Custom 8"));
}

TEST_F(CustomUnits, OkWritesTheWholeGridCancelDropsIt) {
  Open(TUnitsKind::Angles);
  Click(2, 3);
  Type(QStringLiteral("\b"));  // empties the calibration cell: stored as 1 on Ok
  EndEdit();
  dlg->SetCell(1, 3, QString());
  dlg->cmdAddUnitClick();
  dlg->SetCell(0, 4, QStringLiteral("Mils"));
  dlg->SetCell(1, 4, QStringLiteral("9"));
  dlg->SetCell(2, 4, QStringLiteral("160"));
  dlg->SetCell(3, 4, QStringLiteral("1dp, PI/4, 3pad, -"));
  // Cancel first: nothing reaches the table.
  QPointer<TfrmCustomUnits> first = dlg;
  QTest::keyClick(dlg, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());  // the dialog frees itself
  EXPECT_EQ(units->Count, 3);
  EXPECT_EQ(units->GetUnitNum(2), 3.0L);
  EXPECT_EQ(main.menuBuilds, 0);

  dlg = new TfrmCustomUnits();
  dlg->show();
  QApplication::setActiveWindow(dlg);
  grid = dlg->gridUnits;
  dlg->SetCell(1, 3, QString());
  dlg->SetCell(2, 3, QStringLiteral("0"));
  dlg->cmdAddUnitClick();
  dlg->SetCell(0, 4, QStringLiteral("Mils"));
  dlg->SetCell(1, 4, QStringLiteral("9"));
  dlg->SetCell(2, 4, QStringLiteral("160"));
  dlg->SetCell(3, 4, QStringLiteral("1dp, PI/4, 3pad, -"));
  dlg->SetCurrentCell(0, 4);
  // Alt+O works while a cell has the focus (the button shows its press before it clicks).
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return units->Count == 4; }, 2000));
  ASSERT_EQ(units->Count, 4);
  EXPECT_EQ(units->GetPixelNum(2), 1.0L);
  EXPECT_EQ(units->GetUnitNum(2), 1.0L);
  EXPECT_EQ(units->GetUnitName(3), QStringLiteral("Mils"));
  EXPECT_EQ(units->GetUnitNum(3), 160.0L);
  EXPECT_EQ(units->GetDecimals(3), 1);
  EXPECT_TRUE(units->GetNumeratorIsPI(3));
  EXPECT_EQ(units->GetDenominator(3), 4);
  EXPECT_EQ(units->GetPadding(3), 3);
  EXPECT_TRUE(units->GetNegativeAngles(3));
  EXPECT_EQ(units->Selected, 3);  // the unit on the current row
  EXPECT_EQ(main.menuBuilds, 1);
  // Saved: the custom units only, and the count.
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("UnitsCount")), QStringLiteral("4"));
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("SelectedUnit")), QStringLiteral("3"));
  EXPECT_EQ(IniValue(QStringLiteral("Units4"), QStringLiteral("Denominator")), QStringLiteral("4"));
  EXPECT_EQ(IniValue(QStringLiteral("Units2"), QStringLiteral("DecimalNum")), QStringLiteral("3"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull());
}

TEST_F(CustomUnits, OkRightAfterOpeningSelectsTheFirstUnit) {
  Open(TUnitsKind::Distances);
  ASSERT_EQ(units->Selected, 1);
  dlg->cmdOkClick();
  EXPECT_EQ(units->Selected, 0);
}

TEST_F(CustomUnits, OkRefusesUnusableValuesAndChangesNothing) {
  Open(TUnitsKind::Angles);
  struct Case {
    int col;
    const char *text;
  } cases[] = {{1, "-2"}, {2, "1e4000"}, {3, "2dp, dec, pad, +"}, {3, "anything"}};
  for (const Case &c : cases) {
    const QString before = dlg->Cell(c.col, 3);
    dlg->SetCell(c.col, 3, QString::fromLatin1(c.text));
    const int messages = int(prompts->messages.size());
    dlg->cmdOkClick();
    EXPECT_EQ(int(prompts->messages.size()), messages + 1) << c.text;
    EXPECT_TRUE(dlg->isVisible()) << c.text;
    EXPECT_EQ(dlg->Row(), 3);
    EXPECT_EQ(dlg->Col(), c.col);
    EXPECT_EQ(units->GetPixelNum(2), 2.0L);
    EXPECT_EQ(units->GetDenominator(2), 16);
    EXPECT_EQ(main.menuBuilds, 0);
    dlg->SetCell(c.col, 3, before);
  }
  // A format typed by hand in the same grammar is read, with numbers of any length.
  dlg->SetCell(3, 3, QStringLiteral("12dp, 1/360, 10pad, -"));
  dlg->cmdOkClick();
  EXPECT_EQ(units->GetDecimals(2), 12);
  EXPECT_EQ(units->GetDenominator(2), 360);
  EXPECT_EQ(units->GetPadding(2), 10);
  EXPECT_TRUE(units->GetNegativeAngles(2));
}

TEST_F(CustomUnits, FormatValuesTheTextCannotCarrySurviveOk) {
  // Decimals 12 and padding 11 from the file: the fixed text positions would misread them.
  Open(TUnitsKind::Angles,
       "[Options]\nUnitsCount=2\nUnitsLockedCount=1\n"
       "[Units1]\nName=Degrees\nDecimalNum=12\nPadding=11\n"
       "[Units2]\nName=Custom 1\nDecimalNum=0\n");
  EXPECT_EQ(dlg->Cell(3, 1), QStringLiteral("12dp, dec, 11pad, +"));
  dlg->cmdOkClick();
  EXPECT_EQ(units->GetDecimals(0), 12);
  EXPECT_EQ(units->GetPadding(0), 11);
  EXPECT_EQ(units->GetDenominator(0), 0);
}

TEST_F(CustomUnits, FormatCellOpensTheUnitFormatDialogOnTheSecondClick) {
  Open(TUnitsKind::Angles);
  dlg->SetCell(3, 3, QStringLiteral("1dp, PI/4, 3pad, -"));
  int opened = 0;
  bool checkedState = false;
  // The modal format dialog is answered from inside its own loop.
  std::function<void()> answer = [&] {
    TfrmFractionUnits *f = dlg->frmFractionUnits();
    if (!f || !f->isVisible()) {
      QTimer::singleShot(0, answer);
      return;
    }
    ++opened;
    checkedState = f->chkFractions->isChecked() && f->cboNumerator->currentText() == "PI" &&
                   f->txtDenominator->text() == "4" && f->txtDecimalUnits->text() == "1" &&
                   f->txtUnitPadding->text() == "3" && f->chkNegativeAngles->isChecked();
    f->txtDecimalUnits->setText(QStringLiteral("3"));
    f->chkFractions->setChecked(true);
    f->cboNumerator->setCurrentIndex(1);
    f->txtDenominator->setText(QStringLiteral("180"));
    f->chkNegativeAngles->setChecked(false);
    QTest::mouseClick(f->cmdOk, Qt::LeftButton);
  };
  Click(3, 3);  // selects the cell
  EXPECT_EQ(opened, 0);
  QTimer::singleShot(0, answer);
  Click(3, 3);  // the second click on the current cell opens the dialog
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(checkedState);
  EXPECT_EQ(dlg->Cell(3, 3), QStringLiteral("3dp, PI/180, 3pad, +"));
  EXPECT_EQ(units->GetDenominator(2), 16);  // the table changes only with Ok

  // A double click on a format cell opens it as well, and does not open the cell editor.
  Click(0, 3);
  QTimer::singleShot(0, answer);
  // A double click arrives as press, release, double click, release.
  Click(3, 2);
  EXPECT_EQ(opened, 1);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(3, 2));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCenter(3, 2));
  EXPECT_EQ(opened, 2);  // once: the release after the double click is no further click
  EXPECT_EQ(dlg->Cell(3, 2), QStringLiteral("3dp, PI/180, 0pad, +"));
  EXPECT_EQ(Editor(), nullptr);

  // A click elsewhere in between makes the next click on a format cell a first click again.
  Click(0, 3);
  Click(3, 3);
  EXPECT_EQ(opened, 2);

  dlg->cmdOkClick();
  // A format set for a predefined unit changes it in memory; the file keeps the shipped value.
  EXPECT_EQ(units->GetDecimals(1), 3);
  EXPECT_EQ(IniValue(QStringLiteral("Units2"), QStringLiteral("DecimalNum")), QStringLiteral("3"));
  EXPECT_EQ(IniValue(QStringLiteral("Units2"), QStringLiteral("Denominator")), QStringLiteral("<none>"));
  EXPECT_EQ(IniValue(QStringLiteral("Units3"), QStringLiteral("Denominator")), QStringLiteral("180"));
}

TEST_F(CustomUnits, TheLastClickedCellOutlivesTheDialog) {
  Open(TUnitsKind::Angles);
  Click(3, 3);  // a first click only selects the format cell
  EXPECT_EQ(dlg->frmFractionUnits(), nullptr);
  dlg->cmdCancelClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(dlg.isNull());
  EXPECT_EQ(TfrmCustomUnits::LastClickCol, 3);
  EXPECT_EQ(TfrmCustomUnits::LastClickRow, 3);

  // The next opening keeps the cell of the previous one: a click on it opens the format dialog.
  dlg = new TfrmCustomUnits();
  dlg->show();
  QApplication::setActiveWindow(dlg);
  grid = dlg->gridUnits;
  int opened = 0, waits = 0;
  std::function<void()> answer = [&] {
    TfrmFractionUnits *f = dlg ? dlg->frmFractionUnits() : nullptr;
    if (!f || !f->isVisible()) {
      if (++waits < 1000) QTimer::singleShot(0, answer);
      return;
    }
    ++opened;
    f->cmdCancelClick();
  };
  QTimer::singleShot(0, answer);
  Click(3, 3);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(dlg->Cell(3, 3), QStringLiteral("2dp, 1/16, 0pad, +"));  // Cancel keeps the row

  // A refused (locked) cell forgets the click; the next click on a format cell only selects it.
  Click(0, 1);
  EXPECT_EQ(TfrmCustomUnits::LastClickCol, -1);
  Click(3, 2);
  EXPECT_EQ(opened, 1);
}

TEST_F(CustomUnits, CursorHandlersFollowThePointer) {
  Open(TUnitsKind::Angles);
  QTest::mouseMove(dlg->cmdOk);
  EXPECT_EQ(Screen().Cursor(), 3);
  QTest::mousePress(dlg->cmdAddUnit, Qt::LeftButton);
  EXPECT_EQ(Screen().Cursor(), 4);
  QTest::mouseRelease(dlg->cmdAddUnit, Qt::LeftButton);
  QTest::mouseMove(grid->viewport(), CellCenter(0, 3));
  EXPECT_EQ(Screen().Cursor(), crArrow);
  QTest::mouseMove(dlg->lblLinkHelp);
  EXPECT_EQ(Screen().Cursor(), 3);
  QTest::mouseMove(dlg->lblNote);
  EXPECT_EQ(Screen().Cursor(), crArrow);
  dlg->cmdCancelClick();
  EXPECT_EQ(Screen().Cursor(), crDefault);  // closing gives the windows their cursors back
}

TEST_F(CustomUnits, HelpLinkOpensTheCalibrationPage) {
  Open(TUnitsKind::Angles);
  SetRunningProgram(TProgramKind::Protractor);  // the link is the running program's
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Olvaren\\Kelmora"), true));
  reg.WriteString(QStringLiteral("Version"), QStringLiteral("4.0"));
  reg.WriteString(QStringLiteral("appid"), QStringLiteral("K4"));
  TShellRecorderGuard shell;
  QTest::mouseClick(dlg->lblLinkHelp, Qt::LeftButton);
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_TRUE(shell->calls[0].target.endsWith(QStringLiteral("&action=helpCalibrate")));
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(CustomUnits, ModalOpeningIsSingleAndSurvivesTheMainWindowClosing) {
  folder = TestEnv::newFolder();
  ASSERT_TRUE(TestEnv::writeFile(folder + "angles.ini", AnglesIni));
  units = std::make_unique<TMeasurements>(folder, TUnitsKind::Angles);
  main.Units = units.get();
  frmMain = &main;
  int nested = -1;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(frmCustomUnits);
    frmCustomUnits->SetCell(0, 3, QStringLiteral("Renamed"));
    // A second request while the dialog is open (an automation call) returns at once.
    nested = TfrmCustomUnits::ShowCustomUnits();
    frmCustomUnits->cmdOk->click();
  });
  TfrmCustomUnits::ShowCustomUnits();
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(units->GetUnitName(2), QStringLiteral("Renamed"));
  EXPECT_EQ(main.menuBuilds, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmCustomUnits.isNull());

  // The main window closing meanwhile ends the dialog as Cancel would.
  QTimer::singleShot(0, [&] {
    frmCustomUnits->SetCell(0, 3, QStringLiteral("Lost"));
    CloseFrameworkDialogs();
  });
  TfrmCustomUnits::ShowCustomUnits();
  EXPECT_EQ(units->GetUnitName(2), QStringLiteral("Renamed"));
  EXPECT_EQ(main.menuBuilds, 1);
}

TEST_F(CustomUnits, AnEmptyTableGivesAHeaderOnly) {
  Open(TUnitsKind::Distances, "[Options]\nUnitsCount=0\nUnitsLockedCount=0\n");
  EXPECT_EQ(dlg->RowCount(), 1);
  EXPECT_EQ(dlg->Row(), 0);
  EXPECT_FALSE(dlg->cmdRemoveUnit->isEnabled());
  dlg->cmdAddUnitClick();
  EXPECT_EQ(dlg->Cell(0, 1), QStringLiteral("Custom 1"));
  EXPECT_EQ(dlg->Cell(3, 1), QStringLiteral("2"));
  dlg->cmdOkClick();
  EXPECT_EQ(units->Count, 1);
  EXPECT_EQ(units->Selected, 0);
}

TEST(UnitFormatText, WritingAndReading) {
  struct Case {
    int dec;
    bool pi;
    int den, pad;
    bool neg;
    const char *text;
  } cases[] = {{2, false, 0, 0, false, "2dp, dec, 0pad, +"},
               {0, false, 16, 0, false, "0dp, 1/16, 0pad, +"},
               {1, true, 4, 3, true, "1dp, PI/4, 3pad, -"},
               {3, true, 180, 0, true, "3dp, PI/180, 0pad, -"},
               {9, false, 99999, 9, false, "9dp, 1/99999, 9pad, +"}};
  for (const Case &c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(TfrmCustomUnits::FormatUnitText(c.dec, c.pi, c.den, c.pad, c.neg), text);
    EXPECT_EQ(TfrmCustomUnits::ParseDecimals(text), c.dec) << c.text;
    EXPECT_EQ(TfrmCustomUnits::ParseNumeratorIsPI(text), c.pi) << c.text;
    EXPECT_EQ(TfrmCustomUnits::ParseDenominator(text), c.den) << c.text;
    EXPECT_EQ(TfrmCustomUnits::ParsePadding(text), c.pad) << c.text;
    EXPECT_EQ(TfrmCustomUnits::ParseNegativeAngles(text), c.neg) << c.text;
  }
  // Readers never fail on text of another form.
  for (const char *odd : {"", "x", "dp", "/pad", "1dp, 1/, 0pad, +"}) {
    const QString t = QString::fromLatin1(odd);
    EXPECT_EQ(TfrmCustomUnits::ParseDenominator(t), 0) << odd;
    EXPECT_EQ(TfrmCustomUnits::ParsePadding(t), 0) << odd;
  }
}

TEST(CellChecks, NumbersWhileTyping) {
  TDecimalSeparatorGuard point(QLatin1Char('.'));
  for (const char *ok : {"", "1", "1.", ".5", "-3", "2e5"})
    EXPECT_TRUE(TfrmCustomUnits::StrIsFloat(QString::fromLatin1(ok))) << ok;
  for (const char *bad : {"-", "1e", "x", "1,5", " 1", "inf"})
    EXPECT_FALSE(TfrmCustomUnits::StrIsFloat(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(TfrmCustomUnits::StrIsInt(QString()));
  EXPECT_FALSE(TfrmCustomUnits::StrIsInt(QStringLiteral("1.5")));
  EXPECT_EQ(TfrmCustomUnits::StrToFloatOrZero(QStringLiteral("x")), 0.0L);
  EXPECT_EQ(TfrmCustomUnits::StrToIntOrZero(QStringLiteral("")), 0);
  EXPECT_EQ(TfrmCustomUnits::StrToIntOrZero(QStringLiteral("3")), 3);
}

}  // namespace
