/*
 * Builds the unit-format dialog and turns its controls into the five values of one angle format.
 * The caller fills it through the Set methods and supplies OnApply before the user can confirm.
 * While it is open, eventFilter stands between the three edits and Qt: key presses go through the
 * KeyPress methods and a loss of focus through the Exit methods. Ok converts the texts to
 * integers, passes them to OnApply and then accepts, while Cancel, Esc and the close box all end
 * in QDialog::reject. The edits' texts are the sole store of the numbers, so what is on screen is
 * what gets applied.
 */
#include "framework/dialogs/FractionUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "framework/dialogs/DialogKit.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Compares against the ASCII range rather than using QChar::isDigit, which would also accept
// digits of other scripts. Code 8 is the text that a Backspace key press carries; without it the
// filter would swallow that key.
bool digitOrBackspace(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.unicode() == 8; }

// The edit belongs to `parent` and the validator to the edit, so neither needs freeing by hand.
// The pattern allows zero digits, so the user can empty the field before typing a new value.
QLineEdit *digitEdit(QWidget *parent, const QString &name, int maxDigits, const QString &text) {
  auto *e = new QLineEdit(text, parent);
  e->setObjectName(name);
  // The length limit and the digits-only rule apply to what the user types or pastes; a value
  // the program sets is shown as it is.
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), e));
  return e;
}

// Writes the integer value of the text back ("007" -> "7"); a text that does not convert stays.
void normalise(QLineEdit *edit, const QString &emptyOrZeroAs, bool zeroToo) {
  // `out` starts as the original text, so a failed conversion falls through the rest unchanged
  // unless the text is empty.
  const QString text = edit->text();
  int32_t v;
  QString out = text;
  if (TryStrToInt(text, v)) out = IntToStr(v);
  // The zero test looks at the converted text: a denominator of "000" becomes "0" and then "1", so
  // no fraction is left dividing by zero. Decimals and padding pass false for `zeroToo`, since 0
  // is a valid setting there, and just have an empty text filled in.
  if (out.isEmpty() || (zeroToo && out == QLatin1String("0"))) out = emptyOrZeroAs;
  // QLineEdit::setText drops the selection and the undo history and moves the text cursor, so a
  // text that is already in normal form is left alone.
  if (out != text) edit->setText(out);
}

}  // namespace

// Creates the controls first, then connects and hooks them, because the signal handlers and the
// event filter use the member pointers. All widgets are children of the dialog or of its group
// boxes and go with it.
TfrmFractionUnits::TfrmFractionUnits(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmFractionUnits"));
  setWindowTitle(QStringLiteral("Define Unit Format"));
  resize(264, 248);
  PrepareFrameworkDialog(this, QStringLiteral("Tahoma"), true);
  cursors_ = new TDialogCursors(this);

  grpDecimals = new QGroupBox(QStringLiteral(" Decimal Places "), this);
  grpDecimals->setObjectName(QStringLiteral("grpDecimals"));
  grpDecimals->setGeometry(8, 4, 248, 44);
  Label1 = new QLabel(QStringLiteral("Display Units at"), grpDecimals);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(10, 18, 90, 18);
  txtDecimalUnits = digitEdit(grpDecimals, QStringLiteral("txtDecimalUnits"), 1, QStringLiteral("0"));
  txtDecimalUnits->setGeometry(102, 17, 24, 20);
  auto *label1b = new QLabel(QStringLiteral("Decimal Places"), grpDecimals);
  label1b->setGeometry(132, 18, 100, 18);

  grpFractions = new QGroupBox(QStringLiteral(" Fractions "), this);
  grpFractions->setObjectName(QStringLiteral("grpFractions"));
  grpFractions->setGeometry(8, 52, 248, 72);
  chkFractions = new QCheckBox(QStringLiteral("Display Angle as Multiples of this Fraction:"),
                               grpFractions);
  chkFractions->setObjectName(QStringLiteral("chkFractions"));
  chkFractions->setGeometry(10, 18, 234, 18);
  cboNumerator = new QComboBox(grpFractions);
  cboNumerator->setObjectName(QStringLiteral("cboNumerator"));
  // The order of the items matters: SetFraction and cmdOkClick take index 0 as the numerator 1 and
  // index 1 as PI.
  cboNumerator->addItems({QStringLiteral("1"), QStringLiteral("PI")});
  cboNumerator->setCurrentIndex(0);
  cboNumerator->setGeometry(40, 40, 56, 22);
  lblDividedBy = new QLabel(QStringLiteral("/"), grpFractions);
  lblDividedBy->setObjectName(QStringLiteral("lblDividedBy"));
  QFont large = DialogFont(QStringLiteral("Tahoma"), 20);
  lblDividedBy->setFont(large);
  lblDividedBy->setGeometry(104, 38, 14, 26);
  txtDenominator = digitEdit(grpFractions, QStringLiteral("txtDenominator"), 5, QStringLiteral("8"));
  txtDenominator->setGeometry(124, 41, 56, 20);

  GroupBox1 = new QGroupBox(QStringLiteral(" Unit Padding "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 128, 248, 44);
  Label2 = new QLabel(QStringLiteral("Pad Display to Always Show"), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(10, 18, 150, 18);
  txtUnitPadding = digitEdit(GroupBox1, QStringLiteral("txtUnitPadding"), 1, QStringLiteral("0"));
  txtUnitPadding->setGeometry(164, 17, 24, 20);
  auto *label2b = new QLabel(QStringLiteral("Figures"), GroupBox1);
  label2b->setGeometry(194, 18, 50, 18);

  GroupBox2 = new QGroupBox(QStringLiteral(" Negative Angles "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 176, 248, 40);
  chkNegativeAngles = new QCheckBox(QString::fromUtf8("Display Angles >180\u00b0 as Negative"), GroupBox2);
  chkNegativeAngles->setObjectName(QStringLiteral("chkNegativeAngles"));
  chkNegativeAngles->setGeometry(10, 16, 234, 18);

  cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setGeometry(100, 220, 75, 24);
  // A push button in a QDialog is auto-default unless told otherwise, and Enter in an edit would
  // then press one. With both buttons switched off, Enter neither applies nor cancels.
  cmdOk->setAutoDefault(false);
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(181, 220, 75, 24);
  cmdCancel->setAutoDefault(false);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  // Checking the box from the program enables the fraction controls as a click does.
  connect(chkFractions, &QCheckBox::toggled, this, [this] { chkFractionsClick(); });
  // The box starts unchecked and `toggled` fires on changes alone, so this call gives the fraction
  // controls their first, disabled state.
  chkFractionsClick();

  // The dialog filters the edits' events itself; without this neither the key filters nor the
  // normalising on exit would run.
  for (QLineEdit *e : {txtDecimalUnits, txtDenominator, txtUnitPadding}) e->installEventFilter(this);

  // Controls that can be clicked get the "over" cursor and the "down" cursor on a press.
  for (QWidget *w : {static_cast<QWidget *>(cmdOk), static_cast<QWidget *>(cmdCancel),
                     static_cast<QWidget *>(chkFractions), static_cast<QWidget *>(chkNegativeAngles)})
    cursors_->Hook(w, TDialogCursors::Over, true);
  // The handlers set the cursor for the whole screen, and it stays until another handler changes
  // it. The dialog, the group boxes and the other fields therefore have to set the arrow again
  // when the pointer moves off a button or check box.
  for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(grpFractions),
                     static_cast<QWidget *>(lblDividedBy), static_cast<QWidget *>(txtDenominator),
                     static_cast<QWidget *>(grpDecimals), static_cast<QWidget *>(Label1),
                     static_cast<QWidget *>(txtDecimalUnits), static_cast<QWidget *>(GroupBox1),
                     static_cast<QWidget *>(Label2), static_cast<QWidget *>(txtUnitPadding),
                     static_cast<QWidget *>(GroupBox2)})
    cursors_->Hook(w, TDialogCursors::Normal, false);
  CenterWindowOnScreen(this);
  FormCreate();
}

TfrmFractionUnits::~TfrmFractionUnits() = default;

void TfrmFractionUnits::SetDecimals(int32_t n) { txtDecimalUnits->setText(IntToStr(n)); }

// Zero or less means "no fraction", the same value cmdOkClick reports when the box is off. It
// changes nothing, so a fresh dialog stays unchecked, but a box that is already checked is not
// cleared. A positive value checks the box, which enables the two fields through `toggled`.
void TfrmFractionUnits::SetFraction(bool NumeratorIsPI, int32_t denominator) {
  if (denominator <= 0) return;
  chkFractions->setChecked(true);
  txtDenominator->setText(IntToStr(denominator));
  cboNumerator->setCurrentIndex(NumeratorIsPI ? 1 : 0);
}

void TfrmFractionUnits::SetPadding(int32_t n) { txtUnitPadding->setText(IntToStr(n)); }

void TfrmFractionUnits::SetNegativeAngles(bool on) { chkNegativeAngles->setChecked(on); }

void TfrmFractionUnits::cmdOkClick() {
  try {
    const bool pi = cboNumerator->currentIndex() != 0;
    // The denominator is converted only when the box is checked, so a text left in the disabled
    // edit cannot stop Ok. With the box off, 2 decimals and padding 3, OnApply gets 2, the
    // numerator flag, 0, 3 and the negative flag.
    const int32_t denominator = chkFractions->isChecked() ? StrToInt(txtDenominator->text()) : 0;
    const int32_t padding = StrToInt(txtUnitPadding->text());
    const bool negative = chkNegativeAngles->isChecked();
    const int32_t decimals = StrToInt(txtDecimalUnits->text());
    // Called after all the conversions, so a text that fails leaves the owner's row untouched
    // rather than half written. The call is inside the try block: an Exception thrown by OnApply
    // is also shown and keeps the dialog open.
    if (OnApply) OnApply(decimals, pi, denominator, padding, negative);
  } catch (const Exception &e) {
    // The conversion error ends Ok: the row keeps its format and the dialog stays open.
    ShowMessage(e.Message);
    return;
  }
  accept();
}

// The base class is named on purpose: a plain reject() would reach the override below, which calls
// this method again without end.
void TfrmFractionUnits::cmdCancelClick() { QDialog::reject(); }
void TfrmFractionUnits::reject() { cmdCancelClick(); }

// A null `key` is the signal to eventFilter that the character is to be swallowed.
void TfrmFractionUnits::txtDecimalUnitsKeyPress(QChar &key) {
  if (!digitOrBackspace(key)) key = QChar();
}
void TfrmFractionUnits::txtDenominatorKeyPress(QChar &key) {
  if (!digitOrBackspace(key)) key = QChar();
}
void TfrmFractionUnits::txtUnitPaddingKeyPress(QChar &key) {
  if (!digitOrBackspace(key)) key = QChar();
}

void TfrmFractionUnits::txtDecimalUnitsExit() { normalise(txtDecimalUnits, QStringLiteral("0"), false); }
void TfrmFractionUnits::txtDenominatorExit() { normalise(txtDenominator, QStringLiteral("1"), true); }
void TfrmFractionUnits::txtUnitPaddingExit() { normalise(txtUnitPadding, QStringLiteral("0"), false); }

// Disabling the fields keeps their contents, so checking the box again brings back the previous
// numerator and denominator.
void TfrmFractionUnits::chkFractionsClick() {
  const bool on = chkFractions->isChecked();
  cboNumerator->setEnabled(on);
  txtDenominator->setEnabled(on);
  lblDividedBy->setEnabled(on);
}

// Returns true just for a rejected character, which stops the event before the edit sees it.
// Everything else goes on to the base class and then to the edit.
bool TfrmFractionUnits::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    // Only keys that type a character reach the filters; navigation and editing keys pass.
    auto *ke = static_cast<QKeyEvent *>(event);
    const QString text = ke->text();
    // Tab, Enter and Delete carry no printable text and so pass. Ctrl and Alt combinations are let
    // through as well, so that copy, paste and the buttons' mnemonics keep working; pasted text is
    // checked by the validator instead.
    if (text.size() == 1 && (text[0].isPrint() || text[0].unicode() == 8) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      QChar key = text[0];
      if (watched == txtDecimalUnits) txtDecimalUnitsKeyPress(key);
      else if (watched == txtDenominator) txtDenominatorKeyPress(key);
      else if (watched == txtUnitPadding) txtUnitPaddingKeyPress(key);
      if (key.isNull()) return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Focus is also lost when another window is activated, so this can run several times for one
    // edit. That does no harm, because normalising a text twice gives the same result.
    if (watched == txtDecimalUnits) txtDecimalUnitsExit();
    else if (watched == txtDenominator) txtDenominatorExit();
    else if (watched == txtUnitPadding) txtUnitPaddingExit();
  }
  return QDialog::eventFilter(watched, event);
}

// Ok, Cancel, Esc and the close box all hide the dialog, so one place covers them. The pointer is
// often still over the pressed button, and the screen would otherwise keep that button's cursor.
void TfrmFractionUnits::hideEvent(QHideEvent *event) {
  RestoreScreenCursor();
  QDialog::hideEvent(event);
}
