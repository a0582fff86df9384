// The beam tools' part of the pointer, step, key and menu hooks of the shared window, as far as
// the two tools have them so far: no part lies above a control (a control under the slide still
// takes the press), the step controls repeat through the shared step engine, the keys step the
// one axis, and choosing a unit ends typing.
//
// Not here yet: dragging the parts, the pointer shapes over them, the double click, the release
// of the tool's own controls, the tool's letter keys and the typed and pasted readings. Until
// they come these hooks leave the tool as it is.
#include "framework/beam/BeamToolForm.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "platform/gui/Application.h"

namespace {
// What timMover repeats, by the tools' codes.
const TRepeatKind kRepeatKinds[] = {
    {0, TStepKind::Slide, 0},
    {1, TStepKind::Extend, 0},
    {2, TStepKind::Move, 0},
    {3, TStepKind::Rotate, 0},
};
}  // namespace

bool TBeamToolForm::ControlCovered(int, int, int) const { return false; }

bool TBeamToolForm::ControlOffered(int) const { return true; }

void TBeamToolForm::ControlReleased(int) {}

int TBeamToolForm::PartAt(int, int, int none) const { return none; }

void TBeamToolForm::DragTo(TShiftState, int, int) {}

void TBeamToolForm::UpdateCursor(TShiftState, int, int, bool) { Screen().SetCursor(SrcCursor); }

void TBeamToolForm::SrcDblClick() {}

std::span<const TRepeatKind> TBeamToolForm::RepeatKinds() const { return kRepeatKinds; }

bool TBeamToolForm::ExtendControlRides(int, int32_t Step) const {
  // The pointer follows only a control that rides on the slide side (the slide or its panel).
  const TCaliperSkin *skin = CurrentSkin();
  if (!skin) return false;
  const TRectPlus *control = Step > 0 ? skin->OutRect : skin->InRect;
  return control && !control->OnBase;
}

int TBeamToolForm::KeyAxis(TShiftState) const { return 0; }

void TBeamToolForm::LetterKey(uint16_t, TShiftState) {}

void TBeamToolForm::ApplyEnter(const ToolKeys::TEnterForm &) {}

void TBeamToolForm::PasteValue(const QString &) {}

void TBeamToolForm::UnitChosen() { AddToMeasurement(0); }
