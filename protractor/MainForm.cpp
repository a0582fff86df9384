#include "protractor/MainForm.h"

#include <cmath>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Layers.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "platform/gui/Application.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "platform/rtl/SysUtils.h"
#include "protractor/ArmGeometry.h"

using namespace ToolMath;

const TProgramIdentity &TfrmMain::ProtractorIdentity() {
  return ProgramIdentity(TProgramKind::Protractor);
}

namespace {
TMenuItem *AddItem(TMenuItem &parent, const char *name, const QString &caption) {
  TMenuItem *item = parent.Add(caption);
  item->Name = QLatin1String(name);
  return item;
}
}  // namespace

TfrmMain::TfrmMain() : TToolMainForm(TProgramKind::Protractor) {
  OnCreate = [this](TForm *) { FormCreate(); };
  CtrlDown = [] { return KeyIsDown(VK_CONTROL); };

  // The menu tree; the commands behind the items are attached by the menu handling.
  TMenuItem &root = PopupMenu1.Items();
  PopupMenu1.Name = QStringLiteral("PopupMenu1");
  mnuUnits = AddItem(root, "mnuUnits", "Units");
  mnuSkins = AddItem(root, "mnuSkins", "Skins");
  mnuQuality = AddItem(*mnuSkins, "mnuQuality", "Skin Quality");
  mnuLow = AddItem(*mnuQuality, "mnuLow", "Low");
  mnuHigh = AddItem(*mnuQuality, "mnuHigh", "High");
  for (TMenuItem *i : {mnuLow, mnuHigh}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(4);
  }
  AddItem(*mnuSkins, "mnuSeparator4", "-");
  mnuDefaultSkin = AddItem(*mnuSkins, "mnuDefaultSkin", "Base Skin");
  mnuDefaultSkin->SetRadioItem(true);
  mnuDefaultSkin->Tag = 0;
  mnuDefaultSkin->SetChecked(true);
  AddItem(*mnuSkins, "mnuSeparator3", "-");
  mnuAboutThisSkin = AddItem(*mnuSkins, "mnuAboutThisSkin", "About This Skin");
  MoreSkins1 = AddItem(*mnuSkins, "MoreSkins1", "Get More Skins");
  mnuOptions = AddItem(root, "mnuOptions", "Options");
  mnuStayOnTop = AddItem(*mnuOptions, "mnuStayOnTop", "Stay On Top");
  mnuThinColorBars = AddItem(*mnuOptions, "mnuThinColorBars", "Thin Color Bars");
  mnuShowTooltips = AddItem(*mnuOptions, "mnuShowTooltips", "Show Tooltips");
  mnuRunatStartUp = AddItem(*mnuOptions, "mnuRunatStartUp", "Run at StartUp");
  mnuHideSplash = AddItem(*mnuOptions, "mnuHideSplash", "Hide Splash Screen");
  AddItem(*mnuOptions, "mnuSeparator", "-");
  mnuTransparency = AddItem(*mnuOptions, "mnuTransparency", "Transparency");
  mnuMagnifier = AddItem(*mnuOptions, "mnuMagnifier", "Magnifier");
  mnuCenterOnScreen = AddItem(*mnuOptions, "mnuCenterOnScreen", "Center On Screen");
  AddItem(*mnuOptions, "mnuSeparator2", "-");
  mnuHelp = AddItem(*mnuOptions, "mnuHelp", "Help");
  mnuWebLink = AddItem(*mnuOptions, "mnuWebLink", "Visit Website");
  mnuWebLink->SetImageIndex(0);
  AddItem(root, "mnuSeparator5", "-");
  mnuStickyAngle = AddItem(root, "mnuStickyAngle", "Sticky Angles");
  mnuLinkAngles = AddItem(root, "mnuLinkAngles", "Link Angles");
  mnuSwapAngles = AddItem(root, "mnuSwapAngles", "Swap Angles");
  AddItem(root, "mnuSeparator1", "-");
  mnuExit = AddItem(root, "mnuExit", "Exit");
  mnuExit->OnClick = [this](TMenuItem *s) { mnuExitClick(s); };
  mnuOpen = AddItem(root, "mnuOpen", "Show Protractor");
  mnuOpen->SetDefault(true);
  mnuOpen->SetVisible(false);
  mnuOpen->OnClick = [this](TMenuItem *s) { mnuOpenClick(s); };
  WireHandlers();
}

TfrmMain::~TfrmMain() {
  delete Skins;
  Skins = nullptr;
  delete Units;
  Units = nullptr;
  delete Options;
  Options = nullptr;
}

void TfrmMain::FormCreate() {
  CreateWindowCommon();  // hourglass, the desktop, the blend, the layered style
  PrepareSrc();
  Layered.OnDesktopChanged = [this] { NeedsRender = true; };

  std::exception_ptr failure;
  try {
    const QString folder = ProgramFolder();
    Options = new TCaliperOptions(folder + QStringLiteral("Protractor.ini"), TProgramKind::Protractor);
    Units = new TMeasurements(folder, TUnitsKind::Angles);
    BuildUnitsMenu();
    mnuStayOnTop->SetChecked(Options->StayOnTop);
    ApplyStayOnTop();
    mnuRunatStartUp->SetChecked(Options->RunAtStart);
    mnuHideSplash->SetChecked(Options->HideSplash);
    mnuThinColorBars->SetChecked(Options->ColorBars);
    if (Options->Quality)
      mnuHigh->SetChecked(true);
    else
      mnuLow->SetChecked(true);
    SetMasterAlpha(int(RoundHalfEven((100 - (long double)Options->Transparency) * 2.55L)));
    mnuStickyAngle->SetChecked(Options->StickyAngle);
    mnuLinkAngles->SetChecked(Options->LinkAngles);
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
    AngleA = Options->AngleA;
    AngleB = Options->AngleB;
    MeasurementA = Options->MeasurementA;
    MeasurementB = Options->MeasurementB;
    ZeroOffset = 0;

    Skins = new TSkinList(folder + QStringLiteral("skins"), folder + QStringLiteral("default/default.ini"),
                          Options->skinPath, TProgramKind::Protractor);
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
// Geometry

float TfrmMain::AngleOf(float X, float Y) const {
  const long double dx = static_cast<long double>(X) - PivotX() - OriginX;
  const long double dy = static_cast<long double>(Y) - PivotY() - OriginY;
  return AngleOfOffset(dx, dy);
}

float TfrmMain::NormalizeAngle(float A) const { return ToolMath::NormalizeAngle(A); }

float TfrmMain::ClampToOne(float V) const { return ToolMath::ClampToOne(V); }

void TfrmMain::AddToMeasurement(bool ArmA, float Delta) {
  float &m = ArmA ? MeasurementA : MeasurementB;
  m = F32(static_cast<long double>(m) + Delta);
  if (!LayersEmpty()) {
    Typing = false;
    NeedsRender = true;
  }
}

void TfrmMain::DragArm(int32_t X, int32_t Y, bool LengthOnly, bool KeepLength, bool ArmA) {
  const Protractor::TPointF V{OriginX + PivotX(), OriginY + PivotY()};
  float &angle = ArmA ? AngleA : AngleB;
  float &length = ArmA ? MeasurementA : MeasurementB;
  float &other = ArmA ? AngleB : AngleA;
  const Protractor::TArmState r = Protractor::DragArmGeometry(
      {angle, length}, V,
      {static_cast<long double>(LastMouseX), static_cast<long double>(LastMouseY)},
      {static_cast<long double>(X), static_cast<long double>(Y)}, LengthOnly, KeepLength);
  if (Options && Options->LinkAngles)
    other = F32(static_cast<long double>(other) + (static_cast<long double>(r.Angle) - angle));
  angle = r.Angle;
  length = r.Length;
  if (!LayersEmpty()) NeedsRender = true;
}

// ---------------------------------------------------------------------------------------------
// Reading

Protractor::TAngleUnitFormat TfrmMain::SelectedUnitFormat() const {
  Protractor::TAngleUnitFormat u;
  if (!Units) return u;
  const int i = Units->Selected;
  u.Name = Units->GetUnitName(i);
  u.PixelNum = Units->GetPixelNum(i);
  u.UnitNum = Units->GetUnitNum(i);
  u.Decimals = Units->GetDecimals(i);
  u.Padding = Units->GetPadding(i);
  u.Denominator = Units->GetDenominator(i);
  u.NumeratorIsPI = Units->GetNumeratorIsPI(i);
  u.NegativeAngles = Units->GetNegativeAngles(i);
  return u;
}

void TfrmMain::ReadingStep() {
  const Protractor::TAngleUnitFormat u = SelectedUnitFormat();
  const Protractor::TReading r =
      Protractor::ComputeReading(ShownAngleA, ShownAngleB, ZeroOffset, u, !Typing);
  ShownValue = r.ShownValue;
  if (Typing) return;
  ShownText = r.Text;
  const QString caption = Protractor::ReadingCaption(ShownText, u.Name);
  CoolTrayIcon1.SetHint(caption);
  SetReadingTitle(caption);
}

void TfrmMain::CenterOnScreen() {
  AngleA = 0;
  AngleB = 10;
  MeasurementA = 200;
  MeasurementB = 200;
  ZeroOffset = 0;
  if (TMenuItem *zero = mnuSetZeroAngle()) zero->SetChecked(false);  // the zero angle is gone
  const TMonitor primary = PrimaryMonitor();
  OriginX = primary.Width() / 2 - int32_t(RoundHalfEven(PivotX()));
  OriginY = primary.Height() / 2 - int32_t(RoundHalfEven(PivotY()));
  NeedsRender = true;
}
