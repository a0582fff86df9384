// The calipers' menu commands: the zero point in the Units menu, the colour bars (shown or not,
// the slide's next colour) and the Set Angle question.
#include "calipers/MainForm.h"
#include "framework/mainwindow/ToolKeys.h"
#include "framework/mainwindow/ToolMenus.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "platform/gui/Application.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// The zero point

void TfrmMain::BuildUnitsMenu() {
  TBeamToolForm::BuildUnitsMenu();
  // A rebuilt menu (after the calibration dialog) must not forget a zero point that is set.
  SyncZeroItem();
}

void TfrmMain::SyncZeroItem() {
  if (TMenuItem *zero = ZeroItem()) zero->SetChecked(ZeroOffset != 0);
}

void TfrmMain::ZeroItemClick(TMenuItem *Sender) {
  // A checked item clears the zero point; an unchecked one takes the present opening as zero.
  const bool set = !(Sender && Sender->Checked());
  ZeroOffset = set ? Measurement : 0;
  // The check mark tells whether a zero point is set: a zero point at an opening of 0 is none.
  SyncZeroItem();
  NeedsRender = true;
}

// ---------------------------------------------------------------------------------------------
// The colour bars

void TfrmMain::mnuColorBarsClick(TMenuItem *) {
  if (!Options) return;
  ToolMenus::ToggleCheck(mnuColorBars, Options->ColorBars, Options);
  BuildLayers();
}

void TfrmMain::SyncSkinColors() {
  // Without the bars nothing shows a colour, and the options' indexes are not the skin's.
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options || !Options->ColorBars) return;
  skin->BaseColorIndex = Options->SelectedBaseColor;
  skin->SlideColorIndex = Options->SelectedSlideColor;
  // An index beyond the list shows the first colour, as the rebuild drew it.
  skin->CurrentBaseColor();
  skin->CurrentSlideColor();
}

void TfrmMain::NextSlideColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextSlideColor();
  Options->SelectedSlideColor = skin->SlideColorIndex;
  BuildLayers();
}

// ---------------------------------------------------------------------------------------------
// Set Angle

void TfrmMain::DoClose(TCloseAction &action) {
  TBeamToolForm::DoClose(action);
  if (action == caFree) exited_ = true;
}

void TfrmMain::mnuSetAngleClick(TMenuItem *) {
  QString text;
  const std::weak_ptr<int> alive = alive_;
  const bool ok = Prompts().InputQuery(Identity().AppTitle,
                                       QStringLiteral("Enter an angle in degrees to rotate the Calipers to:"),
                                       text);
  // While the question was open the program may have been told to quit (an automation client,
  // the notification area's Exit): the window is then closing or gone, and nothing may touch it.
  if (alive.expired() || exited_ || Application->Terminated()) return;
  if (!ok) return;
  float angle = 0;
  try {
    // A number beyond the 32-bit range (1e39) would turn the calipers to an infinite angle.
    angle = ToolKeys::CheckedF32(StrToFloat(text));
  } catch (const Exception &) {
    ShowMessage(text + QStringLiteral(" is not a valid angle, please enter an angle like 45 or 276.5"));
    return;
  }
  Angle = angle;
  NeedsRender = true;
}
