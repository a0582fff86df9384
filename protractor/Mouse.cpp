// The protractor's mouse handling: presses, drags, hovering, releases and double clicks on the
// tool, the pointer shapes and the tooltips.
#include <cmath>

#include "framework/model/CaliperSkin.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/RectPlus.h"
#include "framework/mainwindow/ToolSteps.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "protractor/MainForm.h"

namespace {

// What pressing a control does.
enum TPressAction { paRelease, paFlipUp, paFlipDown, paRotate, paSlide, paExtend, paMoveH, paMoveV };

// One row per control, indexed by the control's number in SrcMouseDown, SrcMouseMove and
// ControlTip, so a new row has to sit at the position of its TProtractorControl value.
struct TControlInfo {
  TPressAction action;
  // The release rows hold 0 because they do not step. Flips take their direction from the action,
  // not from this sign.
  int sign;       // +1 or -1: the direction of the step
  bool armA;      // the arm the step acts on
  bool modifier;  // a modifier key makes the step 10 and shows the "plus" cursors
  const char *tip;
};

// The 24 controls in skin order (the order of every pass). Close's tip is chosen at run time.
const TControlInfo kControls[pcControlCount] = {
    {paRelease, 0, true, false, nullptr},
    {paRelease, 0, true, false, "Change 1st Color Bar (C)"},
    {paRelease, 0, true, false, "Change 2nd Color Bar (K)"},
    {paRelease, 0, true, false, "Display Menu (right click)"},
    {paFlipUp, 1, true, false, "Rotate to nearest 45 degrees (F)"},
    {paFlipDown, -1, true, false, "Rotate to last 45 degrees (L)"},
    {paRotate, 1, true, true, "Rotate cockwise (Shift + >)"},
    {paRotate, -1, true, true, "Rotate counter-cockwise (Shift + <)"},
    {paSlide, -1, true, true, "Move Inwards"},
    {paSlide, 1, true, true, "Move Outwards"},
    {paExtend, -1, true, true, "Reduce Distance (shift + arrow keys)"},
    {paExtend, 1, true, true, "Extend Distance (shift + arrow keys)"},
    {paFlipUp, 1, false, false, "Rotate to nearest 45 degrees (Alt + F)"},
    {paFlipDown, -1, false, false, "Rotate to last 45 degrees (Alt + L)"},
    {paRotate, 1, false, true, "Rotate cockwise (Alt + >)"},
    {paRotate, -1, false, true, "Rotate counter-cockwise (Alt + <)"},
    {paSlide, -1, false, true, "Move Inwards"},
    {paSlide, 1, false, true, "Move Outwards"},
    {paExtend, -1, false, true, "Reduce Distance (shift + alt + arrow keys)"},
    {paExtend, 1, false, true, "Extend Distance (shift + alt + arrow keys)"},
    {paMoveH, -1, true, true, "Move Left (left arrow)"},
    {paMoveV, -1, true, true, "Move Up (up arrow)"},
    {paMoveH, 1, true, true, "Move Right (right arrow)"},
    {paMoveV, 1, true, true, "Move Down (down arrow)"},
};

// A layer that was not built counts as hidden.
bool LayerShown(const TRotLayer *l) { return l && l->Visible(); }

}  // namespace

// A null layer counts as missed, so callers can test layers that do not exist.
bool TfrmMain::Hit(TRotLayer *Layer, int X, int Y) { return Layer && Layer->HitTest(X, Y); }

// Adds the form's position: point (10, 20) in a window at (300, 200) becomes (310, 220).
QPoint TfrmMain::WindowToScreen(int X, int Y) const { return QPoint(X + Left(), Y + Top()); }

// The stored slot is also state: SrcMouseMove and SrcMouseUp decide by its number whether a
// pressed look is showing. The screen cursor is not touched here, so callers pass SrcCursor on to
// Screen() afterwards.
void TfrmMain::SetSrcCursor(TCursor slot) {
  SrcCursor = slot;
  SetWidgetCursor(Widget(), slot);
}

QString TfrmMain::ReadoutTip() {
  return QStringLiteral(
      "Type a number and press Enter to jump to new angle\n\rType +, -, *, or / and a number for "
      "calculations");
}

QString TfrmMain::ControlTip(TProtractorControl c) const {
  // Close must be handled before the table is read, since its row holds a null tip. The tray text
  // needs both the tray icon and the right-click menu switched on.
  if (c == pcClose)
    return (Options && Options->SystemTrayIcon && Options->RightClickMenu)
               ? QStringLiteral("Hide Protractor in System Tray (H)")
               : QStringLiteral("Exit Protractor (Q)");
  if (c < 0 || c >= pcControlCount) return QString();
  return QString::fromLatin1(kControls[c].tip);
}

// ---------------------------------------------------------------------------------------------
// Press

bool TfrmMain::PressButton(TRotLayer *Normal, TRotLayer *Down, TRotLayer *Over, int X, int Y,
                           bool Modifier, TRectPlus *C) {
  if (!Normal || !Down || !Over || !C) return false;
  // An arm lying above the control takes the press.
  if (C->AttachA && Hit(SlideBLayer, X, Y)) return false;
  // A control riding on the base gives way to either arm, one riding on arm A only to arm B.
  if (C->AttachBase && (Hit(SlideALayer, X, Y) || Hit(SlideBLayer, X, Y))) return false;
  // A control already showing its pressed look does not take a second press.
  if (Down->Visible()) return false;
  if (!Normal->HitTest(X, Y)) return false;
  Down->SetVisible(true);
  Over->SetVisible(false);
  SetSrcCursor(Modifier ? 14 : 4);
  Screen().SetCursor(SrcCursor);
  ButtonVisualsChanged = true;
  // Part 5 stands for a control. UpdateCursor leaves the pointer alone while it is set, so the
  // slot chosen above survives.
  DragPart = 5;
  return true;
}

// The part under (X, Y) in hit order: arm B, colour bar B, arm A, colour bar A, the base; `none`
// when no part's visible pixel lies there.
int TfrmMain::PartAt(int X, int Y, int none) const {
  // The results are DragPart values, which SrcMouseMove and UpdateCursor switch on, so the numbers
  // must stay in step there. The tests run from the topmost part down, so where parts overlap the
  // upper one wins.
  if (Hit(SlideBLayer, X, Y)) return 2;
  if (Hit(ColorBarBLayer, X, Y)) return 4;
  if (Hit(SlideALayer, X, Y)) return 1;
  if (Hit(ColorBarALayer, X, Y)) return 3;
  if (Hit(BaseLayer, X, Y)) return 0;
  return none;
}

// Offers the press to the controls first. The first one that accepts it performs its step and ends
// the function; a drag of an arm, a colour bar or the base starts only when none did.
void TfrmMain::SrcMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  MouseIsDown = true;
  int32_t step = 1;
  bool modifier = false;
  if (Shift.AnyModifier()) {
    step = 10;
    modifier = true;
  }
  DragPart = -1;
  Dragging = false;
  // Origin and pointer at the press are kept for the whole drag, because a constrained base move
  // is measured from them and not from the previous event.
  OriginAtDownX = OriginX;
  OriginAtDownY = OriginY;
  MouseDownX = LastMouseX = X;
  MouseDownY = LastMouseY = Y;

  for (int c = 0; c < pcControlCount; ++c) {
    const TControlInfo &info = kControls[c];
    TButtonLayers &b = ButtonLayers[size_t(c)];
    if (!PressButton(b.Normal, b.Down, b.Over, X, Y, info.modifier && modifier,
                     Control(TProtractorControl(c))))
      continue;
    // With Shift held, a row of sign -1 gives 10 * -1 = -10; without a modifier it gives -1.
    const int32_t s = step * info.sign;
    // The two true flags ask for auto-repeat through timMover and for the pointer to be carried
    // along. MoveBy has its horizontal flag in front of them. Release controls do nothing yet;
    // SrcMouseUp runs their action.
    switch (info.action) {
      case paRelease: break;
      case paFlipUp: FlipArm(true, true, true, info.armA); break;
      case paFlipDown: FlipArm(false, true, true, info.armA); break;
      case paRotate: RotateArm(s, true, true, info.armA); break;
      case paSlide: SlideAlongArm(s, true, true, info.armA); break;
      case paExtend: ExtendArm(s, true, true, info.armA); break;
      case paMoveH: MoveBy(s, true, true, true); break;
      case paMoveV: MoveBy(s, false, true, true); break;
    }
    // Dragging is still false here, so moves during a held control take the hover branch of
    // SrcMouseMove.
    return;
  }

  // A control's look changed and the window was not redrawn since: no drag.
  if (ButtonVisualsChanged) return;
  // Dragging and DragPart must be set before UpdateCursor, which reads both. If no part is hit,
  // DragPart stays -1 and the drag moves nothing.
  Dragging = true;
  DragPart = PartAt(X, Y, DragPart);
  UpdateCursor(Shift, X, Y, true);
}

// ---------------------------------------------------------------------------------------------
// Move

bool TfrmMain::HoverButton(TRotLayer *Normal, TRotLayer *Down, TRotLayer *Over, int X, int Y,
                           const QString &Tip, bool Reset, bool Modifier, TRectPlus *C) {
  // The destructor runs on every return below, after SrcCursor has its final value, so the screen
  // cursor follows whichever path is taken.
  struct ScreenFollows {
    TfrmMain *f;
    ~ScreenFollows() { Screen().SetCursor(f->SrcCursor); }
  } follows{this};
  if (!Normal || !Down || !Over || !C) return false;
  if (C->AttachA && Hit(SlideBLayer, X, Y)) return false;
  if (C->AttachBase && (Hit(SlideALayer, X, Y) || Hit(SlideBLayer, X, Y))) return false;
  const bool onIt = Normal->HitTest(X, Y);
  // With the button held, moving back onto a control restores its pressed look; with the button
  // up, no control may keep one.
  if (MouseIsDown) {
    if (onIt) {
      Over->SetVisible(false);
      Down->SetVisible(true);
    }
  } else {
    Down->SetVisible(false);
  }
  // True just on entering the control, so its tip is set once and not on each move across it.
  if (!Over->Visible() && !Down->Visible() && onIt) {
    Over->SetVisible(true);
    Down->SetVisible(false);
    if (Options && Options->Tooltips) {
      SrcHint = Tip;
      SrcShowHint = true;
    }
    ButtonVisualsChanged = true;
  }
  // Reset means that a control earlier in the pass was already hit. This one then loses its
  // highlight even if the pointer is on it, which leaves a single control lit.
  if (Reset || (Over->Visible() && !onIt)) {
    Over->SetVisible(false);
    ButtonVisualsChanged = true;
  }
  // Sliding off a held control hides its pressed look, and SrcMouseUp requires that look. This is
  // how a press on a release control is cancelled.
  if (Reset || (Down->Visible() && !onIt)) {
    Down->SetVisible(false);
    ButtonVisualsChanged = true;
  }
  if (!onIt) return false;
  DragPart = 5;
  if (MouseIsDown)
    SetSrcCursor(Modifier ? 14 : 4);
  else
    SetSrcCursor(Modifier ? 13 : 3);
  return true;
}

// A drag moves the part chosen at the press; otherwise the controls' highlights, the pointer shape
// and the tooltip are brought up to date.
void TfrmMain::SrcMouseMove(TShiftState Shift, int X, int Y) {
  if (Dragging) {
    Typing = false;
    SrcShowHint = false;
    // An event that reports the same point again must not count as a movement.
    if (X != LastMouseX || Y != LastMouseY) {
      const bool pressedLook = SrcCursor == 4 || SrcCursor == 14;
      switch (DragPart) {
        case 1:
        case 2:
          if (!pressedLook) UpdateCursor(Shift, X, Y, true);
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
          // A colour bar makes the same call as its arm dragged with Alt, and UpdateCursor gives
          // both the same pointer.
          DragArm(X, Y, false, true, DragPart == 3);
          break;
        case 0:
          if (!pressedLook) UpdateCursor(Shift, X, Y, true);
          if (Shift.AnyModifier()) {
            // Ctrl takes the offset from arm B, Alt from arm A, and Ctrl wins if both are down.
            // With Shift alone it stays 0.
            long double o = 0;
            if (Shift.Contains(ssCtrl))
              o = ToolSteps::GridOffset(AngleB);
            else if (Shift.Contains(ssAlt))
              o = ToolSteps::GridOffset(AngleA);
            const QPoint p = ToolSteps::ConstrainedMove(X, Y, MouseDownX, MouseDownY,
                                                        OriginAtDownX, OriginAtDownY, o);
            OriginX = p.x();
            OriginY = p.y();
          } else {
            // Adds the movement since the last event: origin 100 with the pointer going from 250
            // to 257 gives 107. The sum is formed in 64 bits, so it cannot overflow before it is
            // clamped.
            OriginX = ClampToInt32(int64_t(OriginX) + X - LastMouseX);
            OriginY = ClampToInt32(int64_t(OriginY) + Y - LastMouseY);
          }
          NeedsRender = true;
          break;
        default: break;
      }
    }
  } else {
    bool anyHit = false;
    const bool modifier = Shift.AnyModifier();
    if (Src) Src->BeginUpdate();
    for (int c = 0; c < pcControlCount; ++c) {
      TButtonLayers &b = ButtonLayers[size_t(c)];
      // Passing anyHit as Reset makes the table order decide between overlapping controls.
      if (HoverButton(b.Normal, b.Down, b.Over, X, Y, ControlTip(TProtractorControl(c)), anyHit,
                      kControls[c].modifier && modifier, Control(TProtractorControl(c))))
        anyHit = true;
    }
    if (Src) Src->EndUpdate();
    RepaintSrc();
    // After a release on a control, one move without a hit skips this reset, so the pointer set by
    // SrcMouseUp is not replaced at once.
    if (!SuppressHoverReset && !anyHit) {
      DragPart = -1;
      UpdateCursor(Shift, X, Y, false);
      SrcShowHint = false;
    }
    SuppressHoverReset = false;
    if (Options && Options->Tooltips && TextLayer) {
      const TRect r = TextLayer->GetTransformedBounds();
      // Right and bottom edges are outside: with Left 10 and Right 60, X = 10 hits and X = 60 does
      // not. The readout's tip replaces a control's tip set in the pass above.
      if (r.Left <= X && X < r.Right && r.Top <= Y && Y < r.Bottom) {
        SrcHint = ReadoutTip();
        SrcShowHint = true;
      }
    }
    if (LastHint != SrcHint) {
      LastHint = SrcHint;
      Application->ActivateHint(WindowToScreen(X, Y), SrcShowHint ? SrcHint : QString());
    }
  }
  // Must come after the drag branch, which needs the previous point for its difference.
  // SrcDblClick also takes its position from here.
  LastMouseX = X;
  LastMouseY = Y;
  Screen().SetCursor(SrcCursor);
  ApplyStayOnTop();
}

// ---------------------------------------------------------------------------------------------
// Pointer shape

void TfrmMain::UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) {
  const bool armB = Hit(SlideBLayer, X, Y);
  const bool barA = Hit(ColorBarALayer, X, Y);
  const bool barB = Hit(ColorBarBLayer, X, Y);
  const bool armPart = Hit(SlideALayer, X, Y) || barA || armB || barB;
  // Colour bar A counts only where arm B does not cover it, as in the hit order of PartAt.
  const bool rotate = Shift.Contains(ssAlt) || (barA && !armB) || barB;
  const bool link = Options && Options->LinkAngles;
  // Each pressed slot is the hover slot plus one, for example 7 and 8 for rotating or 15 and 16
  // for linked arms. A dragged arm or base keeps its pointer even when the mouse slips off the
  // part.
  if (Pressed) {
    if (DragPart != 0 && DragPart != 5 &&
        ((Dragging && (DragPart == 1 || DragPart == 2)) || armPart)) {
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
  Screen().SetCursor(SrcCursor);
}

// ---------------------------------------------------------------------------------------------
// Release and double click

void TfrmMain::SrcMouseUp(TMouseButton, TShiftState, int X, int Y) {
  MouseIsDown = false;
  // Stops the repetition that a held step control started.
  timMover.SetEnabled(false);
  if (Dragging) {
    Dragging = false;
    // The angles shown during the drag become the stored ones, so later steps start from what is
    // on screen.
    AngleA = ShownAngleA;
    AngleB = ShownAngleB;
  }
  // Slots 2, 4 and 14 go back to their hover partners; other slots stay until the next move sets
  // them.
  if (SrcCursor == 2) {
    SetSrcCursor(1);
  } else if (SrcCursor == 4) {
    SetSrcCursor(3);
    SuppressHoverReset = true;
  } else if (SrcCursor == 14) {
    SetSrcCursor(13);
    SuppressHoverReset = true;
  }
  Screen().SetCursor(SrcCursor);

  // The layers may be rebuilt by an action (a colour change): look each control up anew.
  auto released = [&](TProtractorControl c) {
    // Fires only if the control still shows its pressed look and the pointer is still on it.
    const TButtonLayers &b = ButtonLayers[size_t(c)];
    return b.Normal && LayerShown(b.Down) && b.Normal->HitTest(X, Y);
  };
  if (released(pcClose)) HideToTray();
  if (released(pcColorSlideA)) NextSlideAColor();
  if (released(pcColorSlideB)) NextSlideBColor();
  if (released(pcMenu)) {
    // The menu is placed in screen coordinates, while the event delivers window coordinates.
    const QPoint at = WindowToScreen(X, Y);
    PopupMenu1.Popup(at.x(), at.y());
  }
  NeedsRender = true;
}

void TfrmMain::SrcDblClick() {
  // The event carries no position, so the point of the last press or move is used.
  const int X = LastMouseX, Y = LastMouseY;
  DragPart = PartAt(X, Y, DragPart);
  if (DragPart == 1) {
    // An arm at another angle first goes to its home value: arm A runs 45, 270, 0, 270, while arm
    // B runs 45, 0, 270, 0.
    AngleA = AngleA == 270 ? 0 : 270;
    NeedsRender = true;
  } else if (DragPart == 2) {
    AngleB = AngleB == 0 ? 270 : 0;
    NeedsRender = true;
  }
}
