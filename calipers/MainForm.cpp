// The calipers' main window: its menu items, its part of the creation, its controls, the reading
// from the zero point and the slide drag.
#include "calipers/MainForm.h"

#include "framework/beam/BeamControls.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/rtl/SysUtils.h"

using ToolMath::F32;

namespace {

// The 16 controls in skin order (the order of every pass): the beam's rows with the slide colour
// control after the base colour control.
constexpr auto kControls = JoinArrays(
    std::array{BeamControls::Close, BeamControls::ColorBase,
               TControlInfo{"ColorSlide", paRelease, 0, 0, false, "Change Slider Color Bars (K)"},
               BeamControls::Menu},
    BeamControls::Steps);
static_assert(MatchesSkinControls(kControls, kCalipersControls),
              "the control table lists the skin's controls in skin order");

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
