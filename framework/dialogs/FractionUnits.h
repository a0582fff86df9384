#pragma once
// TfrmFractionUnits: the angle tool's "Define Unit Format" dialog. The custom-units dialog opens it
// for one row of its grid; the user sets the decimal places, whether the angle is shown as a
// multiple of 1/n or PI/n, the number of figures the display is padded to, and whether angles
// above 180 degrees are shown negative. Ok hands these five values to OnApply, which writes them
// back into the owner's row (the units table itself changes only with the custom-units dialog's
// Ok). Ok and Cancel only hide the dialog; it is freed with the window that owns it.
//
// The three edits take digits only (typing and pasting alike); leaving an edit normalises its
// text ("007" becomes "7"; an empty decimals or padding edit shows "0", an empty or "0"
// denominator "1").

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDialogCursors;

class TfrmFractionUnits : public QDialog {
 public:
  // `owner`: the window that opened the dialog (the custom-units dialog) and owns it.
  explicit TfrmFractionUnits(QWidget *owner);
  ~TfrmFractionUnits() override;

  // What Ok does with the five values once they all converted: the owner's row takes them.
  std::function<void(int32_t decimals, bool NumeratorIsPI, int32_t denominator, int32_t padding,
                     bool NegativeAngles)>
      OnApply;

  QPushButton *cmdOk = nullptr;
  QPushButton *cmdCancel = nullptr;
  QGroupBox *grpDecimals = nullptr;
  QLabel *Label1 = nullptr;
  QLineEdit *txtDecimalUnits = nullptr;
  QGroupBox *grpFractions = nullptr;
  QCheckBox *chkFractions = nullptr;
  QComboBox *cboNumerator = nullptr;
  QLabel *lblDividedBy = nullptr;
  QLineEdit *txtDenominator = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QLabel *Label2 = nullptr;
  QLineEdit *txtUnitPadding = nullptr;
  QGroupBox *GroupBox2 = nullptr;
  QCheckBox *chkNegativeAngles = nullptr;

  void SetDecimals(int32_t n);
  void SetFraction(bool NumeratorIsPI, int32_t denominator);
  void SetPadding(int32_t n);
  void SetNegativeAngles(bool on);

  void FormCreate() {}
  void cmdOkClick();
  void cmdCancelClick();
  // Key filters: every character but "0".."9" and backspace is dropped (`key` becomes null).
  void txtDecimalUnitsKeyPress(QChar &key);
  void txtDenominatorKeyPress(QChar &key);
  void txtUnitPaddingKeyPress(QChar &key);
  void txtDecimalUnitsExit();
  void txtDenominatorExit();
  void txtUnitPaddingExit();
  void chkFractionsClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void reject() override;  // Esc and the close box: Cancel
  void hideEvent(QHideEvent *event) override;

 private:
  TDialogCursors *cursors_ = nullptr;
};
