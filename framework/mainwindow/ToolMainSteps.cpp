// The shared main window's step engine: flip, rotate, slide, extend and move over one of the
// tool's axes, and the auto-repeat of a held step control, which carries the mouse pointer along
// with the part it moves.
#include <cmath>

#include "framework/mainwindow/ToolMainForm.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/mainwindow/ToolSteps.h"
#include "platform/os/Input.h"

using ToolMath::Deg;
using ToolMath::F32;
using namespace ToolSteps;

const TRepeatKind *TToolMainForm::RepeatKindOf(int32_t code) const {
  for (const TRepeatKind &k : RepeatKinds())
    if (k.Code == code) return &k;
  return nullptr;
}

int32_t TToolMainForm::RepeatCode(TStepKind step, int axis) const {
  for (const TRepeatKind &k : RepeatKinds())
    if (k.Step == step && (step == TStepKind::Move || k.Axis == axis)) return k.Code;
  return RepeatKind;
}

// The pointer may be moved only while it follows the part: an extension moves it when the part
// grows, or shrinks from a positive length, and the control for that direction rides on the part.
bool TToolMainForm::ExtendCarries(int axis, int32_t Step) {
  const float length = Axis(axis).Length;
  if (!(Step > 0 || (Step < 0 && length > 0))) return false;
  return ExtendControlRides(axis, Step);
}

namespace {
// The carried pointer lives in screen pixels; the vertex is a window point.
struct TScreenVertex {
  long double x, y;
};
TScreenVertex VertexOnScreen(const TToolMainForm &f) {
  const QPoint o = f.WindowToScreen(0, 0);
  return {f.OriginX + f.PivotX() + o.x(), f.OriginY + f.PivotY() + o.y()};
}
}  // namespace

void TToolMainForm::CarryAroundVertex() {
  CursorPos = GetCursorPos();
  const QPoint o = WindowToScreen(0, 0);
  const TScreenVertex v = VertexOnScreen(*this);
  const long double vx = v.x, vy = v.y;
  CursorAngle = F32(Deg(AngleOf(float(CursorPos.x() - o.x()), float(CursorPos.y() - o.y()))) +
                    RepeatStep);
  CursorRadius = F32(std::hypot(static_cast<long double>(CursorPos.x()) - vx,
                                static_cast<long double>(CursorPos.y()) - vy));
  const QPoint p = PointAround(vx, vy, CursorRadius, CursorAngle);
  SetCursorPos(p.x(), p.y());
}

void TToolMainForm::FlipAxis(int axis, bool Up, bool Repeat, bool Carry) {
  float &angle = Axis(axis).Angle;
  const float old = angle;
  const float a = FlipTarget(old, Up);
  RepeatStep = RoundToInt(static_cast<long double>(a) - old);
  if (Carry) CarryAroundVertex();
  if (Repeat) {
    RepeatStep = Up ? 45 : -45;
    RepeatKind = RepeatCode(TStepKind::Rotate, axis);
    StartAutoRepeat(timMover, true);
  }
  angle = a;
  NeedsRender = true;
}

void TToolMainForm::RotateAxis(int axis, int32_t Step, bool Repeat, bool Carry) {
  float &angle = Axis(axis).Angle;
  angle = FoldStepAngle(F32(static_cast<long double>(angle) + Step));
  RepeatStep = Step;
  NeedsRender = true;
  if (Carry) CarryAroundVertex();
  if (Repeat) {
    RepeatKind = RepeatCode(TStepKind::Rotate, axis);
    StartAutoRepeat(timMover, false);
  }
}

void TToolMainForm::SlideAlongAxis(int axis, int32_t Step, bool Repeat, bool Carry) {
  const float angle = Axis(axis).Angle;
  if (Carry) {
    CursorPos = GetCursorPos();
    const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), Step, angle);
    SetCursorPos(p.x(), p.y());
  }
  MoveStep = Step;
  SlideDistance = Step;
  SlideOriginX = OriginX;
  SlideOriginY = OriginY;
  const QPoint o = PointAlong(SlideOriginX, SlideOriginY, Step, angle);
  OriginX = o.x();
  OriginY = o.y();
  if (Repeat) {
    RepeatKind = RepeatCode(TStepKind::Slide, axis);
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TToolMainForm::ExtendAxis(int axis, int32_t Step, bool Repeat, bool Carry) {
  const float angle = Axis(axis).Angle;
  if (Carry && ExtendCarries(axis, Step)) {
    CursorPos = GetCursorPos();
    const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), Step, angle);
    SetCursorPos(p.x(), p.y());
  }
  AddToLength(axis, float(Step));
  RepeatStep = Step;
  SlideDistance = Step;
  if (Repeat) {
    RepeatKind = RepeatCode(TStepKind::Extend, axis);
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TToolMainForm::MoveBy(int32_t Step, bool Horizontal, bool Repeat, bool Carry) {
  if (Carry) {
    const QPoint p = GetCursorPos();
    if (Horizontal)
      SetCursorPos(p.x() + Step, p.y());
    else
      SetCursorPos(p.x(), p.y() + Step);
  }
  MoveStep = Step;
  MoveHorizontal = Horizontal;
  if (Horizontal)
    OriginX = ClampToInt32(int64_t(OriginX) + Step);
  else
    OriginY = ClampToInt32(int64_t(OriginY) + Step);
  if (Repeat) {
    RepeatKind = RepeatCode(TStepKind::Move, 0);
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TToolMainForm::timMoverTimer(TTimer *) {
  if (!RepeatTickDue(timMover, LastRepeatTick)) return;
  // The release ends the repetition; when it never reached us (the tool was hidden meanwhile, or
  // another window, a menu or a dialog took the pointer), the first due step finds the button up
  // and stops instead. (Asked only when a step is due: the answer is a round trip to the server.)
  if (!Input().MouseButtons().Contains(ssLeft)) {
    timMover.SetEnabled(false);
    return;
  }
  const TRepeatKind *kind = RepeatKindOf(RepeatKind);
  if (!kind) return;
  switch (kind->Step) {
    case TStepKind::Move: {
      const QPoint p = GetCursorPos();
      if (MoveHorizontal) {
        OriginX = ClampToInt32(int64_t(OriginX) + MoveStep);
        SetCursorPos(p.x() + MoveStep, p.y());
      } else {
        OriginY = ClampToInt32(int64_t(OriginY) + MoveStep);
        SetCursorPos(p.x(), p.y() + MoveStep);
      }
      NeedsRender = true;
      break;
    }
    case TStepKind::Slide: {
      const float angle = Axis(kind->Axis).Angle;
      SlideDistance = ClampToInt32(int64_t(SlideDistance) + MoveStep);
      const QPoint o = PointAlong(SlideOriginX, SlideOriginY, SlideDistance, angle);
      OriginX = o.x();
      OriginY = o.y();
      const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), SlideDistance, angle);
      SetCursorPos(p.x(), p.y());
      NeedsRender = true;
      break;
    }
    case TStepKind::Extend: {
      AddToLength(kind->Axis, float(RepeatStep));
      SlideDistance = ClampToInt32(int64_t(SlideDistance) + RepeatStep);
      if (ExtendCarries(kind->Axis, RepeatStep)) {
        const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), SlideDistance,
                                    Axis(kind->Axis).Angle);
        SetCursorPos(p.x(), p.y());
      }
      NeedsRender = true;
      break;
    }
    case TStepKind::Rotate: {
      float &angle = Axis(kind->Axis).Angle;
      angle = FoldStepAngle(F32(static_cast<long double>(angle) + RepeatStep));
      NeedsRender = true;
      CursorAngle = FoldStepAngle(F32(static_cast<long double>(CursorAngle) + RepeatStep));
      const TScreenVertex v = VertexOnScreen(*this);
      const QPoint p = PointAround(v.x, v.y, CursorRadius, CursorAngle);
      SetCursorPos(p.x(), p.y());
      break;
    }
  }
}
