// The calipers' main window: its menu items, its part of the creation, its controls, the reading
// from the zero point and the slide drag.
#include "calipers/MainForm.h"

#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/rtl/SysUtils.h"

using ToolMath::F32;

namespace {

// The 16 controls in skin order (the order of every pass).
const TControlInfo kControls[kcControlCount] = {
    {paClose, 0, 0, false, nullptr},
    {paRelease, 0, 0, false, "Change Base Color Bars (C)"},
    {paRelease, 0, 0, false, "Change Slider Color Bars (K)"},
    {paMenu, 0, 0, false, "Display Menu (right click)"},
    {paFlipUp, 1, 0, false, "Rotate to nearest 45 degrees (F)"},
    {paFlipDown, -1, 0, false, "Rotate to last 45 degrees (L)"},
    {paRotate, 1, 0, true, "Rotate cockwise (Shift + >)"},
    {paRotate, -1, 0, true, "Rotate counter-cockwise (Shift + <)"},
    {paSlide, -1, 0, true, "Move Inwards"},
    {paSlide, 1, 0, true, "Move Outwards"},
    {paExtend, -1, 0, true, "Reduce Distance (shift + arrow keys)"},
    {paExtend, 1, 0, true, "Extend Distance (shift + arrow keys)"},
    {paMoveH, -1, 0, true, "Move Left (left arrow)"},
    {paMoveV, -1, 0, true, "Move Up (up arrow)"},
    {paMoveH, 1, 0, true, "Move Right (right arrow)"},
    {paMoveV, 1, 0, true, "Move Down (down arrow)"},
};

}  // namespace

TfrmMain::TfrmMain() : TBeamToolForm(TProgramKind::Calipers) {
  // The calipers' items in the common menu tree: Show Color Bars after Stay On Top, Set Angle
  // after Transparency (the locks after Sticky Angles are the beam's).
  mnuColorBars = InsertMenuItemAfter(mnuStayOnTop, "mnuColorBars", "Show Color Bars");
  mnuColorBars->SetChecked(true);
  mnuSetAngle = InsertMenuItemAfter(mnuTransparency, "mnuSetAngle", "Set Angle");
  OnMenuClick(mnuColorBars, &TfrmMain::mnuColorBarsClick);
  OnMenuClick(mnuSetAngle, &TfrmMain::mnuSetAngleClick);
}

std::span<const TControlInfo> TfrmMain::ControlTable() const { return kControls; }

void TfrmMain::ApplyToolChecks() {
  TBeamToolForm::ApplyToolChecks();
  mnuColorBars->SetChecked(Options->ColorBars);
}

// ---------------------------------------------------------------------------------------------
// Reading

QString TfrmMain::FormatMeasurement() const {
  const int i = Units ? Units->Selected : -1;
  // A unit without a usable calibration (one an automation client grew) has no reading.
  if (!Units || !Units->IsUsable(i)) return QString();
  // The difference first, then the unit, all in 80 bits.
  const long double v = (static_cast<long double>(Measurement) - ZeroOffset) /
                        Units->GetPixelNum(i) * Units->GetUnitNum(i) * ExternalZoom;
  QString pattern = QStringLiteral("0.");
  if (Units->GetDecimals(i) > 0) pattern += QString(Units->GetDecimals(i), QLatin1Char('#'));
  return FormatFloat(pattern, v);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TfrmMain::DragSlide(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) {
  // A committed sticky 360 (or a typed angle beyond it) comes down one turn before the drag.
  if (Angle >= 360) Angle = F32(static_cast<long double>(Angle) - 360);
  DragLeg(X, Y, LockAngle, LockMeasurement);
}
