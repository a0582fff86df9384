#pragma once
// TfrmCustomUnits: the "Configure Custom Units" dialog. It lists every unit of the main window's
// units table in a grid, lets the user rename and calibrate the custom units, add and remove
// them and set each unit's display format; Ok writes the whole grid back into the table, saves it
// and has the main window rebuild its units menu. Angle tools show a unit-format column edited
// through the unit-format dialog (TfrmFractionUnits); distance tools a decimal-places column.
//
// Grid rows are counted as the dialog's users count them: row 0 is the header, row r >= 1 shows
// unit r - 1, and RowCount() is the number of units + 1. Rows 1..L (L = the table's LockedCount)
// are the predefined units: their name and calibration cells are grey and cannot be selected.

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;
class QPainter;
class QRect;
class QFontMetrics;
class TDialogCursors;
class TfrmFractionUnits;
class TUnitsGrid;

// ---- The dialog ----------------------------------------------------------------------------

class TfrmCustomUnits : public QDialog {
 public:
  explicit TfrmCustomUnits(QWidget *parent = nullptr);
  ~TfrmCustomUnits() override;

  // Opens the dialog for the running program's main window and shows it modally (the main
  // window's ShowCustomUnits). While one is open, a further call brings it to the front and
  // returns at once. Returns the dialog's result.
  static int ShowCustomUnits();
  // The open dialog, or nullptr.
  static TfrmCustomUnits *Current();

  // ---- controls (object names as the components) ----
  QPushButton *cmdOk = nullptr;
  QPushButton *cmdCancel = nullptr;
  QFrame *Panel1 = nullptr;
  QLabel *Image1 = nullptr;
  QLabel *Image4 = nullptr;
  QLabel *ProductName = nullptr;
  QLabel *lblNote = nullptr;
  QLabel *lblLinkHelp = nullptr;
  QToolButton *cmdAddUnit = nullptr;
  QToolButton *cmdRemoveUnit = nullptr;
  QTableWidget *gridUnits = nullptr;

  // The text a cell had when its editing began, or the last text the typing check accepted.
  QString LastCellText;

  // Whether this dialog edits angle units (unit-format column) or distance units.
  bool Angles() const { return angles_; }
  int LockedCount() const { return locked_; }

  // ---- grid in the dialog's row numbering ----
  int RowCount() const;                       // units + 1 (the header row)
  int Row() const;                            // the current row (0 when there is none)
  int Col() const;                            // the current column
  QString Cell(int col, int row) const;       // row 0: the header texts
  void SetCell(int col, int row, const QString &text);
  void SetCurrentCell(int col, int row);
  bool IsLockedCell(int col, int row) const;  // rows 1..L, columns 0..2

  // ---- operations ----
  void FormCreate();
  void updateFields();
  static QString FormatUnitText(int32_t decimals, bool NumeratorIsPI, int32_t denominator,
                                int32_t padding, bool NegativeAngles);
  void SetRowFormat(int32_t decimals, bool NumeratorIsPI, int32_t denominator, int32_t padding,
                    bool NegativeAngles);
  // Fixed-position readers of a unit-format text; a part that does not convert reads as 0.
  static int32_t ParseDecimals(const QString &text);
  static bool ParseNumeratorIsPI(const QString &text);
  static int32_t ParseDenominator(const QString &text);
  static int32_t ParsePadding(const QString &text);
  static bool ParseNegativeAngles(const QString &text);
  bool UpdateRemoveButton();
  static bool StrIsFloat(const QString &text);
  static bool StrIsInt(const QString &text);
  static long double StrToFloatOrZero(const QString &text);
  static int32_t StrToIntOrZero(const QString &text);
  static int CenteredTextX(const QRect &rect, const QFontMetrics &canvas, const QString &text);
  static int CenteredTextY(const QRect &rect, const QFontMetrics &canvas, const QString &text);

  // ---- event handlers ----
  void gridUnitsGetEditText(int col, int row, QString &value);
  // Runs after every change of the edited text; may set the text back (`value` is updated).
  void gridUnitsSetEditText(int col, int row, QString &value);
  // False refuses the cell (locked cells); a refusal forgets the last clicked cell.
  bool gridUnitsSelectCell(int col, int row);
  void gridUnitsDrawCell(int col, int row, const QRect &rect, QPainter &painter, bool selected);
  void gridUnitsClick();
  void gridUnitsDblClick();
  void cmdAddUnitClick();
  void cmdRemoveUnitClick();
  void cmdOkClick();
  void cmdCancelClick();
  void lblLinkHelpClick();
  // Angle tools: a click on the format cell that was already current opens the format dialog.
  void OpenUnitFormat();

  // The unit-format dialog opened last (owned by this dialog), or nullptr.
  TfrmFractionUnits *frmFractionUnits() const;

  // The current cell at the previous click (angle tools). They live as long as the program (an
  // opening does not reset them) and start as column 0, row 0; a refused (locked) cell sets -1.
  static int LastClickCol;
  static int LastClickRow;

 protected:
  void reject() override;  // Esc: Cancel
  void hideEvent(QHideEvent *event) override;

 private:
  friend class TUnitsGrid;
  friend class TUnitsDelegate;

  // The five format values a unit-format text stands for (angle tools). The grid keeps them with
  // each format cell, so that values the text cannot carry at its fixed positions (two-digit
  // decimals read from a units file) survive an Ok unchanged.
  struct TFormat {
    int32_t decimals = 2;
    bool pi = false;
    int32_t denominator = 0;
    int32_t padding = 0;
    bool negative = false;
  };
  void SetRowFormatValues(int row, const TFormat &f);
  // The format a row's text stands for; false when the text is no unit-format text.
  bool RowFormat(int row, TFormat &f) const;
  static bool ParseFormatText(const QString &text, TFormat &f);
  void ApplyCellFlags(int row);
  void BuildControls();

  bool angles_ = true;
  int locked_ = 0;
  QPointer<TfrmFractionUnits> fraction_;
  TDialogCursors *cursors_ = nullptr;
};

// The open custom-units dialog (nullptr when none is open).
extern QPointer<TfrmCustomUnits> frmCustomUnits;
