// What the beam tools share of the pointer, the steps, the keys and the menus: no part lies above
// a control (a control under the slide still takes the press), the drag of the slide and of the
// base, the pointer shapes over them, the double click, the release of ColorBase, the step kinds
// of timMover, the letters C, A and M, the typed and pasted radius, the locks and the base colour.
#include <cmath>

#include "framework/beam/BeamToolForm.h"
#include "framework/mainwindow/ToolKeys.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/mainwindow/ToolSteps.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "framework/model/RectPlus.h"
#include "platform/gui/Application.h"
#include "platform/rtl/SysUtils.h"

using ToolKeys::CheckedDivide;
using ToolKeys::CheckedF32;
using ToolKeys::CheckedF64;

namespace {
// What timMover repeats, by the tools' codes.
const TRepeatKind kRepeatKinds[] = {
    {0, TStepKind::Slide, 0},
    {1, TStepKind::Extend, 0},
    {2, TStepKind::Move, 0},
    {3, TStepKind::Rotate, 0},
};

// The drag parts.
constexpr int kBase = 0, kSlide = 1;
}  // namespace

// ---------------------------------------------------------------------------------------------
// The controls

bool TBeamToolForm::ControlCovered(int, int, int) const { return false; }

bool TBeamToolForm::ControlOffered(int) const { return true; }

void TBeamToolForm::ControlReleased(int c) {
  const TCaliperSkin *skin = CurrentSkin();
  if (skin && Control(c) == skin->ColorBaseRect)
    NextBaseColor();
  else
    ToolControlReleased(c);
}

// ---------------------------------------------------------------------------------------------
// The parts and their drag

int TBeamToolForm::PartAt(int X, int Y, int none) const {
  if (Hit(SlideLayer, X, Y) || Hit(SlidePanelLayer, X, Y)) return kSlide;
  if (Hit(BaseLayer, X, Y) || Hit(BasePanelLayer, X, Y) || HitsBaseExtra(X, Y)) return kBase;
  return none;
}

void TBeamToolForm::DragTo(TShiftState Shift, int X, int Y) {
  // The pressed look of a control keeps its pointer while the button is held.
  const bool pressedLook = SrcCursor == 4 || SrcCursor == 14;
  const bool alt = Shift.Contains(ssAlt), shift = Shift.Contains(ssShift);
  switch (DragPart) {
    case kSlide:
      if (!pressedLook) UpdateCursor(Shift, X, Y, true);
      // The keys win over the lock options: Alt turns only, Shift opens only.
      if (alt)
        DragSlidePart(X, Y, false, true);
      else if (shift)
        DragSlidePart(X, Y, true, false);
      else
        DragSlidePart(X, Y, Options->LockAngle, Options->LockMeasurement);
      break;
    case kBase:
      if (!pressedLook) UpdateCursor(Shift, X, Y, true);
      // Shift keeps the move on the 45-degree directions, Alt on those turned with the beam; Ctrl
      // plays no part (a Ctrl drag is free).
      if (alt || shift)
        MoveBaseConstrained(X, Y, alt ? ToolSteps::GridOffset(Angle) : 0);
      else
        MoveBaseFree(X, Y);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The pointer shape and the double click

void TBeamToolForm::UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) {
  const int control = Identity().ControlDragPart;
  const bool alt = Shift.Contains(ssAlt), shift = Shift.Contains(ssShift);
  const bool lockAngle = Options && Options->LockAngle;
  const bool lockMeasurement = Options && Options->LockMeasurement;
  const bool slideHit = Hit(SlideLayer, X, Y) || Hit(SlidePanelLayer, X, Y);
  const bool baseHit = Hit(BaseLayer, X, Y) || Hit(BasePanelLayer, X, Y);
  if (Pressed) {
    if (DragPart != kBase && DragPart != control &&
        ((Dragging && DragPart == kSlide) || slideHit)) {
      SetSrcCursor(alt || lockMeasurement ? 8 : shift || lockAngle ? 6 : 2);
    } else if (DragPart != kSlide && DragPart != control &&
               ((Dragging && DragPart == kBase) || baseHit)) {
      SetSrcCursor(alt ? 12 : shift ? 10 : 2);
    }
  } else {
    if (DragPart != control && slideHit)
      SetSrcCursor(alt || lockMeasurement ? 7 : shift || lockAngle ? 5 : 1);
    else if (DragPart != control && baseHit)
      SetSrcCursor(alt ? 11 : shift ? 9 : 1);
  }
  Screen().SetCursor(SrcCursor);
}

void TBeamToolForm::SrcDblClick() {
  // The platform delivers the double click before the second press: DragPart is what the first
  // press (or the hover after it) left.
  if (DragPart == Identity().ControlDragPart) return;
  // The second press drags; when its release comes before the next redraw, the shared window
  // commits the new angle (a whole multiple of 45, which no snapping moves).
  Angle = Angle == 0 ? 90 : 0;
  NeedsRender = true;
}

// ---------------------------------------------------------------------------------------------
// Steps

std::span<const TRepeatKind> TBeamToolForm::RepeatKinds() const { return kRepeatKinds; }

bool TBeamToolForm::ExtendControlRides(int, int32_t Step) const {
  // The pointer follows only a control that rides on the slide side (the slide or its panel).
  const TCaliperSkin *skin = CurrentSkin();
  if (!skin) return false;
  const TRectPlus *control = Step > 0 ? skin->OutRect : skin->InRect;
  return control && !control->OnBase;
}

// ---------------------------------------------------------------------------------------------
// Keys and typed readings

int TBeamToolForm::KeyAxis(TShiftState) const { return 0; }

void TBeamToolForm::LetterKey(uint16_t Key, TShiftState Shift) {
  switch (Key) {
    case 'C':
      if (!Shift.Contains(ssCtrl)) NextBaseColor();
      break;
    case 'A': mnuLockAngleClick(mnuLockAngle); break;
    case 'M': mnuLockMeasurementClick(mnuLockMeasurement); break;
    default: ToolLetterKey(Key, Shift); break;
  }
}

float TBeamToolForm::TextToPixels(const QString &Text) const {
  const long double v = StrToFloat(Text);
  long double pixels = 1, units = 1;
  if (Units) {
    pixels = Units->GetPixelNum(Units->Selected);
    units = Units->GetUnitNum(Units->Selected);
  }
  return CheckedF32(CheckedDivide(CheckedDivide(v * pixels, units), ExternalZoom));
}

void TBeamToolForm::ApplyEnter(const ToolKeys::TEnterForm &f) {
  const char16_t c = f.Op.unicode();
  const int op = c == '+' ? 1 : c == '-' ? 2 : c == '*' ? 3 : c == '/' ? 4 : 0;
  const long double M = Measurement;
  // A divisor that is not above 0 leaves the opening, whatever the column.
  if (op == 4 && !(StrToFloat(f.Rest) > 0)) {
    AddToMeasurement(0);
    return;
  }
  if (ColumnEnter(op, f.Rest)) return;
  // The radius: every value is computed before the opening changes.
  float delta = 0;
  switch (op) {
    case 0: delta = CheckedF32(TextToPixels(f.Rest) - M + ZeroOffsetTerm()); break;
    case 1: delta = TextToPixels(f.Rest); break;
    case 2: delta = -TextToPixels(f.Rest); break;
    case 3: delta = CheckedF32(CheckedF64(M * CheckedF64(StrToFloat(f.Rest))) - M); break;
    case 4: delta = CheckedF32(CheckedF64(M / CheckedF64(StrToFloat(f.Rest))) - M); break;
  }
  AddToMeasurement(delta);
}

void TBeamToolForm::PasteValue(const QString &Text) {
  // Always a radius, whatever the tool reads out; the readout shows the number as the float
  // formatting writes it.
  const QString shown = FloatToStr(StrToFloat(Text));
  const float delta = CheckedF32(static_cast<long double>(TextToPixels(shown)) - Measurement +
                                 ZeroOffsetTerm());
  ShownText = shown;
  AddToMeasurement(delta);
}

// ---------------------------------------------------------------------------------------------
// Menus and option commands

void TBeamToolForm::UnitChosen() { AddToMeasurement(0); }

void TBeamToolForm::ApplyToolChecks() {
  mnuLockAngle->SetChecked(Options->LockAngle);
  mnuLockMeasurement->SetChecked(Options->LockMeasurement);
}

namespace {
// One lock := Value, from its item's check mark; set on, it clears the other; the options saved.
void SetLock(TMenuItem *item, bool &option, TMenuItem *otherItem, bool &otherOption, bool Value,
             TCaliperOptions &options) {
  item->SetChecked(Value);
  option = item->Checked();
  if (item->Checked() && otherItem->Checked()) {
    otherItem->SetChecked(false);
    otherOption = false;
  }
  options.Save();
}
}  // namespace

void TBeamToolForm::SetLockAngle(bool Value) {
  if (Options)
    SetLock(mnuLockAngle, Options->LockAngle, mnuLockMeasurement, Options->LockMeasurement, Value,
            *Options);
}

void TBeamToolForm::SetLockMeasurement(bool Value) {
  if (Options)
    SetLock(mnuLockMeasurement, Options->LockMeasurement, mnuLockAngle, Options->LockAngle, Value,
            *Options);
}

void TBeamToolForm::mnuLockAngleClick(TMenuItem *) { SetLockAngle(!mnuLockAngle->Checked()); }

void TBeamToolForm::mnuLockMeasurementClick(TMenuItem *) {
  SetLockMeasurement(!mnuLockMeasurement->Checked());
}

void TBeamToolForm::NextBaseColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextBaseColor();
  Options->SelectedBaseColor = skin->BaseColorIndex;
  BuildLayers();
}
