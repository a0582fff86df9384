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

void TfrmMain::NextSlideAColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextSlideAColor();
  Options->SelectedSlideAColor = skin->SlideAColorIndex;
  BuildLayers();
}

void TfrmMain::NextSlideBColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextSlideBColor();
  Options->SelectedSlideBColor = skin->SlideBColorIndex;
  BuildLayers();
}
