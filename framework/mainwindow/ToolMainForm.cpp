// The shared main window: construction, the creation sequence, ownership of the options, units
// and skins, the close and notification-area paths, the start timer and the idle cycle.
#include "framework/mainwindow/ToolMainForm.h"

#include <algorithm>

#include "framework/dialogs/FrameworkDialogs.h"
#include "framework/dialogs/Splash.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"

using namespace ToolMath;

TToolMainForm::TToolMainForm(TProgramKind kind) : identity_(ProgramIdentity(kind)) {
  frmMain = this;
  SetRunningProgram(kind);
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

  OnCreate = [this](TForm *) { FormCreate(); };
  CtrlDown = [] { return KeyIsDown(VK_CONTROL); };
  BuildCommonMenu();
  WireHandlers();
}

TToolMainForm::~TToolMainForm() {
  timStart.SetEnabled(false);
  timMover.SetEnabled(false);
  if (frmMain == this) frmMain = nullptr;
  // The skin list goes first, the options last (what a skin or unit refers to outlives it).
  Skins = nullptr;
  Units = nullptr;
  Options = nullptr;
  skins_.reset();
  units_.reset();
  options_.reset();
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

int TToolMainForm::TransparencyPercent() const { return Options ? Options->Transparency : 0; }

void TToolMainForm::SetSkinList(std::unique_ptr<TSkinList> list) {
  skins_ = std::move(list);
  Skins = skins_.get();
}

std::unique_ptr<TSkinList> TToolMainForm::NewSkinList() const {
  const QString folder = ProgramFolder();
  return std::make_unique<TSkinList>(folder + QStringLiteral("skins"),
                                     folder + QStringLiteral("default/default.ini"),
                                     Options ? Options->skinPath : QString(), identity_.Kind);
}

// ---------------------------------------------------------------------------------------------
// Creation

void TToolMainForm::CreateWindowCommon() {
  SetWidgetCursor(Widget(), crHourGlass);
  Layered.CoverDesktop();
  monitors_ = MonitorList();
  desktopOrigin_ = DesktopRectOf(monitors_).topLeft();
  LayeredDC = 0;
  BlendFunction = TBlendFunction{};
  if (!Layered.MakeLayered()) ::ShowMessage(QStringLiteral("Error in setting transparency"));
  // The icon the notification area shows while the tool is on screen; hiding and showing swap
  // it for the grey and the colour file.
  CoolTrayIcon1.LoadIconFromFile(programFolder_ + QStringLiteral("AppTray.ico"));
  // The menu's pictures: "Visit Website" shows the first. A missing file leaves the item plain.
  ImageList1.Clear();
  ImageList1.AddFromFile(programFolder_ + QStringLiteral("img/visitWebsite.png"));
}

void TToolMainForm::LoadCursors() {
  int slot = 1;
  for (const QString &file : identity_.CursorFiles) {
    Screen().Cursors[slot] = LoadCursorFromFile(programFolder_ + file);
    ++slot;
  }
}

void TToolMainForm::FormCreate() {
  ButtonLayers.assign(ControlTable().size(), TButtonLayers{});
  CreateWindowCommon();  // hourglass, the desktop, the blend, the layered style
  PrepareSrc();
  Layered.OnDesktopChanged = [this] {
    FollowMonitors();
    NeedsRender = true;
  };

  std::exception_ptr failure;
  try {
    const QString folder = ProgramFolder();
    options_ = std::make_unique<TCaliperOptions>(folder + identity_.OptionsFile, identity_.Kind);
    Options = options_.get();
    units_ = std::make_unique<TMeasurements>(folder, identity_.UnitsKind);
    Units = units_.get();
    BuildUnitsMenu();
    mnuStayOnTop->SetChecked(Options->StayOnTop);
    ApplyStayOnTop();
    mnuRunatStartUp->SetChecked(Options->RunAtStart);
    mnuHideSplash->SetChecked(Options->HideSplash);
    if (Options->Quality)
      mnuHigh->SetChecked(true);
    else
      mnuLow->SetChecked(true);
    SetMasterAlpha(int(RoundHalfEven((100 - (long double)Options->Transparency) * 2.55L)));
    mnuStickyAngle->SetChecked(Options->StickyAngle);
    ApplyToolChecks();
    CoolTrayIcon1.SetEnabled(Options->SystemTrayIcon);
    if (!Options->RightClickMenu) CoolTrayIcon1.PopupMenu = nullptr;
    PopupMenu1.AutoPopup = Options->RightClickMenu;
    mnuShowTooltips->SetChecked(Options->Tooltips);

    const QRect desk = DesktopRect();
    if (Options->FirstTime) {
      Options->FirstTime = false;
      const TMonitor m0 = MonitorCount() > 0 ? Monitor(0) : TMonitor{};
      Options->X = m0.Left() - desk.left() + 200;
      Options->Y = m0.Top() - desk.top() + 150;
      Options->Save();
    }
    OriginX = Options->X;
    OriginY = Options->Y;
    ReadToolState();

    SetSkinList(NewSkinList());
    BuildSkinsMenu(Skins);

    CloseExits = true;
    MaxLength = MaxLengthFor(desk.width(), desk.height(), Options->MaxLength);
    BuildLayers();
    DragPart = -1;
  } catch (...) {
    failure = std::current_exception();
  }

  LoadCursors();
  SetSrcCursor(1);
  Application->HintHidePause = 6000;
  Application->HintShortPause = 0;
  Application->OnIdle = [this](TApplication *, bool &Done) { AppIdle(Done); };

  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------------------------
// Closing and the notification area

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
  // The programs differ in the order of the first two steps. A missing icon file keeps the
  // current icon; the rest of the steps still run.
  if (identity_.ShowItemBeforeIcon && mnuOpen) mnuOpen->SetVisible(true);
  CoolTrayIcon1.LoadIconFromFile(programFolder_ + QStringLiteral("AppTrayGray.ico"));
  if (!identity_.ShowItemBeforeIcon && mnuOpen) mnuOpen->SetVisible(true);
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
  // The click that hid the tool left the Close control pressed or lit.
  ResetCloseLooks();
  NeedsRender = true;
}

void TToolMainForm::SetReadingTitle(const QString &title) {
  if (Caption() != title) SetCaption(title);
}

QString TToolMainForm::ReadingCaption(const QString &text, const QString &unitName) const {
  return ::ReadingCaption(identity_, text, unitName);
}

// ---------------------------------------------------------------------------------------------
// The idle cycle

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

// ---------------------------------------------------------------------------------------------
// Geometry

float TToolMainForm::AngleOf(float X, float Y) const {
  const long double dx = static_cast<long double>(X) - PivotX() - OriginX;
  const long double dy = static_cast<long double>(Y) - PivotY() - OriginY;
  return AngleOfOffset(dx, dy);
}

float TToolMainForm::NormalizeAngle(float A) const { return ToolMath::NormalizeAngle(A); }

float TToolMainForm::ClampToOne(float V) const { return ToolMath::ClampToOne(V); }

void TToolMainForm::AddToLength(int axis, float Delta) {
  float &m = Axis(axis).Length;
  m = F32(static_cast<long double>(m) + Delta);
  if (!LayersEmpty()) {
    Typing = false;
    NeedsRender = true;
  }
}
