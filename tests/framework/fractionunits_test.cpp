// The unit-format dialog: its controls, the digits-only edits, the normalising on leaving an edit
// and what Ok writes into the custom-units grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "framework/dialogs/CustomUnits.h"
#include "framework/dialogs/FractionUnits.h"
#include "framework/model/Measurements.h"
#include "framework/ToolMainBase.h"
#include "platform/os/Prompts.h"
#include "support/TestEnv.h"
#include "framework/dialog_fixture.h"

namespace {

// Runs each test against a real custom-units grid with the format dialog opened over it. The
// dialog hands its values to OnApply, which passes them to SetRowFormat, and the tests read the
// result back as the text of the grid's current cell.
class FractionUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    // No units file: seven units "Custom 0".."Custom 6", six of them predefined.
    units = std::make_unique<TMeasurements>(TestEnv::newFolder(), TUnitsKind::Angles);
    // The table stays owned by the fixture; main only borrows the pointer, so the grid and dialog
    // have to be gone before units is destroyed.
    main.Units = units.get();
    frmMain = &main;
    owner = new TfrmCustomUnits();
    owner->show();
    // Column 3 of row 7, which is unit index 6: the Ok test writes this cell and then reads
    // GetDecimals(6).
    owner->SetCurrentCell(3, 7);
    dlg = new TfrmFractionUnits(owner);
    // The lambda keeps its own QPointer to the grid, so a call after the grid is gone does nothing
    // instead of using a dangling pointer.
    dlg->OnApply = [o = owner](int32_t d, bool pi, int32_t den, int32_t pad, bool neg) {
      if (o) o->SetRowFormat(d, pi, den, pad, neg);
    };
    dlg->show();
    QApplication::setActiveWindow(dlg);
  }
  // The grid may already be gone, since the Ok test frees it. Pending deletions are run by hand
  // because no event loop runs here, and frmMain is cleared last so that destructors still find it
  // set.
  void TearDown() override {
    if (owner) owner->cmdCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMain = nullptr;
  }
  // Sends the focus-out event straight to the edit, so the normalising runs at once and does not
  // depend on which widget really holds the focus.
  static void Leave(QLineEdit *edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
  }

  TPromptRecorderGuard prompts;
  TFakeMain main;
  std::unique_ptr<TMeasurements> units;
  // QPointers turn null when their widget is deleted, which lets the tests tell a hidden dialog
  // from a freed one.
  QPointer<TfrmCustomUnits> owner;
  QPointer<TfrmFractionUnits> dlg;
};

TEST_F(FractionUnits, OpensWithTheRowsFormat) {
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Define Unit Format"));
  EXPECT_EQ(dlg->size(), QSize(264, 248));
  // No fraction: unchecked, "1" over "8", greyed.
  EXPECT_FALSE(dlg->chkFractions->isChecked());
  EXPECT_EQ(dlg->cboNumerator->currentText(), QStringLiteral("1"));
  EXPECT_EQ(dlg->txtDenominator->text(), QStringLiteral("8"));
  EXPECT_FALSE(dlg->cboNumerator->isEnabled());
  EXPECT_FALSE(dlg->txtDenominator->isEnabled());
  EXPECT_FALSE(dlg->lblDividedBy->isEnabled());
  dlg->SetFraction(true, 0);  // a denominator of 0 changes nothing
  EXPECT_FALSE(dlg->chkFractions->isChecked());

  dlg->SetDecimals(1);
  // True selects PI as the numerator, so this is PI/4; a non-zero denominator also checks the box
  // and enables the fraction controls.
  dlg->SetFraction(true, 4);
  dlg->SetPadding(3);
  dlg->SetNegativeAngles(true);
  EXPECT_TRUE(dlg->chkFractions->isChecked());
  EXPECT_TRUE(dlg->txtDenominator->isEnabled());
  EXPECT_TRUE(dlg->cboNumerator->isEnabled());
  EXPECT_EQ(dlg->cboNumerator->currentText(), QStringLiteral("PI"));
  EXPECT_EQ(dlg->txtDenominator->text(), QStringLiteral("4"));
  EXPECT_EQ(dlg->txtDecimalUnits->text(), QStringLiteral("1"));
  EXPECT_EQ(dlg->txtUnitPadding->text(), QStringLiteral("3"));
  EXPECT_TRUE(dlg->chkNegativeAngles->isChecked());
  Snapshot(dlg, "fractionunits");
  // Unchecking by a click greys the fraction controls again.
  QTest::mouseClick(dlg->chkFractions, Qt::LeftButton);
  EXPECT_FALSE(dlg->txtDenominator->isEnabled());
}

TEST_F(FractionUnits, EditsTakeDigitsOnly) {
  struct Case {
    QLineEdit *edit;
    const char *typed, *shown;
  } cases[] = {{dlg->txtDecimalUnits, "a7b", "7"},
               {dlg->txtDecimalUnits, "34", "3"},  // one digit
               {dlg->txtUnitPadding, "x-2", "2"},
               {dlg->txtDenominator, "1.2e345678", "12345"}};  // five digits
  // The denominator is greyed while fractions are unchecked, and a disabled edit would ignore the
  // typed keys.
  dlg->chkFractions->setChecked(true);
  // Refused characters are skipped and typing goes on: "1.2e345678" drops the point and the e,
  // takes 1 2 3 4 5, then is full.
  for (const Case &c : cases) {
    c.edit->clear();
    QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // Pasted text passes the same rule; backspace still edits.
  dlg->txtDenominator->clear();
  dlg->txtDenominator->insert(QStringLiteral("PI"));
  EXPECT_EQ(dlg->txtDenominator->text(), QString());
  QTest::keyClicks(dlg->txtDenominator, QStringLiteral("45"));
  QTest::keyClick(dlg->txtDenominator, Qt::Key_Backspace);
  EXPECT_EQ(dlg->txtDenominator->text(), QStringLiteral("4"));
  // A value set by the program shows as it is, even when longer than what can be typed.
  dlg->SetDecimals(12);
  EXPECT_EQ(dlg->txtDecimalUnits->text(), QStringLiteral("12"));
}

TEST_F(FractionUnits, LeavingAnEditNormalisesIt) {
  // An empty or all-zero denominator becomes 1, as it is a divisor, while decimals and padding may
  // be 0. Leading zeros go, so "007" becomes "7".
  struct Case {
    QLineEdit *edit;
    const char *text, *after;
  } cases[] = {{dlg->txtDenominator, "", "1"},    {dlg->txtDenominator, "0", "1"},
               {dlg->txtDenominator, "00000", "1"}, {dlg->txtDenominator, "007", "7"},
               {dlg->txtDecimalUnits, "", "0"},   {dlg->txtDecimalUnits, "05", "5"},
               {dlg->txtUnitPadding, "", "0"},    {dlg->txtUnitPadding, "0", "0"}};
  for (const Case &c : cases) {
    // setText also works on the denominator, which is greyed in this test.
    c.edit->setText(QString::fromLatin1(c.text));
    Leave(c.edit);
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.after)) << c.text;
  }
}

TEST_F(FractionUnits, OkWritesTheFormatIntoTheRow) {
  dlg->SetDecimals(3);
  dlg->SetFraction(true, 180);
  dlg->SetNegativeAngles(true);
  QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
  // Padding was never set, so it shows as 0pad; the closing "-" stands for negative angles.
  EXPECT_EQ(owner->Cell(3, 7), QStringLiteral("3dp, PI/180, 0pad, -"));
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg.isNull());  // hidden, not freed
  EXPECT_EQ(units->GetDenominator(6), 0);  // the table changes with the grid's Ok only

  // Fractions unchecked: "dec", whatever the denominator shows.
  dlg->show();
  // SetFraction checked the box earlier, so this click unchecks it.
  QTest::mouseClick(dlg->chkFractions, Qt::LeftButton);
  dlg->txtDenominator->setText(QStringLiteral("16"));
  dlg->cmdOkClick();
  EXPECT_EQ(owner->Cell(3, 7), QStringLiteral("3dp, dec, 0pad, -"));
  // The grid's Ok carries the row's text into the table at index 6 and leads to the grid's
  // deletion.
  owner->cmdOkClick();
  EXPECT_EQ(units->GetDecimals(6), 3);
  EXPECT_TRUE(units->GetNegativeAngles(6));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull());  // freed with its owner
}

TEST_F(FractionUnits, AnEmptyEditStopsOkWithAMessage) {
  const QString before = owner->Cell(3, 7);
  dlg->txtUnitPadding->clear();  // not left yet, so not normalised
  dlg->cmdOkClick();
  // Asserted, not expected, because the next line indexes the list.
  ASSERT_EQ(prompts->messages.size(), 1);
  EXPECT_EQ(prompts->messages[0], QStringLiteral("'' is not a valid integer value"));
  EXPECT_TRUE(dlg->isVisible());
  // One unreadable field stops the whole format, so the row keeps its old text.
  EXPECT_EQ(owner->Cell(3, 7), before);
}

TEST_F(FractionUnits, EscCancels) {
  const QString before = owner->Cell(3, 7);
  // Changes a value first, so that an Esc that applied the format would show up in the cell.
  dlg->SetDecimals(5);
  QTest::keyClick(dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg.isNull());
  EXPECT_EQ(owner->Cell(3, 7), before);
}

}  // namespace
