/*
 * Edits the table of measurement units in a grid and writes it back only on Ok. updateFields
 * copies the units into the grid, where grid row 0 means the header and row n stands for unit n -
 * 1; the grid and its delegate translate Qt's events into the dialog's gridUnits handlers using
 * that numbering. Typed text is filtered at each keystroke and copied straight into the cell, so
 * cmdOkClick can read the cells alone, check all rows and then store them. When the units have
 * formats, column 3 holds a format text instead of a number of decimals, and a repeated click on
 * it opens a second dialog that edits it. The first locked_ rows are fixed except for that last
 * column.
 */
#include "framework/dialogs/CustomUnits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "framework/ToolMainBase.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/dialogs/FractionUnits.h"
#include "framework/model/Measurements.h"
#include "framework/model/WebLink.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Grid

class TUnitsGrid : public QTableWidget {
 public:
  TUnitsGrid(TfrmCustomUnits *owner, QWidget *parent) : QTableWidget(parent), owner_(owner) {}

 protected:
  // A press on a locked cell is swallowed before the base class sees it, so the current cell and
  // the selection stay as they are, and the release that follows does not count as a click.
  void mousePressEvent(QMouseEvent *e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    pressedOnCell_ = false;
    if (index.isValid() && !owner_->gridUnitsSelectCell(index.column(), index.row() + 1)) {
      e->accept();
      return;
    }
    QTableWidget::mousePressEvent(e);
    pressedOnCell_ = index.isValid();
  }
  // Turns a press and release into one click for the owner. Both flags are cleared before the call
  // because gridUnitsClick may run the format dialog modally, and events can arrive meanwhile.
  void mouseReleaseEvent(QMouseEvent *e) override {
    QTableWidget::mouseReleaseEvent(e);
    const bool click = pressedOnCell_ && !afterDouble_ && e->button() == Qt::LeftButton;
    pressedOnCell_ = false;
    afterDouble_ = false;
    if (click) owner_->gridUnitsClick();
  }
  void mouseDoubleClickEvent(QMouseEvent *e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && !owner_->gridUnitsSelectCell(index.column(), index.row() + 1)) {
      e->accept();
      return;
    }
    QTableWidget::mouseDoubleClickEvent(e);
    // As with a double click everywhere: down, up, click, double click, up (no second click).
    afterDouble_ = true;
    pressedOnCell_ = false;
    if (index.isValid() && e->button() == Qt::LeftButton) owner_->gridUnitsDblClick();
  }
  // The base class moves the current cell first and the result is then judged: landing on a locked
  // cell is undone, and a real move counts as a click, so the Remove button and the remembered
  // cell follow the keyboard too.
  void keyPressEvent(QKeyEvent *e) override {
    const QModelIndex before = currentIndex();
    QTableWidget::keyPressEvent(e);
    const QModelIndex after = currentIndex();
    if (after.isValid() && !owner_->gridUnitsSelectCell(after.column(), after.row() + 1)) {
      setCurrentIndex(before);
      return;
    }
    if (after != before && after.isValid()) owner_->gridUnitsClick();
  }
  // Every edit trigger passes through here, so the locked cells are refused in one place. Typing
  // or the edit key can still open the cell editor on a format cell, which is why format texts
  // have to be parsed and checked later.
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override {
    // A double click on a format cell opens the unit-format dialog, not the cell editor.
    if (owner_->Angles() && index.column() == 3 && trigger == DoubleClicked) return false;
    if (index.isValid() && owner_->IsLockedCell(index.column(), index.row() + 1)) return false;
    return QTableWidget::edit(index, trigger, event);
  }

 private:
  TfrmCustomUnits *owner_;
  bool pressedOnCell_ = false;
  bool afterDouble_ = false;
};

class TUnitsDelegate : public QStyledItemDelegate {
 public:
  explicit TUnitsDelegate(TfrmCustomUnits *owner) : QStyledItemDelegate(owner), owner_(owner) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &index) const override {
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setObjectName(QStringLiteral("gridUnitsEditor"));
    const int col = index.column(), row = index.row() + 1;
    // Guards the editor inside the handler, which outlives this call. The handler is connected to
    // textEdited, which Qt emits for user input but not for setText, so the correction below does
    // not call it again.
    QPointer<QLineEdit> guard(editor);
    connect(editor, &QLineEdit::textEdited, owner_, [this, guard, col, row](const QString &typed) {
      if (!guard) return;
      QString value = typed;
      owner_->gridUnitsSetEditText(col, row, value);
      if (value != typed) {
        // Moves the cursor back by the number of characters the filter took away: "12a" with the
        // cursor at 3 becomes "12", and 3 - (3 - 2) puts it at 2. The clamp covers replacements of
        // another length.
        const int pos = guard->cursorPosition() - int(typed.size() - value.size());
        guard->setText(value);
        guard->setCursorPosition(std::clamp(pos, 0, int(value.size())));
      }
      // The cell follows the editor at every keystroke, so Ok sees what was typed.
      writing_ = true;
      owner_->SetCell(col, row, value);
      writing_ = false;
    });
    return editor;
  }
  // Passing the text to gridUnitsGetEditText records it as the value to fall back on when the
  // first keystroke is refused.
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    if (writing_) return;
    auto *line = static_cast<QLineEdit *>(editor);
    QString value = index.data(Qt::EditRole).toString();
    owner_->gridUnitsGetEditText(index.column(), index.row() + 1, value);
    if (line->text() != value) line->setText(value);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    auto *line = static_cast<QLineEdit *>(editor);
    writing_ = true;
    owner_->SetCell(index.column(), index.row() + 1, line->text());
    writing_ = false;
  }
  // Bypasses the style's own drawing and leaves the whole cell to the owner. The save and restore
  // pair is needed because gridUnitsDrawCell sets a clip and then switches clipping off.
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    owner_->gridUnitsDrawCell(index.column(), index.row() + 1, option.rect, *painter,
                              option.state & QStyle::State_Selected);
    painter->restore();
  }

 private:
  TfrmCustomUnits *owner_;
  // Set around SetCell: changing the item makes the view send the data back to the open editor,
  // and setEditorData ignores that echo while this is true. It is mutable because the delegate's
  // overrides are const.
  mutable bool writing_ = false;
};

// ---------------------------------------------------------------------------------------------
// Dialog

QPointer<TfrmCustomUnits> frmCustomUnits;
// The cell of the previous click, shared by all openings. The starting values 0 and 0 match no
// format cell, since those are in column 3 from row 1 on; -1 is stored after a locked cell was
// tried.
int TfrmCustomUnits::LastClickCol = 0;
int TfrmCustomUnits::LastClickRow = 0;

namespace {
// Null when there is no main window; the callers test for it and then show an empty grid or store
// nothing.
TMeasurements *units() { return frmMain ? frmMain->Units : nullptr; }
}  // namespace

TfrmCustomUnits::TfrmCustomUnits(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCustomUnits"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Decides the meaning of column 3 for the life of the dialog, so it has to be known before
  // FormCreate sets the headers and fills the rows.
  if (TMeasurements *u = units()) angles_ = u->HasFormats();
  BuildControls();
  FormCreate();
}

TfrmCustomUnits::~TfrmCustomUnits() = default;

TfrmFractionUnits *TfrmCustomUnits::frmFractionUnits() const { return fraction_.data(); }

TfrmCustomUnits *TfrmCustomUnits::Current() { return frmCustomUnits.data(); }

int TfrmCustomUnits::ShowCustomUnits() {
  if (frmCustomUnits) {
    frmCustomUnits->raise();
    frmCustomUnits->activateWindow();
    return 0;
  }
  // Assigned before exec, so that a second command during the modal loop finds this dialog and
  // raises it.
  frmCustomUnits = new TfrmCustomUnits();
  CenterWindowOnScreen(frmCustomUnits);
  return frmCustomUnits->exec();  // frees itself when closed
}

void TfrmCustomUnits::BuildControls() {
  setWindowTitle(QStringLiteral("Configure Custom Units"));
  resize(513, 359);
  PrepareFrameworkDialog(this, QStringLiteral("MS Sans Serif"), true);
  cursors_ = new TDialogCursors(this);

  const TDialogHeader header =
      BuildDialogHeader(this, QRect(8, 8, 497, 308), QStringLiteral("Calibrate Units"), 300, 420);
  Panel1 = header.Panel1;
  Image1 = header.Image1;
  Image4 = header.Image4;
  ProductName = header.ProductName;

  lblNote = new QLabel(QStringLiteral("The list below contains your custom units of measurement"),
                       Panel1);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setGeometry(66, 38, 420, 16);

  lblLinkHelp = MakeLinkLabel(QStringLiteral("Help on Calibration"), Panel1,
                              [this] { lblLinkHelpClick(); }, false);
  lblLinkHelp->setObjectName(QStringLiteral("lblLinkHelp"));
  lblLinkHelp->setGeometry(366, 64, 120, 18);
  lblLinkHelp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  cmdAddUnit = new QToolButton(Panel1);
  cmdAddUnit->setObjectName(QStringLiteral("cmdAddUnit"));
  cmdAddUnit->setText(QStringLiteral("&Add Unit"));
  cmdAddUnit->setToolTip(QStringLiteral("Add New Unit to List"));
  // Without a focus policy the button leaves the keyboard focus in the grid when it is clicked.
  cmdAddUnit->setFocusPolicy(Qt::NoFocus);
  cmdAddUnit->setGeometry(10, 62, 96, 22);
  cmdAddUnit->setShortcut(QKeySequence(QStringLiteral("Alt+A")));
  connect(cmdAddUnit, &QToolButton::clicked, this, [this] { cmdAddUnitClick(); });

  cmdRemoveUnit = new QToolButton(Panel1);
  cmdRemoveUnit->setObjectName(QStringLiteral("cmdRemoveUnit"));
  cmdRemoveUnit->setText(QStringLiteral("&Remove Unit"));
  cmdRemoveUnit->setToolTip(QStringLiteral("Remove Selected Unit from List"));
  cmdRemoveUnit->setFocusPolicy(Qt::NoFocus);
  cmdRemoveUnit->setGeometry(110, 62, 110, 22);
  cmdRemoveUnit->setShortcut(QKeySequence(QStringLiteral("Alt+R")));
  connect(cmdRemoveUnit, &QToolButton::clicked, this, [this] { cmdRemoveUnitClick(); });

  gridUnits = new TUnitsGrid(this, Panel1);
  gridUnits->setObjectName(QStringLiteral("gridUnits"));
  gridUnits->setGeometry(10, 90, 477, 208);
  gridUnits->setColumnCount(4);
  gridUnits->verticalHeader()->hide();
  gridUnits->verticalHeader()->setMinimumSectionSize(8);
  gridUnits->verticalHeader()->setDefaultSectionSize(15);
  gridUnits->horizontalHeader()->setMinimumSectionSize(8);
  gridUnits->horizontalHeader()->setFixedHeight(17);
  gridUnits->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  gridUnits->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  gridUnits->horizontalHeader()->setHighlightSections(false);
  gridUnits->setColumnWidth(0, 153);
  // The columns take 153 + 3 * 100 = 453 of the grid's 477 pixels, leaving 24 for the frame and a
  // vertical scroll bar.
  for (int c = 1; c < 4; ++c) gridUnits->setColumnWidth(c, 100);
  gridUnits->setShowGrid(true);
  gridUnits->setSelectionMode(QAbstractItemView::ExtendedSelection);
  gridUnits->setSelectionBehavior(QAbstractItemView::SelectItems);
  gridUnits->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked);
  gridUnits->setWordWrap(false);
  // The view does not take ownership of a delegate; this one is freed with the dialog, which its
  // constructor makes its parent.
  gridUnits->setItemDelegate(new TUnitsDelegate(this));

  cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setGeometry(346, 326, 75, 25);
  // Neither button is an auto-default one, so Enter pressed while working in the grid does not
  // trigger Ok or Cancel through it.
  cmdOk->setAutoDefault(false);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(430, 326, 75, 25);
  cmdCancel->setAutoDefault(false);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });

  for (QWidget *w : {static_cast<QWidget *>(cmdOk), static_cast<QWidget *>(cmdCancel),
                     static_cast<QWidget *>(cmdAddUnit), static_cast<QWidget *>(cmdRemoveUnit),
                     static_cast<QWidget *>(lblLinkHelp)})
    cursors_->Hook(w, TDialogCursors::Over, true);
  for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Panel1),
                     static_cast<QWidget *>(Image1), static_cast<QWidget *>(ProductName),
                     static_cast<QWidget *>(Image4), static_cast<QWidget *>(lblNote),
                     static_cast<QWidget *>(gridUnits)})
    cursors_->Hook(w, TDialogCursors::Normal, false);
}

void TfrmCustomUnits::FormCreate() {
  const QStringList headers =
      angles_ ? QStringList{QStringLiteral("Unit Name"), QStringLiteral("Degrees"),
                            QStringLiteral("Length in Units"), QStringLiteral("Unit Format")}
              : QStringList{QStringLiteral("Unit Name"), QStringLiteral("Number of Pixels"),
                            QStringLiteral("Length in Units"), QStringLiteral("Decimal Places")};
  gridUnits->setHorizontalHeaderLabels(headers);
  // LastClickCol/LastClickRow are kept from the previous opening: they belong to the program run.
  updateFields();
  UpdateRemoveButton();
}

void TfrmCustomUnits::updateFields() {
  TMeasurements *u = units();
  const int count = u ? u->Count : 0;
  locked_ = u ? std::max(0, u->LockedCount) : 0;
  // The rows must exist first, because SetCell ignores a row beyond the grid's end.
  gridUnits->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    SetCell(0, row, u->GetUnitName(i));
    SetCell(1, row, FloatToStr(u->GetPixelNum(i)));
    SetCell(2, row, FloatToStr(u->GetUnitNum(i)));
    if (angles_) {
      SetRowFormatValues(row, TFormat{u->GetDecimals(i), u->GetNumeratorIsPI(i),
                                      u->GetDenominator(i), u->GetPadding(i),
                                      u->GetNegativeAngles(i)});
    } else {
      SetCell(3, row, IntToStr(u->GetDecimals(i)));
    }
    ApplyCellFlags(row);
  }
  // The dialog opens on row 1; its first cell that can be edited is current (with predefined
  // units that is the format or decimals cell).
  if (count > 0) SetCurrentCell(IsLockedCell(0, 1) ? 3 : 0, 1);
}

// Counts the header as row 0, so a grid of three units gives 4 and its last unit is in row
// RowCount() - 1.
int TfrmCustomUnits::RowCount() const { return gridUnits->rowCount() + 1; }
// Returns 0 when no cell is current. Col() also gives 0 then, which is a real column, so a caller
// has to test the row.
int TfrmCustomUnits::Row() const {
  const int r = gridUnits->currentRow();
  return r < 0 ? 0 : r + 1;
}
int TfrmCustomUnits::Col() const { return std::max(0, gridUnits->currentColumn()); }

QString TfrmCustomUnits::Cell(int col, int row) const {
  if (row == 0) {
    const QTableWidgetItem *h = gridUnits->horizontalHeaderItem(col);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem *item = gridUnits->item(row - 1, col);
  return item ? item->text() : QString();
}

// Creates the item on first use and gives it its flags at once, so a new cell in a locked row is
// never left editable. For column 3 it changes the text but not the format values stored with the
// item; RowFormat notices the difference.
void TfrmCustomUnits::SetCell(int col, int row, const QString &text) {
  if (row < 1 || row > gridUnits->rowCount() || col < 0 || col > 3) return;
  QTableWidgetItem *item = gridUnits->item(row - 1, col);
  if (!item) {
    item = new QTableWidgetItem(text);
    gridUnits->setItem(row - 1, col, item);
    ApplyCellFlags(row);
  } else if (item->text() != text) {
    item->setText(text);
  }
}

void TfrmCustomUnits::SetCurrentCell(int col, int row) {
  if (row < 1 || row > gridUnits->rowCount()) return;
  gridUnits->setCurrentCell(row - 1, col);
}

// Covers name, pixels and length in the first locked_ rows. Column 3 is left out, so the decimals
// or format of a predefined unit can still be changed.
bool TfrmCustomUnits::IsLockedCell(int col, int row) const {
  return row >= 1 && row <= locked_ && col >= 0 && col <= 2;
}

void TfrmCustomUnits::ApplyCellFlags(int row) {
  for (int col = 0; col < 4; ++col) {
    QTableWidgetItem *item = gridUnits->item(row - 1, col);
    if (!item) continue;
    if (IsLockedCell(col, row)) {
      item->setFlags(Qt::NoItemFlags);
      item->setForeground(QColor(128, 128, 128));
    } else {
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      // An empty QVariant removes the grey again and lets the palette's colour apply.
      item->setData(Qt::ForegroundRole, QVariant());
    }
  }
}

// This text is also what the parsers below read, so both sides must change together. Values 2, PI,
// 4, 3 and negative give "2dp, PI/4, 3pad, -". With a denominator of 0 or less the second part is
// "dec", and the choice of PI does not appear in the text.
QString TfrmCustomUnits::FormatUnitText(int32_t decimals, bool NumeratorIsPI, int32_t denominator,
                                        int32_t padding, bool NegativeAngles) {
  QString s = IntToStr(decimals) + QStringLiteral("dp, ");
  if (denominator <= 0)
    s += QStringLiteral("dec, ");
  else
    s += (NumeratorIsPI ? QStringLiteral("PI") : QStringLiteral("1")) + QLatin1Char('/') +
         IntToStr(denominator) + QStringLiteral(", ");
  s += IntToStr(padding) + QStringLiteral("pad, ");
  s += NegativeAngles ? QLatin1Char('-') : QLatin1Char('+');
  return s;
}

// The text goes in first because SetCell creates the item when it is missing; the exact values are
// then attached to that item for RowFormat.
void TfrmCustomUnits::SetRowFormatValues(int row, const TFormat &f) {
  SetCell(3, row, FormatUnitText(f.decimals, f.pi, f.denominator, f.padding, f.negative));
  if (QTableWidgetItem *item = gridUnits->item(row - 1, 3))
    item->setData(Qt::UserRole, QVariantList{f.decimals, f.pi, f.denominator, f.padding, f.negative});
}

// Applies to the row that is current at the moment of the call and does nothing when there is
// none.
void TfrmCustomUnits::SetRowFormat(int32_t decimals, bool NumeratorIsPI, int32_t denominator,
                                   int32_t padding, bool NegativeAngles) {
  if (Row() < 1) return;
  SetRowFormatValues(Row(), TFormat{decimals, NumeratorIsPI, denominator, padding, NegativeAngles});
}

// Reads one digit, as do the padding parser and the fixed positions below: they assume a text such
// as "2dp, PI/4, 3pad, -", whose second part starts at character 6. Copy and Pos count from 1.
int32_t TfrmCustomUnits::ParseDecimals(const QString &text) {
  return StrToIntDef(Copy(text, 1, 1), 0);
}

bool TfrmCustomUnits::ParseNumeratorIsPI(const QString &text) {
  return Copy(text, 6, 2) == QLatin1String("PI");
}

int32_t TfrmCustomUnits::ParseDenominator(const QString &text) {
  if (Copy(text, 6, 3) == QLatin1String("dec")) return 0;
  const int slash = Pos(QStringLiteral("/"), text);
  const int pad = Pos(QStringLiteral("pad"), text);
  if (slash <= 0) return 0;
  // Between the slash and "pad" stand the denominator, a comma, a space and one padding digit. In
  // "2dp, PI/4, 3pad, -" the slash is at 8 and "pad" at 13, so 13 - 8 - 4 = 1 character is taken:
  // "4".
  return StrToIntDef(Copy(text, slash + 1, pad - slash - 4), 0);
}

int32_t TfrmCustomUnits::ParsePadding(const QString &text) {
  const int pad = Pos(QStringLiteral("pad"), text);
  if (pad <= 1) return 0;
  return StrToIntDef(Copy(text, pad - 1, 1), 0);
}

bool TfrmCustomUnits::ParseNegativeAngles(const QString &text) {
  return text.endsWith(QLatin1Char('-'));
}

// Leaves f untouched when the text is refused. "12dp, dec, 0pad, +" shows why there are two
// passes: the fixed positions read 1 decimal, which prints as "1dp, ..." and does not match, while
// the split reads 12 and does.
bool TfrmCustomUnits::ParseFormatText(const QString &text, TFormat &f) {
  // The fixed positions first (every text the format dialog makes), then the same grammar with
  // numbers of any length; a text is accepted only when it is exactly what its values print as.
  TFormat fixed{ParseDecimals(text), ParseNumeratorIsPI(text), ParseDenominator(text),
                ParsePadding(text), ParseNegativeAngles(text)};
  if (FormatUnitText(fixed.decimals, fixed.pi, fixed.denominator, fixed.padding, fixed.negative) ==
      text) {
    f = fixed;
    return true;
  }
  const QStringList parts = text.split(QStringLiteral(", "));
  if (parts.size() != 4) return false;
  TFormat g;
  if (!parts[0].endsWith(QLatin1String("dp")) ||
      !TryStrToInt(parts[0].chopped(2), g.decimals))
    return false;
  if (parts[1] == QLatin1String("dec")) {
    g.denominator = 0;
  } else {
    const int slash = int(parts[1].indexOf(QLatin1Char('/')));
    if (slash < 0) return false;
    const QString num = parts[1].left(slash);
    if (num == QLatin1String("PI")) g.pi = true;
    else if (num != QLatin1String("1")) return false;
    if (!TryStrToInt(parts[1].mid(slash + 1), g.denominator) || g.denominator <= 0) return false;
  }
  if (!parts[2].endsWith(QLatin1String("pad")) || !TryStrToInt(parts[2].chopped(3), g.padding))
    return false;
  if (parts[3] != QLatin1String("+") && parts[3] != QLatin1String("-")) return false;
  g.negative = parts[3] == QLatin1String("-");
  if (g.decimals < 0 || g.padding < 0) return false;
  // Printing the values again rejects spellings that convert but are not in the normal form, such
  // as a leading zero in "02dp".
  if (FormatUnitText(g.decimals, g.pi, g.denominator, g.padding, g.negative) != text) return false;
  f = g;
  return true;
}

// Prefers the values stored with the item, which also keep a PI choice that a "dec" text cannot
// show. They are used only while they still print as the cell's text; after the user has typed
// over it, the text itself is parsed. False means the text is no valid format.
bool TfrmCustomUnits::RowFormat(int row, TFormat &f) const {
  const QTableWidgetItem *item = gridUnits->item(row - 1, 3);
  if (!item) return false;
  const QVariantList v = item->data(Qt::UserRole).toList();
  if (v.size() == 5) {
    const TFormat kept{v[0].toInt(), v[1].toBool(), v[2].toInt(), v[3].toInt(), v[4].toBool()};
    if (FormatUnitText(kept.decimals, kept.pi, kept.denominator, kept.padding, kept.negative) ==
        item->text()) {
      f = kept;
      return true;
    }
  }
  return ParseFormatText(item->text(), f);
}

// The first row after the locked ones cannot be removed either, so one such unit always remains:
// with two locked rows, row 3 stays and row 4 may go. A current row of 0 disables the button as
// well.
bool TfrmCustomUnits::UpdateRemoveButton() {
  const bool enabled = Row() > locked_ + 1;
  cmdRemoveUnit->setEnabled(enabled);
  return enabled;
}

// An empty text passes, so that a cell can be cleared while typing; StrIsInt does the same. On Ok
// the empty text is read as 0.
bool TfrmCustomUnits::StrIsFloat(const QString &text) {
  long double v;
  return text.isEmpty() || TryStrToFloat(text, v);
}

bool TfrmCustomUnits::StrIsInt(const QString &text) {
  int32_t v;
  return text.isEmpty() || TryStrToInt(text, v);
}

long double TfrmCustomUnits::StrToFloatOrZero(const QString &text) {
  long double v = 0;
  return TryStrToFloat(text, v) ? v : 0.0L;
}

int32_t TfrmCustomUnits::StrToIntOrZero(const QString &text) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : 0;
}

// Twice the left edge plus the width, less the text's width, halved: left 10, width 100 and a text
// 40 wide give (10 + 10 + 100 - 40) / 2 = 40, which leaves 30 pixels on either side.
int TfrmCustomUnits::CenteredTextX(const QRect &rect, const QFontMetrics &canvas,
                                   const QString &text) {
  return (rect.left() + rect.left() + rect.width() - canvas.horizontalAdvance(text)) / 2;
}

int TfrmCustomUnits::CenteredTextY(const QRect &rect, const QFontMetrics &canvas,
                                   const QString &text) {
  return (rect.top() + rect.top() + rect.height() - canvas.height()) / 2;
}

void TfrmCustomUnits::gridUnitsGetEditText(int col, int row, QString &value) {
  LastCellText = value;
}

// Filters one keystroke by changing value in place; the delegate compares it with what was typed
// and corrects the editor. LastCellText always holds the latest accepted text and replaces a
// refused one. The unit name passes unchecked, and so does a typed format, which is checked on Ok.
void TfrmCustomUnits::gridUnitsSetEditText(int col, int row, QString &value) {
  if (col == 1 || col == 2) {
    if (StrIsFloat(value)) {
      LastCellText = value;
    } else {
      Beep();
      value = LastCellText;
    }
  } else if (col == 3 && !angles_) {
    if (StrIsInt(value)) {
      LastCellText = value;
      // More than 4 decimals are cut to 4 without a beep, so "7" and "12" both become "4".
      if (!value.isEmpty() && StrToIntOrZero(value) > 4) {
        LastCellText = QStringLiteral("4");
        value = LastCellText;
      }
    } else {
      Beep();
      value = LastCellText;
    }
  }
}

// Answers whether the cell may become current. Refusing also forgets the remembered click, so the
// next click on a format cell only marks it and does not open the format dialog.
bool TfrmCustomUnits::gridUnitsSelectCell(int col, int row) {
  if (IsLockedCell(col, row)) {
    LastClickCol = -1;
    LastClickRow = -1;
    return false;
  }
  return true;
}

void TfrmCustomUnits::gridUnitsDrawCell(int col, int row, const QRect &rect, QPainter &painter,
                                        bool selected) {
  const QString text = Cell(col, row);
  const bool locked = IsLockedCell(col, row);
  const QPalette &pal = gridUnits->palette();
  QColor pen = pal.color(QPalette::Text);
  QColor brush = pal.color(QPalette::Base);
  if (row == 0) brush = pal.color(QPalette::Button);
  if (selected && !locked) {
    brush = pal.color(QPalette::Highlight);
    pen = pal.color(QPalette::HighlightedText);
  }
  // Comes after the selection colours so that a locked cell is grey in any state.
  if (locked) pen = QColor(128, 128, 128);
  painter.fillRect(rect, brush);
  painter.setPen(pen);
  const QFontMetrics fm(painter.font());
  painter.setClipRect(rect);
  int x, y = CenteredTextY(rect, fm, text);
  if (row == 0)
    x = CenteredTextX(rect, fm, text);
  else
    x = rect.left() + fm.horizontalAdvance(QLatin1Char('X')) / 2;
  // drawText takes the baseline, not the top, hence the added ascent.
  painter.drawText(QPoint(x, y + fm.ascent()), text);
  painter.setClipping(false);
}

void TfrmCustomUnits::gridUnitsClick() {
  if (angles_)
    OpenUnitFormat();
  else
    UpdateRemoveButton();
}

void TfrmCustomUnits::gridUnitsDblClick() {
  if (angles_) OpenUnitFormat();
}

// Works in two steps: a click on a cell stores it at the end, and a further click on the same
// format cell opens the dialog. On a double click the first release stores the cell, or already
// opens the dialog if the cell was remembered, and the double click then finds it matching.
void TfrmCustomUnits::OpenUnitFormat() {
  UpdateRemoveButton();
  const int col = Col(), row = Row();
  if (row >= 1 && col == LastClickCol && row == LastClickRow && col == 3) {
    // Remember the click first: the modal dialog below may outlive a close of this one.
    LastClickCol = col;
    LastClickRow = row;
    if (fraction_) fraction_->deleteLater();  // only the newest one is kept
    auto *dlg = new TfrmFractionUnits(this);
    fraction_ = dlg;
    // The row the dialog was opened for, as long as this dialog lives.
    QPointer<TfrmCustomUnits> owner(this);
    // The handler holds a guarded pointer instead of this, so applying a format after the units
    // dialog is gone does nothing.
    dlg->OnApply = [owner](int32_t decimals, bool pi, int32_t denominator, int32_t padding,
                           bool negative) {
      if (owner) owner->SetRowFormat(decimals, pi, denominator, padding, negative);
    };
    TFormat f;
    const QString text = Cell(3, row);
    // A typed text that does not parse still opens the dialog: each part is then read on its own,
    // and a number that cannot be read becomes 0.
    if (!RowFormat(row, f))
      f = TFormat{ParseDecimals(text), ParseNumeratorIsPI(text), ParseDenominator(text),
                  ParsePadding(text), ParseNegativeAngles(text)};
    dlg->SetDecimals(f.decimals);
    dlg->SetFraction(f.pi, f.denominator);
    dlg->SetPadding(f.padding);
    dlg->SetNegativeAngles(f.negative);
    QPointer<TfrmCustomUnits> self(this);
    dlg->exec();
    // The modal loop may have seen this dialog destroyed; its members must not be touched after
    // that.
    if (!self) return;
  }
  LastClickCol = Col();
  LastClickRow = Row();
}

// Adds a row with the defaults 1 pixel and 1 unit and a name that is not taken by another numbered
// one: after "Custom 2" and "Custom 7" comes "Custom 8". Nothing reaches the units table until Ok.
void TfrmCustomUnits::cmdAddUnitClick() {
  gridUnits->setUpdatesEnabled(false);
  const int oldRows = gridUnits->rowCount();
  gridUnits->setRowCount(oldRows + 1);
  // Kept in 64 bits because a name may end in 2147483647, and adding 1 to that would overflow 32
  // bits.
  int64_t n = 1;
  // The new row is already part of RowCount(), so the scan stops one row before it: three old
  // units give RowCount() 5, rows 1 to 3 are read and row 4 is filled.
  for (int row = 1; row <= RowCount() - 2; ++row) {
    const QString name = Cell(0, row);
    if (Copy(name, 1, 7) != QLatin1String("Custom ")) continue;
    int32_t k;
    if (TryStrToInt(TrimLeft(name.mid(6)), k)) n = std::max<int64_t>(n, int64_t(k) + 1);
  }
  const int row = RowCount() - 1;
  SetCell(0, row, QStringLiteral("Custom ") + IntToStr(n));
  SetCell(1, row, QStringLiteral("1"));
  SetCell(2, row, QStringLiteral("1"));
  if (angles_)
    SetRowFormatValues(row, TFormat{});
  else
    SetCell(3, row, QStringLiteral("2"));
  ApplyCellFlags(row);
  SetCurrentCell(gridUnits->currentColumn() < 0 ? 0 : gridUnits->currentColumn(), row);
  gridUnits->setUpdatesEnabled(true);
  UpdateRemoveButton();
}

void TfrmCustomUnits::cmdRemoveUnitClick() {
  // The condition is evaluated afresh rather than taken from the button's state, so a locked row
  // cannot be removed here.
  if (UpdateRemoveButton()) {
    const int r = Row();
    const int col = std::max(0, gridUnits->currentColumn());
    gridUnits->removeRow(r - 1);
    // The row that moved up becomes current, or the new last row when the last was removed: taking
    // row 5 of 5 leaves RowCount() at 5, and min(5, 4) selects row 4.
    SetCurrentCell(col, std::min(r, RowCount() - 1));
  }
  UpdateRemoveButton();
}

void TfrmCustomUnits::cmdOkClick() {
  TMeasurements *u = units();
  if (!u) {
    accept();
    return;
  }
  // Read and check every row before the table changes, so that it is updated all or not at all.
  struct TRowValues {
    QString name;
    long double pixel, unit;
    TFormat format;
    int32_t decimals;
  };
  std::vector<TRowValues> rows;
  const int count = RowCount() - 1;
  rows.reserve(size_t(std::max(0, count)));
  // Reports the problem, then makes the faulty cell current and returns the focus to the grid; the
  // caller returns afterwards, which leaves the dialog open and the units unchanged.
  auto refuse = [this](int col, int row, const QString &message) {
    ShowMessage(message);
    SetCurrentCell(col, row);
    gridUnits->setFocus();
  };
  for (int row = 1; row <= count; ++row) {
    TRowValues v;
    v.name = Cell(0, row);
    v.pixel = StrToFloatOrZero(Cell(1, row));
    // An empty, unreadable or zero value counts as 1, so the check below meets only numbers that
    // were really entered, such as a negative one.
    if (v.pixel == 0) v.pixel = 1.0L;
    v.unit = StrToFloatOrZero(Cell(2, row));
    if (v.unit == 0) v.unit = 1.0L;
    for (int col = 1; col <= 2; ++col) {
      const long double value = col == 1 ? v.pixel : v.unit;
      if (!TMeasurements::IsUsableCalibration(value)) {
        refuse(col, row, QStringLiteral("'%1' is not a valid calibration value: enter a number above 0.")
                             .arg(Cell(col, row)));
        return;
      }
    }
    if (angles_) {
      if (!RowFormat(row, v.format)) {
        refuse(3, row, QStringLiteral("'%1' is not a valid unit format.").arg(Cell(3, row)));
        return;
      }
      v.decimals = v.format.decimals;
    } else {
      // Empty decimals are stored as 0.
      v.decimals = StrToIntOrZero(Cell(3, row));
    }
    rows.push_back(v);
  }
  u->SetUnitsCount(RowCount() - 2);
  for (int i = 0; i < int(rows.size()); ++i) {
    const TRowValues &v = rows[size_t(i)];
    u->SetUnitName(i, v.name);
    u->SetPixelNum(i, v.pixel);
    u->SetUnitNum(i, v.unit);
    if (angles_) {
      u->SetDecimals(i, v.format.decimals);
      u->SetNumeratorIsPI(i, v.format.pi);
      u->SetDenominator(i, v.format.denominator);
      u->SetPadding(i, v.format.padding);
      u->SetNegativeAngles(i, v.format.negative);
    } else {
      u->SetDecimals(i, v.decimals);
    }
  }
  // The unit whose row is current becomes the selected one, so grid row 3 selects unit 2. This
  // follows the writing of the rows, so the index refers to the new table.
  u->SetSelectedUnit(Row() - 1);
  u->Save();
  if (frmMain) frmMain->BuildUnitsMenu();
  accept();
}

// The qualified call is essential: reject() is overridden to come here, and an unqualified call
// would recurse without end. The edits exist only in the grid and disappear with it.
void TfrmCustomUnits::cmdCancelClick() { QDialog::reject(); }

// QDialog calls reject for Escape and for closing the window, so these take the same path as the
// Cancel button.
void TfrmCustomUnits::reject() { cmdCancelClick(); }

void TfrmCustomUnits::lblLinkHelpClick() { OpenWebLink(QStringLiteral("helpCalibrate")); }

// Runs for Ok and Cancel alike, since both hide the dialog, so a cursor shape set by hovering does
// not stay behind.
void TfrmCustomUnits::hideEvent(QHideEvent *event) {
  RestoreScreenCursor();
  QDialog::hideEvent(event);
}
