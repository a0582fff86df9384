// The shared main window's mouse handling: the press and hover passes over the skin's controls,
// the drag dispatch, the common end of a release, the pointer shape's slot and the tooltips.
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/mainwindow/ToolSteps.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/RectPlus.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"

namespace {
bool LayerShown(const TRotLayer *l) { return l && l->Visible(); }
}  // namespace

bool TToolMainForm::Hit(TRotLayer *Layer, int X, int Y) { return Layer && Layer->HitTest(X, Y); }

QPoint TToolMainForm::WindowToScreen(int X, int Y) const { return QPoint(X + Left(), Y + Top()); }

void TToolMainForm::SetSrcCursor(TCursor slot) {
  SrcCursor = slot;
  SetWidgetCursor(Widget(), slot);
}

const TControlInfo *TToolMainForm::ControlInfo(int c) const {
  const std::span<const TControlInfo> table = ControlTable();
  if (c < 0 || size_t(c) >= table.size()) return nullptr;
  return &table[size_t(c)];
}

QString TToolMainForm::ControlTip(int c) const {
  const TControlInfo *info = ControlInfo(c);
  if (!info) return QString();
  // The tip tells what a click does: without a notification area to come back from, it exits.
  if (info->Action == paClose)
    return TrayUsable()
               ? QStringLiteral("Hide ") + identity_.Caption + QStringLiteral(" in System Tray (H)")
               : QStringLiteral("Exit ") + identity_.Caption + QStringLiteral(" (Q)");
  return info->Tip ? QString::fromLatin1(info->Tip) : QString();
}

// ---------------------------------------------------------------------------------------------
// Press

bool TToolMainForm::PressButton(int c, int X, int Y, bool Modifier) {
  if (c < 0 || size_t(c) >= ButtonLayers.size()) return false;
  const TButtonLayers &b = ButtonLayers[size_t(c)];
  if (!b.Normal || !b.Down || !b.Over || !Control(c)) return false;
  if (ControlCovered(c, X, Y)) return false;
  if (b.Down->Visible()) return false;
  if (!b.Normal->HitTest(X, Y)) return false;
  b.Down->SetVisible(true);
  b.Over->SetVisible(false);
  SetSrcCursor(Modifier ? 14 : 4);
  Screen().SetCursor(SrcCursor);
  ButtonVisualsChanged = true;
  DragPart = identity_.ControlDragPart;
  return true;
}

void TToolMainForm::SrcMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  BeforeLeftPress();
  MouseIsDown = true;
  int32_t step = 1;
  bool modifier = false;
  if (Shift.AnyModifier()) {
    step = 10;
    modifier = true;
  }
  DragPart = -1;
  Dragging = false;
  dragStepUndrawn_ = false;
  OriginAtDownX = OriginX;
  OriginAtDownY = OriginY;
  MouseDownX = LastMouseX = X;
  MouseDownY = LastMouseY = Y;

  const std::span<const TControlInfo> table = ControlTable();
  for (int c = 0; c < int(table.size()); ++c) {
    const TControlInfo &info = table[size_t(c)];
    if (!ControlOffered(c) || !PressButton(c, X, Y, info.Modifier && modifier)) continue;
    const int32_t s = step * info.Sign;
    switch (info.Action) {
      case paClose:
      case paMenu:
      case paRelease: break;  // these act on the release
      case paFlipUp: FlipAxis(info.Axis, true, true, true); break;
      case paFlipDown: FlipAxis(info.Axis, false, true, true); break;
      case paRotate: RotateAxis(info.Axis, s, true, true); break;
      case paSlide: SlideAlongAxis(info.Axis, s, true, true); break;
      case paExtend: ExtendAxis(info.Axis, s, true, true); break;
      case paMoveH: MoveBy(s, true, true, true); break;
      case paMoveV: MoveBy(s, false, true, true); break;
    }
    return;
  }

  // A control's look changed and the window was not redrawn since: no drag.
  if (ButtonVisualsChanged) return;
  Dragging = true;
  // Until a redraw shows the tool again the shown angles are those of the last one, from before
  // this press: a release that comes first commits the present angles (a double click turns the
  // tool right before its second press).
  dragStepUndrawn_ = true;
  DragPart = PartAt(X, Y, DragPart);
  UpdateCursor(Shift, X, Y, true);
}

// ---------------------------------------------------------------------------------------------
// Move

bool TToolMainForm::HoverButton(int c, int X, int Y, const QString &Tip, bool Reset,
                                bool Modifier) {
  struct ScreenFollows {
    TToolMainForm *f;
    ~ScreenFollows() { Screen().SetCursor(f->SrcCursor); }
  } follows{this};
  if (c < 0 || size_t(c) >= ButtonLayers.size()) return false;
  const TButtonLayers &b = ButtonLayers[size_t(c)];
  TRotLayer *Normal = b.Normal, *Down = b.Down, *Over = b.Over;
  if (!Normal || !Down || !Over || !Control(c)) return false;
  if (ControlCovered(c, X, Y)) return false;
  const bool onIt = Normal->HitTest(X, Y);
  if (MouseIsDown) {
    if (onIt) {
      Over->SetVisible(false);
      Down->SetVisible(true);
    }
  } else {
    Down->SetVisible(false);
  }
  if (!Over->Visible() && !Down->Visible() && onIt) {
    Over->SetVisible(true);
    Down->SetVisible(false);
    if (Options && Options->Tooltips) {
      SrcHint = Tip;
      SrcShowHint = true;
    }
    ButtonVisualsChanged = true;
  }
  if (Reset || (Over->Visible() && !onIt)) {
    Over->SetVisible(false);
    ButtonVisualsChanged = true;
  }
  if (Reset || (Down->Visible() && !onIt)) {
    Down->SetVisible(false);
    ButtonVisualsChanged = true;
  }
  if (!onIt) return false;
  DragPart = identity_.ControlDragPart;
  if (MouseIsDown)
    SetSrcCursor(Modifier ? 14 : 4);
  else
    SetSrcCursor(Modifier ? 13 : 3);
  return true;
}

void TToolMainForm::MoveBaseFree(int X, int Y) {
  OriginX = ClampToInt32(int64_t(OriginX) + X - LastMouseX);
  OriginY = ClampToInt32(int64_t(OriginY) + Y - LastMouseY);
  NeedsRender = true;
}

void TToolMainForm::MoveBaseConstrained(int X, int Y, long double gridOffset) {
  const QPoint p = ToolSteps::ConstrainedMove(X, Y, MouseDownX, MouseDownY, OriginAtDownX,
                                              OriginAtDownY, gridOffset);
  OriginX = p.x();
  OriginY = p.y();
  NeedsRender = true;
}

void TToolMainForm::SrcMouseMove(TShiftState Shift, int X, int Y) {
  if (Dragging) {
    Typing = false;
    SrcShowHint = false;
    if (X != LastMouseX || Y != LastMouseY) {
      DragTo(Shift, X, Y);
      dragStepUndrawn_ = true;
    }
  } else {
    bool anyHit = false;
    const bool modifier = Shift.AnyModifier();
    const std::span<const TControlInfo> table = ControlTable();
    if (Src) Src->BeginUpdate();
    for (int c = 0; c < int(table.size()); ++c) {
      if (!ControlOffered(c)) continue;
      if (HoverButton(c, X, Y, ControlTip(c), anyHit, table[size_t(c)].Modifier && modifier))
        anyHit = true;
    }
    if (Src) Src->EndUpdate();
    RepaintSrc();
    if (!SuppressHoverReset && !anyHit) {
      DragPart = -1;
      UpdateCursor(Shift, X, Y, false);
      SrcShowHint = false;
    }
    SuppressHoverReset = false;
    if (Options && Options->Tooltips && TextLayer) {
      const TRect r = TextLayer->GetTransformedBounds();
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
  LastMouseX = X;
  LastMouseY = Y;
  Screen().SetCursor(SrcCursor);
  ApplyStayOnTop();
}

// ---------------------------------------------------------------------------------------------
// Release

void TToolMainForm::SrcMouseUp(TMouseButton, TShiftState, int X, int Y) {
  MouseIsDown = false;
  timMover.SetEnabled(false);
  if (Dragging) {
    // The release commits the angles as shown. When the last drag step was not drawn yet (the
    // move and the release came in one batch of events), they are shown now, by the redraw's
    // rule, so that the step is not lost.
    if (dragStepUndrawn_) ComputeShownAngles();
    dragStepUndrawn_ = false;
    Dragging = false;
    for (int i = 0; i < AxisCount(); ++i) {
      const TToolAxis a = Axis(i);
      a.Angle = a.ShownAngle;
    }
  }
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
  const std::span<const TControlInfo> table = ControlTable();
  for (int c = 0; c < int(table.size()); ++c) {
    const TPressAction action = table[size_t(c)].Action;
    if (action != paClose && action != paMenu && action != paRelease) continue;
    if (size_t(c) >= ButtonLayers.size()) break;
    const TButtonLayers &b = ButtonLayers[size_t(c)];
    if (!(b.Normal && LayerShown(b.Down) && b.Normal->HitTest(X, Y))) continue;
    if (action == paClose) {
      HideToTray();
    } else if (action == paMenu) {
      const QPoint at = WindowToScreen(X, Y);
      PopupMenu1.Popup(at.x(), at.y());
    } else {
      ControlReleased(c);
    }
  }
  NeedsRender = true;
}
