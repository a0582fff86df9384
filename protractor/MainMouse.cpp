// The protractor's part of the mouse handling: its controls, the arms lying above controls, the
// release of its colour controls, the drag of its parts, its pointer shapes and the double click.
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolSteps.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/RectPlus.h"
#include "platform/gui/Application.h"
#include "protractor/MainForm.h"

namespace {

// Decides which part of the protractor the pointer is on and what a press, drag or double click
// does to it. PartAt numbers the parts: 0 base, 1 arm A, 2 arm B, 3 colour bar A, 4 colour bar B.
// DragPart holds such a number, and DragTo, UpdateCursor and SrcDblClick branch on it, so the
// numbering has to stay the same in all of them. Modifier keys then choose between turning,
// stretching and constrained moves, and UpdateCursor picks the matching pointer shape.
constexpr int kArmA = 0, kArmB = 1;

// The 24 controls in skin order (the order of every pass).
constexpr TControlInfo kControls[pcControlCount] = {
    {"Close", paClose, 0, kArmA, false, nullptr},
    {"ColorSlideA", paRelease, 0, kArmA, false, "Change 1st Color Bar (C)"},
    {"ColorSlideB", paRelease, 0, kArmA, false, "Change 2nd Color Bar (K)"},
    {"Menu", paMenu, 0, kArmA, false, "Display Menu (right click)"},
    {"FlipA", paFlipUp, 1, kArmA, false, "Rotate to nearest 45 degrees (F)"},
    {"FlipMinusA", paFlipDown, -1, kArmA, false, "Rotate to last 45 degrees (L)"},
    {"AngleA", paRotate, 1, kArmA, true, "Rotate cockwise (Shift + >)"},
    {"AngleMinusA", paRotate, -1, kArmA, true, "Rotate counter-cockwise (Shift + <)"},
    {"LeftA", paSlide, -1, kArmA, true, "Move Inwards"},
    {"RightA", paSlide, 1, kArmA, true, "Move Outwards"},
    {"InA", paExtend, -1, kArmA, true, "Reduce Distance (shift + arrow keys)"},
    {"OutA", paExtend, 1, kArmA, true, "Extend Distance (shift + arrow keys)"},
    {"FlipB", paFlipUp, 1, kArmB, false, "Rotate to nearest 45 degrees (Alt + F)"},
    {"FlipMinusB", paFlipDown, -1, kArmB, false, "Rotate to last 45 degrees (Alt + L)"},
    {"AngleB", paRotate, 1, kArmB, true, "Rotate cockwise (Alt + >)"},
    {"AngleMinusB", paRotate, -1, kArmB, true, "Rotate counter-cockwise (Alt + <)"},
    {"LeftB", paSlide, -1, kArmB, true, "Move Inwards"},
    {"RightB", paSlide, 1, kArmB, true, "Move Outwards"},
    {"InB", paExtend, -1, kArmB, true, "Reduce Distance (shift + alt + arrow keys)"},
    {"OutB", paExtend, 1, kArmB, true, "Extend Distance (shift + alt + arrow keys)"},
    {"MoveLeft", paMoveH, -1, kArmA, true, "Move Left (left arrow)"},
    {"MoveUp", paMoveV, -1, kArmA, true, "Move Up (up arrow)"},
    {"MoveRight", paMoveH, 1, kArmA, true, "Move Right (right arrow)"},
    {"MoveDown", paMoveV, 1, kArmA, true, "Move Down (down arrow)"},
};
// The pc constants index this same order, so a row that is moved or renamed on its own has to stop
// the build.
static_assert(MatchesSkinControls(kControls, kProtractorControls),
              "the control table lists the skin's controls in skin order");

}  // namespace

std::span<const TControlInfo> TfrmMain::ControlTable() const { return kControls; }

bool TfrmMain::ControlCovered(int c, int X, int Y) const {
  const TRectPlus *C = Control(c);
  // A control that is absent cannot be covered.
  if (!C) return false;
  // An arm lying above the control takes the press (and the hover).
  if (C->AttachA && Hit(SlideBLayer, X, Y)) return true;
  // A control attached to the base can lie under either arm, while one attached to arm A gives way
  // only to arm B. The colour bars are not tested here.
  return C->AttachBase && (Hit(SlideALayer, X, Y) || Hit(SlideBLayer, X, Y));
}

// Acts on the two paRelease rows of the table; for other controls it does nothing.
void TfrmMain::ControlReleased(int c) {
  if (c == pcColorSlideA) NextSlideAColor();
  if (c == pcColorSlideB) NextSlideBColor();
}

// The test order is the stacking order: where arm B crosses arm A, the answer is 2. Reordering the
// tests would make a press take hold of the lower part.
int TfrmMain::PartAt(int X, int Y, int none) const {
  if (Hit(SlideBLayer, X, Y)) return 2;
  if (Hit(ColorBarBLayer, X, Y)) return 4;
  if (Hit(SlideALayer, X, Y)) return 1;
  if (Hit(ColorBarALayer, X, Y)) return 3;
  if (Hit(BaseLayer, X, Y)) return 0;
  return none;
}

// ---------------------------------------------------------------------------------------------
// Drag

void TfrmMain::DragTo(TShiftState Shift, int X, int Y) {
  // UpdateCursor sets neither 4 nor 14, so while one of these shapes is showing, the drag leaves
  // it alone.
  const bool pressedLook = SrcCursor == 4 || SrcCursor == 14;
  switch (DragPart) {
    case 1:
    case 2:
      if (!pressedLook) UpdateCursor(Shift, X, Y, true);
      // Alt is tested before Shift, so with both held the arm turns and keeps its length. Shift
      // alone changes only the length, and no modifier allows both.
      if (Shift.Contains(ssAlt))
        DragArm(X, Y, false, true, DragPart == 1);
      else if (Shift.Contains(ssShift))
        DragArm(X, Y, true, false, DragPart == 1);
      else
        DragArm(X, Y, false, false, DragPart == 1);
      break;
    case 3:
    case 4:
      if (!pressedLook) UpdateCursor(Shift, X, Y, true);
      // A colour bar turns its arm at a fixed length whatever keys are held, just as Alt does on
      // the arm itself.
      DragArm(X, Y, false, true, DragPart == 3);
      break;
    case 0:
      if (!pressedLook) UpdateCursor(Shift, X, Y, true);
      // Ctrl or Alt keep the move on the 45-degree grid of arm B or arm A, Shift on the plain one.
      if (Shift.AnyModifier()) {
        // Stays 0 for Shift alone; with Ctrl and Alt together, arm B's grid is used.
        long double o = 0;
        if (Shift.Contains(ssCtrl))
          o = ToolSteps::GridOffset(AngleB);
        else if (Shift.Contains(ssAlt))
          o = ToolSteps::GridOffset(AngleA);
        MoveBaseConstrained(X, Y, o);
      } else {
        MoveBaseFree(X, Y);
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer shape

void TfrmMain::UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) {
  const bool armB = Hit(SlideBLayer, X, Y);
  const bool barA = Hit(ColorBarALayer, X, Y);
  const bool barB = Hit(ColorBarBLayer, X, Y);
  const bool armPart = Hit(SlideALayer, X, Y) || barA || armB || barB;
  // Bar A counts only where arm B does not lie over it, in line with PartAt, which finds arm B
  // first.
  const bool rotate = Shift.Contains(ssAlt) || (barA && !armB) || barB;
  const bool link = Options && Options->LinkAngles;
  if (Pressed) {
    // An arm drag that is under way keeps its arm shape even when the pointer has slipped off the
    // arm; otherwise the shape depends on what is under the pointer.
    if (DragPart != 0 && DragPart != 5 &&
        ((Dragging && (DragPart == 1 || DragPart == 2)) || armPart)) {
      // Turning takes precedence over Shift, and Shift over linked arms. With Shift held over arm
      // A the shape is 6 while pressed and 5 while hovering; with Alt added it is 8 and 7.
      SetSrcCursor(rotate ? 8 : Shift.Contains(ssShift) ? 6 : link ? 16 : 2);
    } else if (DragPart != 1 && DragPart != 2 && DragPart != 5 &&
               ((Dragging && DragPart == 0) || Hit(BaseLayer, X, Y))) {
      SetSrcCursor(Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) ? 12
                   : Shift.Contains(ssShift)                       ? 10
                                                                   : 2);
    }
  } else {
    if (DragPart != 5 && armPart) {
      SetSrcCursor(rotate ? 7 : Shift.Contains(ssShift) ? 5 : link ? 15 : 1);
    } else if (DragPart != 5 && Hit(BaseLayer, X, Y)) {
      SetSrcCursor(Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) ? 11
                   : Shift.Contains(ssShift)                       ? 9
                                                                   : 1);
    }
  }
  // Runs even if no branch above chose a shape, and then applies the SrcCursor that was already
  // set.
  Screen().SetCursor(SrcCursor);
}

// ---------------------------------------------------------------------------------------------
// Double click

void TfrmMain::SrcDblClick() {
  const int X = LastMouseX, Y = LastMouseY;
  // Passing DragPart as the fallback keeps the current part when the click meets no visible pixel.
  DragPart = PartAt(X, Y, DragPart);
  if (DragPart == 1) {
    // Any angle but 270 goes to 270 first, so arm A at 35 goes to 270 and then to 0.
    AngleA = AngleA == 270 ? 0 : 270;
    NeedsRender = true;
  } else if (DragPart == 2) {
    // Arm B toggles the other way round: from 35 it goes to 0 first, and to 270 on the next double
    // click.
    AngleB = AngleB == 0 ? 270 : 0;
    NeedsRender = true;
  }
}
