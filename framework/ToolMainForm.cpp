#include "framework/ToolMainForm.h"

#include <algorithm>

#include "framework/CustomUnits.h"
#include "framework/ToolMainMath.h"
#include "framework/splash.h"
#include "platform/gui/Application.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"

TToolMainForm::TToolMainForm(const TToolIdentity &identity) : identity_(identity) {
  programFolder_ = IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName()));
  SetCaption(identity_.Caption);
  SetBorderStyle(TBorderStyle::bsNone);
  PopupMenu = &PopupMenu1;
  PopupMenu1.Images = &ImageList1;
  timStart.OnTimer = [this](TTimer *t) { timStartTimer(t); };
  CoolTrayIcon1.SetHint(identity_.AppTitle);
  CoolTrayIcon1.SetIconVisible(true);
  CoolTrayIcon1.PopupMenu = &PopupMenu1;
  CoolTrayIcon1.LeftPopup = true;
  CoolTrayIcon1.MinimizeToTray = true;
  CoolTrayIcon1.OnDblClick = [this](TTrayIcon *s) { CoolTrayIcon1DblClick(s); };
  CoolTrayIcon1.OnMinimizeToTray = [this](TTrayIcon *s) { CoolTrayIcon1MinimizeToTray(s); };
  if (Widget()) CoolTrayIcon1.SetMainWidget(Widget());
}

TToolMainForm::~TToolMainForm() {
  timStart.SetEnabled(false);
  timMover.SetEnabled(false);
  if (frmMain == this) frmMain = nullptr;
}

void TToolMainForm::SetProgramFolder(const QString &folder) {
  programFolder_ = IncludeTrailingPathDelimiter(folder);
}

void TToolMainForm::SetMasterAlpha(int Value) {
  MasterAlpha = std::clamp(Value, 0, 255);
  NeedsRender = true;
}

bool TToolMainForm::TrayUsable() const {
  return Options && Options->SystemTrayIcon && Options->RightClickMenu &&
         TTrayIcon::SystemTrayAvailable();
}

void TToolMainForm::CreateWindowCommon() {
  SetWidgetCursor(Widget(), crHourGlass);
  Layered.CoverDesktop();
  LayeredDC = 0;
  BlendFunction = TBlendFunction{};
  if (!Layered.MakeLayered()) ::ShowMessage(QStringLiteral("Error in setting transparency"));
  // The icon the notification area shows while the tool is on screen; hiding and showing swap
  // it for the grey and the colour file.
  CoolTrayIcon1.LoadIconFromFile(programFolder_ + QStringLiteral("AppTray.ico"));
}

void TToolMainForm::LoadCursors() {
  int slot = 1;
  for (const QString &file : identity_.CursorFiles) {
    Screen().Cursors[slot] = LoadCursorFromFile(programFolder_ + file);
    ++slot;
  }
}

void TToolMainForm::SaveAtExit() {
  if (Options) Options->Save();
  if (Units) Units->Save();
}

void TToolMainForm::FormClose(TCloseAction &action) {
  if (CloseExits) {
    // A client's OnQuit handler (or the user) may ask to close again while we wait for it.
    if (closing_) {
      action = caNone;
      return;
    }
    closing_ = true;
    timMover.SetEnabled(false);
    // Open dialogs end as their Cancel would, before the options and units are written and long
    // before they are freed.
    CloseFrameworkDialogs();
    SaveAtExit();
    if (OnQuitEvent) OnQuitEvent();
    // The skin list stays alive until the window is destroyed: the program may still go on when
    // ending it is refused, and every handler that could run until then reaches it.
    action = caFree;
    closing_ = false;
    return;
  }
  CoolTrayIcon1.HideMainForm();
  CoolTrayIcon1MinimizeToTray(&CoolTrayIcon1);
  action = caNone;
}

void TToolMainForm::mnuExitClick(TMenuItem *) {
  CloseExits = true;
  Close();
}

void TToolMainForm::HideToTray() {
  CloseExits = !TrayUsable();
  Close();
  CloseExits = true;
}

void TToolMainForm::timStartTimer(TTimer *) {
  timStart.SetEnabled(false);
  if (Application->Tag == 1) {
    if (TTrayIcon::SystemTrayAvailable() && (!Options || Options->SystemTrayIcon)) {
      CloseExits = false;
      Close();
    } else {
      // Nothing in the notification area could bring the tool back: show it instead.
      Show();
      NeedsRender = true;
    }
  }
  CloseExits = true;
  Application->Tag = 0;
}

void TToolMainForm::CoolTrayIcon1MinimizeToTray(TTrayIcon *) {
  // A missing icon file keeps the current icon; the rest of the steps still run.
  CoolTrayIcon1.LoadIconFromFile(programFolder_ + QStringLiteral("AppTrayGray.ico"));
  if (mnuOpen) mnuOpen->SetVisible(true);
  if (Options && Options->ShowMinimizeBalloon) {
    CoolTrayIcon1.ShowBalloonHint(identity_.BalloonTitle, identity_.BalloonText,
                                  TBalloonHintIcon::Info, 30);
    Options->ShowMinimizeBalloon = false;
    Options->Save();
  }
}

void TToolMainForm::mnuOpenClick(TMenuItem *) {
  CoolTrayIcon1.LoadIconFromFile(programFolder_ + QStringLiteral("AppTray.ico"));
  CoolTrayIcon1.ShowMainForm();
  if (mnuOpen) mnuOpen->SetVisible(false);
  ResetAfterShow();
  NeedsRender = true;
}

void TToolMainForm::SetReadingTitle(const QString &title) {
  if (Caption() != title) SetCaption(title);
}

void TToolMainForm::ApplyStayOnTopCommon(bool on) {
  Layered.SetStayOnTop(on);
  // The splash stays above the tool while it is up.
  if (SplashVisible()) RaiseSplash();
}

bool TToolMainForm::IsForeground() { return Layered.IsForeground(); }

void TToolMainForm::AppIdle(bool &Done) {
  Done = true;
  if (rendering_ || LayersEmpty()) return;
  if (NeedsRender) {
    Render();
  } else if (ButtonVisualsChanged || IsForeground() == DrawnInactive) {
    RepaintSrc();
    ApplyAlpha();
  }
  // A render that had to re-centre the tool, or a refresh that set the alpha, asks for the full
  // render at once instead of waiting for some later event.
  if (NeedsRender && !LayersEmpty()) Done = false;
}

void TToolMainForm::ApplyAlpha() {
  const bool fg = IsForeground();
  SetMasterAlpha(ToolMath::MasterAlphaFor(TransparencyPercent(), fg));
  DrawnInactive = !fg;
  FadeAndPresent();
  ButtonVisualsChanged = false;
}
