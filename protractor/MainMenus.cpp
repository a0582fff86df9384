// The protractor's menu items and option commands of its own (thin colour bars, linked and
// swapped arms, the colour bars' colours, the zero angle), which the keyboard, the mouse and
// automation call as well.
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/mainwindow/ToolMenus.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "protractor/MainForm.h"

using ToolMath::F32;

void TfrmMain::UnitChosen() { NeedsRender = true; }

void TfrmMain::ZeroItemClick(TMenuItem *Sender) {
  Sender->SetChecked(!Sender->Checked());
  if (Sender->Checked())
    ZeroOffset = NormalizeAngle(
        F32(static_cast<long double>(NormalizeAngle(AngleB)) - NormalizeAngle(AngleA)));
  else
    ZeroOffset = 0;
  NeedsRender = true;
}

void TfrmMain::SyncSkinColors() {
  TCaliperSkin *skin = CurrentSkin();
  skin->SlideAColorIndex = Options->SelectedSlideAColor;
  skin->SlideBColorIndex = Options->SelectedSlideBColor;
}

void TfrmMain::SetLinkAngles(bool Value) {
  if (Options) ToolMenus::SetCheck(mnuLinkAngles, Value, Options->LinkAngles, Options);
}

void TfrmMain::mnuLinkAnglesClick(TMenuItem *) { SetLinkAngles(!mnuLinkAngles->Checked()); }

void TfrmMain::mnuThinColorBarsClick(TMenuItem *) {
  if (!Options) return;
  ToolMenus::ToggleCheck(mnuThinColorBars, Options->ColorBars, Options);
  BuildLayers();
}

void TfrmMain::SwapAngles() {
  std::swap(AngleA, AngleB);
  NeedsRender = true;
}

void TfrmMain::mnuSwapAnglesClick(TMenuItem *) { SwapAngles(); }

namespace {
// One colour bar's next colour: stepped in the skin, remembered in the options, and drawn.
void NextBarColor(TfrmMain &form, void (TCaliperSkin::*next)(), int32_t TCaliperSkin::*index,
                  int32_t TCaliperOptions::*selected) {
  TCaliperSkin *skin = form.CurrentSkin();
  if (!skin || !form.Options) return;
  (skin->*next)();
  form.Options->*selected = skin->*index;
  form.BuildLayers();
}
}  // namespace

void TfrmMain::NextSlideAColor() {
  NextBarColor(*this, &TCaliperSkin::NextSlideAColor, &TCaliperSkin::SlideAColorIndex,
               &TCaliperOptions::SelectedSlideAColor);
}

void TfrmMain::NextSlideBColor() {
  NextBarColor(*this, &TCaliperSkin::NextSlideBColor, &TCaliperSkin::SlideBColorIndex,
               &TCaliperOptions::SelectedSlideBColor);
}
