// The protractor's part of the step engine: its two arms as the axes, the codes of what timMover
// repeats, and which extension controls ride on their arm.
#include "framework/model/RectPlus.h"
#include "protractor/MainForm.h"

namespace {

// Repeat kinds: what timMover repeats.
const TRepeatKind kRepeatKinds[] = {
    {0, TStepKind::Move, 0},   {1, TStepKind::Slide, 0}, {2, TStepKind::Extend, 0},
    {3, TStepKind::Rotate, 0}, {4, TStepKind::Slide, 1}, {5, TStepKind::Extend, 1},
    {6, TStepKind::Rotate, 1},
};

int ArmAxis(bool ArmA) { return ArmA ? 0 : 1; }

}  // namespace

std::span<const TRepeatKind> TfrmMain::RepeatKinds() const { return kRepeatKinds; }

bool TfrmMain::ExtendControlRides(int axis, int32_t Step) const {
  const bool armA = axis == 0;
  const TProtractorControl c = Step > 0 ? (armA ? pcOutA : pcOutB) : (armA ? pcInA : pcInB);
  const TRectPlus *control = Control(c);
  return !(control && control->AttachBase);
}

void TfrmMain::FlipArm(bool Up, bool Repeat, bool Carry, bool ArmA) {
  FlipAxis(ArmAxis(ArmA), Up, Repeat, Carry);
}

void TfrmMain::RotateArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  RotateAxis(ArmAxis(ArmA), Step, Repeat, Carry);
}

void TfrmMain::SlideAlongArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  SlideAlongAxis(ArmAxis(ArmA), Step, Repeat, Carry);
}

void TfrmMain::ExtendArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  ExtendAxis(ArmAxis(ArmA), Step, Repeat, Carry);
}
