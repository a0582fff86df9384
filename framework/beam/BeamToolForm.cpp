// The beam tools' main window: state, the reading skeleton, the sticky angles, the re-centring and
// the one-axis geometry.
#include "framework/beam/BeamToolForm.h"

#include <cfloat>
#include <cmath>

#include "framework/beam/BeamGeometry.h"
#include "framework/mainwindow/DragGeometry.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/SysUtils.h"

using namespace ToolMath;

TBeamToolForm::TBeamToolForm(TProgramKind kind)
    : TToolMainForm(kind), BaseImage(std::make_unique<TBitmap32>()),
      BarTile(std::make_unique<TBitmap32>()) {
  // The locks follow Sticky Angles in the common tree.
  mnuLockAngle = InsertMenuItemAfter(mnuStickyAngle, "mnuLockAngle", "Lock Angle");
  mnuLockMeasurement = InsertMenuItemAfter(mnuLockAngle, "mnuLockMeasurement", "Lock Measurement");
  OnMenuClick(mnuLockAngle, &TBeamToolForm::mnuLockAngleClick);
  OnMenuClick(mnuLockMeasurement, &TBeamToolForm::mnuLockMeasurementClick);
}

TBeamToolForm::~TBeamToolForm() = default;

// ---------------------------------------------------------------------------------------------
// State

void TBeamToolForm::ReadToolState() {
  ExternalZoom = 1.0f;  // never saved: every start reads as the tool itself measures
  Angle = Options->Angle;
  Measurement = Options->Measurement;
}

void TBeamToolForm::StoreToolState() {
  // The unsnapped angle, and the opening as the redraw clamped and rounded it.
  Options->Angle = Angle;
  Options->Measurement = Measurement;
}

TToolAxis TBeamToolForm::Axis(int) { return {Angle, ShownAngle, Measurement}; }

float TBeamToolForm::SnapAngle(float angle) const { return Beam::StickyAngle(angle); }

// ---------------------------------------------------------------------------------------------
// Reading

void TBeamToolForm::ReadingStep() {
  const QString text = ReadingText();
  // The value as the readout shows it, rounded to the unit's places. A reading beyond the range
  // of the 32-bit field (an absurd zoom) is held at its end instead of becoming infinite.
  long double v = 0;
  if (!TryStrToFloat(text, v)) v = 0;
  ShownValue = F32(std::clamp<long double>(v, -FLT_MAX, FLT_MAX));
  if (Typing) return;
  ShownText = text;
  const QString unit = Units ? Units->GetUnitName(Units->Selected) : QString();
  const QString caption = ReadingCaption(ShownText, unit);
  CoolTrayIcon1.SetHint(caption);
  SetReadingTitle(caption);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TBeamToolForm::AddToMeasurement(float Delta) { AddToLength(0, Delta); }

void TBeamToolForm::DragLeg(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) {
  const ToolDrag::TAxisState r = ToolDrag::DragAxisGeometry(
      {Angle, Measurement}, {PivotWindowX(), PivotWindowY()},
      {static_cast<long double>(LastMouseX), static_cast<long double>(LastMouseY)},
      {static_cast<long double>(X), static_cast<long double>(Y)}, LockAngle, LockMeasurement);
  Angle = r.Angle;
  Measurement = r.Length;
  if (!LayersEmpty()) NeedsRender = true;
}

void TBeamToolForm::CenterOnScreen() {
  Angle = 0;
  Measurement = 100;
  const QPoint centre = PrimaryCentre();
  OriginX = centre.x() - int32_t(RoundHalfEven(PivotX()));
  OriginY = centre.y() - int32_t(RoundHalfEven(PivotY()));
  NeedsRender = true;
}
