/*
 * Cancels from the inside out: the unit-format dialog goes before the custom-units dialog whose
 * row it edits, then the independent windows are closed.
 */
#include "framework/dialogs/FrameworkDialogs.h"

#include "framework/dialogs/AboutThisSkin.h"
#include "framework/dialogs/CustomUnits.h"
#include "framework/dialogs/FractionUnits.h"
#include "framework/dialogs/HelpWindow.h"
#include "framework/dialogs/Transparency.h"

void CloseFrameworkDialogs() {
  if (TfrmCustomUnits *dlg = frmCustomUnits.data()) {
    if (TfrmFractionUnits *f = dlg->frmFractionUnits()) f->cmdCancelClick();
    dlg->cmdCancelClick();
  }
  CloseTransparencyDialog();
  CloseAboutThisSkin();
  CloseHelpWindows();
}
