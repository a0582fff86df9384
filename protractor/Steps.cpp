// The protractor's step actions (flip, rotate, slide, extend, move) and the auto-repeat of a held
// step control, which carries the mouse pointer along with the part it moves.
#include <cmath>

#include "framework/RectPlus.h"
#include "framework/ToolMainMath.h"
#include "framework/ToolSteps.h"
#include "platform/os/Input.h"
#include "protractor/MainForm.h"

using ToolMath::Deg;
using ToolMath::F32;
using namespace ToolSteps;

namespace {
// Repeat kinds: what timMover repeats.
enum : int32_t { rkMove = 0, rkSlideA = 1, rkExtendA = 2, rkRotateA = 3, rkSlideB = 4,
                 rkExtendB = 5, rkRotateB = 6 };
}  // namespace

namespace {
// The pointer may be moved only while it follows the part: an extension moves it when the arm
// grows, or shrinks from a positive length, and the control for that direction rides on the arm.
bool ExtendCarries(const TfrmMain &f, int32_t Step, float Length, bool ArmA) {
  if (!(Step > 0 || (Step < 0 && Length > 0))) return false;
  const TProtractorControl c =
      Step > 0 ? (ArmA ? pcOutA : pcOutB) : (ArmA ? pcInA : pcInB);
  const TRectPlus *control = f.Control(c);
  return !(control && control->AttachBase);
}
}  // namespace

// The carried pointer lives in screen pixels; the vertex is a window point.
namespace {
struct TScreenVertex {
  long double x, y;
};
TScreenVertex VertexOnScreen(const TfrmMain &f) {
  const QPoint o = f.WindowToScreen(0, 0);
  return {f.OriginX + f.PivotX() + o.x(), f.OriginY + f.PivotY() + o.y()};
}
}  // namespace

static void CarryAroundVertex(TfrmMain &f) {
  f.CursorPos = GetCursorPos();
  const QPoint o = f.WindowToScreen(0, 0);
  const TScreenVertex v = VertexOnScreen(f);
  const long double vx = v.x, vy = v.y;
  f.CursorAngle = F32(Deg(f.AngleOf(float(f.CursorPos.x() - o.x()), float(f.CursorPos.y() - o.y()))) +
                      f.RepeatStep);
  f.CursorRadius = F32(std::hypot(static_cast<long double>(f.CursorPos.x()) - vx,
                                  static_cast<long double>(f.CursorPos.y()) - vy));
  const QPoint p = PointAround(vx, vy, f.CursorRadius, f.CursorAngle);
  SetCursorPos(p.x(), p.y());
}

void TfrmMain::FlipArm(bool Up, bool Repeat, bool Carry, bool ArmA) {
  float &angle = ArmA ? AngleA : AngleB;
  const float old = angle;
  const float a = FlipTarget(old, Up);
  RepeatStep = RoundToInt(static_cast<long double>(a) - old);
  if (Carry) CarryAroundVertex(*this);
  if (Repeat) {
    RepeatStep = Up ? 45 : -45;
    RepeatKind = ArmA ? rkRotateA : rkRotateB;
    StartAutoRepeat(timMover, true);
  }
  angle = a;
  NeedsRender = true;
}

void TfrmMain::RotateArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  float &angle = ArmA ? AngleA : AngleB;
  angle = FoldStepAngle(F32(static_cast<long double>(angle) + Step));
  RepeatStep = Step;
  NeedsRender = true;
  if (Carry) CarryAroundVertex(*this);
  if (Repeat) {
    RepeatKind = ArmA ? rkRotateA : rkRotateB;
    StartAutoRepeat(timMover, false);
  }
}

void TfrmMain::SlideAlongArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  const float angle = ArmA ? AngleA : AngleB;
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
    RepeatKind = ArmA ? rkSlideA : rkSlideB;
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TfrmMain::ExtendArm(int32_t Step, bool Repeat, bool Carry, bool ArmA) {
  const float angle = ArmA ? AngleA : AngleB;
  const float length = ArmA ? MeasurementA : MeasurementB;
  if (Carry && ExtendCarries(*this, Step, length, ArmA)) {
    CursorPos = GetCursorPos();
    const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), Step, angle);
    SetCursorPos(p.x(), p.y());
  }
  AddToMeasurement(ArmA, float(Step));
  RepeatStep = Step;
  SlideDistance = Step;
  if (Repeat) {
    RepeatKind = ArmA ? rkExtendA : rkExtendB;
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TfrmMain::MoveBy(int32_t Step, bool Horizontal, bool Repeat, bool Carry) {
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
    RepeatKind = rkMove;
    StartAutoRepeat(timMover, false);
  }
  NeedsRender = true;
}

void TfrmMain::timMoverTimer(TTimer *) {
  if (!RepeatTickDue(timMover, LastRepeatTick)) return;
  // The release ends the repetition; when it never reached us (the tool was hidden meanwhile, or
  // another window, a menu or a dialog took the pointer), the first due step finds the button up
  // and stops instead. (Asked only when a step is due: the answer is a round trip to the server.)
  if (!Input().MouseButtons().Contains(ssLeft)) {
    timMover.SetEnabled(false);
    return;
  }
  switch (RepeatKind) {
    case rkMove: {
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
    case rkSlideA:
    case rkSlideB: {
      const float angle = RepeatKind == rkSlideA ? AngleA : AngleB;
      SlideDistance = ClampToInt32(int64_t(SlideDistance) + MoveStep);
      const QPoint o = PointAlong(SlideOriginX, SlideOriginY, SlideDistance, angle);
      OriginX = o.x();
      OriginY = o.y();
      const QPoint p = PointAlong(CursorPos.x(), CursorPos.y(), SlideDistance, angle);
      SetCursorPos(p.x(), p.y());
      NeedsRender = true;
      break;
    }
    case rkExtendA:
    case rkExtendB: {
      const bool armA = RepeatKind == rkExtendA;
      AddToMeasurement(armA, float(RepeatStep));
      SlideDistance = ClampToInt32(int64_t(SlideDistance) + RepeatStep);
      const float length = armA ? MeasurementA : MeasurementB;
      if (ExtendCarries(*this, RepeatStep, length, armA)) {
        const QPoint p =
            PointAlong(CursorPos.x(), CursorPos.y(), SlideDistance, armA ? AngleA : AngleB);
        SetCursorPos(p.x(), p.y());
      }
      NeedsRender = true;
      break;
    }
    case rkRotateA:
    case rkRotateB: {
      float &angle = RepeatKind == rkRotateA ? AngleA : AngleB;
      angle = FoldStepAngle(F32(static_cast<long double>(angle) + RepeatStep));
      NeedsRender = true;
      CursorAngle = FoldStepAngle(F32(static_cast<long double>(CursorAngle) + RepeatStep));
      const TScreenVertex v = VertexOnScreen(*this);
      const QPoint p = PointAround(v.x, v.y, CursorRadius, CursorAngle);
      SetCursorPos(p.x(), p.y());
      break;
    }
    default: break;
  }
}
