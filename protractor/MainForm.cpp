// The protractor's main window: its part of the creation, its state and reading, and the
// geometry of its two arms.
#include "protractor/MainForm.h"

#include <cmath>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/DragGeometry.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "protractor/ArmGeometry.h"

using namespace ToolMath;

// Keeps the live angles and lengths of the two arms and turns them into the reading. ReadToolState
// loads them from Options and StoreToolState writes them back; in between, DragArm and
// CenterOnScreen change them and set NeedsRender instead of drawing. ReadingStep works from the
// shown angles, not the stored ones, so a snapped arm reads as it is shown. Window position and
// pivot together give the vertex that both arms turn about.
TfrmMain::TfrmMain() : TToolMainForm(TProgramKind::Protractor) {
  // The protractor's items in the common menu tree.
  mnuThinColorBars = InsertMenuItemAfter(mnuStayOnTop, "mnuThinColorBars", "Thin Color Bars");
  mnuLinkAngles = InsertMenuItemAfter(mnuStickyAngle, "mnuLinkAngles", "Link Angles");
  // Goes in after mnuLinkAngles, so that item must exist first; the menu order becomes Sticky
  // Angle, Link Angles, Swap Angles.
  mnuSwapAngles = InsertMenuItemAfter(mnuLinkAngles, "mnuSwapAngles", "Swap Angles");
  OnMenuClick(mnuThinColorBars, &TfrmMain::mnuThinColorBarsClick);
  OnMenuClick(mnuLinkAngles, &TfrmMain::mnuLinkAnglesClick);
  OnMenuClick(mnuSwapAngles, &TfrmMain::mnuSwapAnglesClick);
  mnuThinColorBars->SetChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Creation and state

void TfrmMain::ApplyToolChecks() {
  mnuThinColorBars->SetChecked(Options->ColorBars);
  mnuLinkAngles->SetChecked(Options->LinkAngles);
}

void TfrmMain::ReadToolState() {
  AngleA = Options->AngleA;
  AngleB = Options->AngleB;
  MeasurementA = Options->MeasurementA;
  MeasurementB = Options->MeasurementB;
  // The zero angle is not kept in Options: StoreToolState does not write it, so each read starts
  // again from 0.
  ZeroOffset = 0;
}

void TfrmMain::StoreToolState() {
  Options->AngleA = AngleA;
  Options->AngleB = AngleB;
  Options->MeasurementA = MeasurementA;
  Options->MeasurementB = MeasurementB;
}

TToolAxis TfrmMain::Axis(int i) {
  if (i == 0) return {AngleA, ShownAngleA, MeasurementA};
  return {AngleB, ShownAngleB, MeasurementB};
}

float TfrmMain::SnapAngle(float angle) const { return Protractor::StickyAngle(angle); }

// ---------------------------------------------------------------------------------------------
// Geometry

void TfrmMain::AddToMeasurement(bool ArmA, float Delta) { AddToLength(ArmA ? 0 : 1, Delta); }

// Works on references to the members, so arm and partner are picked once and one body serves both
// arms.
void TfrmMain::DragArm(int32_t X, int32_t Y, bool LengthOnly, bool KeepLength, bool ArmA) {
  const ToolDrag::TPointF V{OriginX + PivotX(), OriginY + PivotY()};
  float &angle = ArmA ? AngleA : AngleB;
  float &length = ArmA ? MeasurementA : MeasurementB;
  float &other = ArmA ? AngleB : AngleA;
  const ToolDrag::TAxisState r = ToolDrag::DragAxisGeometry(
      {angle, length}, V,
      {static_cast<long double>(LastMouseX), static_cast<long double>(LastMouseY)},
      {static_cast<long double>(X), static_cast<long double>(Y)}, LengthOnly, KeepLength);
  // Must run before angle is overwritten, because the turn is the new angle minus the old one.
  // With A going from 10 to 25, a linked B at 40 becomes 55.
  if (Options && Options->LinkAngles)
    other = F32(static_cast<long double>(other) + (static_cast<long double>(r.Angle) - angle));
  angle = r.Angle;
  length = r.Length;
  if (!LayersEmpty()) NeedsRender = true;
}

void TfrmMain::CenterOnScreen() {
  AngleA = 0;
  AngleB = 10;
  MeasurementA = 200;
  MeasurementB = 200;
  ZeroOffset = 0;
  if (TMenuItem *zero = mnuSetZeroAngle()) zero->SetChecked(false);  // the zero angle is gone
  const QPoint centre = PrimaryCentre();
  // Subtracts the pivot so that the vertex, not the window's corner, lands on the centre: centre
  // 960 and pivot 250 give origin 710.
  OriginX = centre.x() - int32_t(RoundHalfEven(PivotX()));
  OriginY = centre.y() - int32_t(RoundHalfEven(PivotY()));
  NeedsRender = true;
}

// ---------------------------------------------------------------------------------------------
// Reading

Protractor::TAngleUnitFormat TfrmMain::SelectedUnitFormat() const {
  Protractor::TAngleUnitFormat u;
  // Without a unit list the caller gets a default-constructed format.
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
  // While a value is being typed, only ShownValue is refreshed; text, tray hint and title stay as
  // they are.
  if (Typing) return;
  ShownText = r.Text;
  const QString caption = ReadingCaption(ShownText, u.Name);
  CoolTrayIcon1.SetHint(caption);
  SetReadingTitle(caption);
}
