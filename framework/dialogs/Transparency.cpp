/*
 * Edits the main window's Transparency option live: the track writes each new position straight
 * into the option, so closing only decides what becomes of a value already in effect.
 * mnuTransparencyClick creates the window once, OpenDialog records the option in SavedTransparency
 * and loads the track, and exec runs until Ok, Cancel or the close box hides the window. Of these
 * three only Ok calls Save. Without frmMain or its Options the dialog still opens but touches no
 * option.
 */
#include "framework/dialogs/Transparency.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "framework/ToolMainBase.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/model/CaliperOptions.h"
#include "platform/rtl/SysUtils.h"

QPointer<TfrmTransparency> frmTransparency;
int32_t TfrmTransparency::SavedTransparency = 0;

TfrmTransparency::TfrmTransparency(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTransparency"));
  setWindowTitle(QStringLiteral("Change Transparency"));
  // The outer size is 224 x 113 with the window frame of a resizable dialog.
  resize(216, 86);
  PrepareFrameworkDialog(this, QStringLiteral("Tahoma"), false);
  cursors_ = new TDialogCursors(this);

  Label1 = new QLabel(QStringLiteral("Transparency:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 6, 100, 16);
  lblTrans = new QLabel(QStringLiteral("50"), this);
  lblTrans->setObjectName(QStringLiteral("lblTrans"));
  lblTrans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTrans->setGeometry(160, 6, 48, 16);
  trkTransparency = new QSlider(Qt::Horizontal, this);
  trkTransparency->setObjectName(QStringLiteral("trkTransparency"));
  // Stopping at 10 keeps the tool from being faded out completely: positions 10..100 write option
  // values 90..0.
  trkTransparency->setRange(10, 100);
  trkTransparency->setTickInterval(10);
  trkTransparency->setTickPosition(QSlider::TicksBelow);
  trkTransparency->setSingleStep(1);
  trkTransparency->setPageStep(2);
  trkTransparency->setValue(50);
  trkTransparency->setGeometry(4, 22, 208, 28);
  cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setGeometry(56, 56, 75, 24);
  // Otherwise QDialog could make this button the default one and Return would click it.
  cmdOk->setAutoDefault(false);
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(136, 56, 75, 24);
  cmdCancel->setAutoDefault(false);

  // Connected after setValue(50) above, so building the window does not write 50 into the option.
  connect(trkTransparency, &QSlider::valueChanged, this, [this] { trkTransparencyChange(); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });

  cursors_->Hook(cmdOk, TDialogCursors::Over, true);
  cursors_->Hook(cmdCancel, TDialogCursors::Over, true);
  cursors_->Hook(this, TDialogCursors::Normal, false);
  CenterWindowOnScreen(this);
}

TfrmTransparency::~TfrmTransparency() = default;

TfrmTransparency *TfrmTransparency::Instance() { return frmTransparency.data(); }

void TfrmTransparency::mnuTransparencyClick() {
  if (!frmTransparency) frmTransparency = new TfrmTransparency();
  TfrmTransparency *dlg = frmTransparency;
  // A dialog already open is only brought forward; running OpenDialog again would replace
  // SavedTransparency with the previewed value, and Cancel could no longer go back.
  if (dlg->isVisible()) {
    dlg->raise();
    dlg->activateWindow();
    return;
  }
  dlg->OpenDialog();
  dlg->exec();
}

void TfrmTransparency::OpenDialog() {
  if (!frmMain || !frmMain->Options) return;
  SavedTransparency = frmMain->Options->Transparency;
  // Transparency 30 gives position 70. Transparency 95 gives 5, held at 10, and the call below
  // then writes 90 to the option; SavedTransparency still holds 95 for Cancel. 64 bits keep the
  // subtraction from overflowing on extreme values.
  const int64_t position = 100 - int64_t(SavedTransparency);
  // Silences valueChanged, so the explicit call below is the one update per opening.
  const QSignalBlocker block(trkTransparency);
  trkTransparency->setValue(int(std::clamp<int64_t>(position, 10, 100)));
  // The label, the option and the picture always follow the track after an opening, also when
  // the position did not move (a value outside the track's range left it where it was).
  trkTransparencyChange();
}

void TfrmTransparency::trkTransparencyChange() {
  const int position = trkTransparency->value();
  lblTrans->setText(IntToStr(position));
  if (!frmMain || !frmMain->Options) return;
  frmMain->Options->Transparency = 100 - position;
  frmMain->NeedsRender = true;
}

void TfrmTransparency::cmdOkClick() {
  if (frmMain && frmMain->Options) {
    frmMain->Options->Transparency = 100 - trkTransparency->value();
    frmMain->Options->Save();
    frmMain->NeedsRender = true;
  }
  accept();
}

void TfrmTransparency::cmdCancelClick() {
  if (frmMain && frmMain->Options) {
    frmMain->Options->Transparency = SavedTransparency;
    // The tool shows the restored opacity at once, whichever window has the focus afterwards.
    frmMain->NeedsRender = true;
  }
  // Qualified on purpose: the override of reject() calls this method, so a plain reject() would
  // recurse without end.
  QDialog::reject();
}

void TfrmTransparency::reject() { cmdCancelClick(); }

void TfrmTransparency::closeEvent(QCloseEvent *event) {
  // The close box neither keeps (Ok) nor restores (Cancel): the dialog is only hidden (which
  // also ends a modal loop).
  setResult(QDialog::Rejected);
  // QDialog::closeEvent is not called, since it would call reject(), which is Cancel here and
  // would restore the option.
  event->accept();
}

// Each way of closing hides the window, so the cursor is restored here once for all of them.
void TfrmTransparency::hideEvent(QHideEvent *event) {
  RestoreScreenCursor();
  QDialog::hideEvent(event);
}

void CloseTransparencyDialog() {
  // The visibility test matters: cancelling a hidden dialog would write the old SavedTransparency
  // over a value already kept with Ok.
  if (frmTransparency && frmTransparency->isVisible()) frmTransparency->cmdCancelClick();
}
