// The protractor's layers (built from the current skin) and where each goes at every redraw.
#include <algorithm>
#include <cmath>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "platform/gfx/Layers.h"
#include "protractor/ArmGeometry.h"
#include "protractor/MainForm.h"

using namespace ToolMath;

namespace {
// Upper bound of the arc's radius: a skin may hold any number there.
constexpr int32_t MaxCurveEdge = 4096;

// The side of the arc's square picture for the skin's arc radius.
int64_t ArcSide(const TCaliperSkin &skin) {
  // Two radii plus a margin of 4: a radius of 100 gives a side of 204, and DrawArc gets the radius
  // back as (204 - 4) / 2. A negative radius counts as 0, which still leaves a 4 pixel square.
  return 2 * int64_t(std::clamp<int32_t>(skin.CurveEdge, 0, MaxCurveEdge)) + 4;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Layers

void TfrmMain::ForgetToolLayers() {
  // This only clears the pointers and frees nothing.
  for (TRotLayer **l : {&CurveLayer, &SlideALayer, &ColorBarALayer, &SlideBLayer, &ColorBarBLayer})
    *l = nullptr;
}

// The budget has to mirror BuildToolLayers: three pictures cut from the skin, plus the arc's
// square when the bars are on. A large bitmap added there needs its count here too.
void TfrmMain::CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const {
  budget.AddCut(skin.BaseRect);
  budget.AddCut(skin.SlideRect);
  budget.AddCut(skin.SlideBRect);
  if (Options && Options->ThinColorBars) budget.AddPixels(ArcSide(skin), ArcSide(skin));
}

void TfrmMain::BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part, const TBitmap32 &control) {
  // This option decides whether the arc's picture and the two bars exist at all; DrawColorBar
  // takes their thickness from ColorBars.
  const bool bars = Options && Options->ThinColorBars;
  // Only the layers that turn get the fast resampler; the base and its controls never turn.
  auto group = [](bool onBase, bool onArmA) {
    // Two flags sort the controls into base, arm A and arm B. Arm B's group is the one with
    // neither flag set, so AttachB is not consulted here.
    return [onBase, onArmA](const TRectPlus &c) {
      return c.AttachBase == onBase && c.AttachA == onArmA;
    };
  };

  BaseLayer = NewLayer(false);
  CutControlImage(skin.BaseRect, part, *BaseLayer->Bitmap(), skin.GetBleedColor());
  // The pivot is counted from the cut picture's own corner: a centre at 300 with the rectangle's
  // left at 100 gives 200. Widening to 64 bits keeps the subtraction from overflowing on extreme
  // skin values.
  SetLayerPivot(BaseLayer, TFloatPoint{float(int64_t(skin.BaseCenter.X) - skin.BaseRect.Left),
                                       float(int64_t(skin.BaseCenter.Y) - skin.BaseRect.Top)});
  CreateButtonGroup(control, group(true, false), false);

  CurveLayer = NewLayer(true);
  // The arc is drawn at the size of the skin its layers were built for, also after a later skin
  // was refused and these layers stay.
  if (bars) CurveLayer->Bitmap()->SetSize(ArcSide(skin), ArcSide(skin));
  CreateReadoutLayer(skin, true);

  SlideALayer = NewLayer(true);
  CutControlImage(skin.SlideRect, part, *SlideALayer->Bitmap(), skin.GetBleedColor());
  CreateButtonGroup(control, group(false, true), true);
  if (bars) {
    // The remembered colour goes into the skin before the bar is made, so a newly chosen skin
    // shows the user's colour and not its own index.
    skin.SlideAColorIndex = Options->SelectedSlideAColor;
    ColorBarALayer = NewLayer(true);
  }

  SlideBLayer = NewLayer(true);
  CutControlImage(skin.SlideBRect, part, *SlideBLayer->Bitmap(), skin.GetBleedColor());
  CreateButtonGroup(control, group(false, false), true);
  if (bars) {
    skin.SlideBColorIndex = Options->SelectedSlideBColor;
    ColorBarBLayer = NewLayer(true);
  }
}

float TfrmMain::ItemX(TRectPlus &C, int I) const {
  const TRect r = C.GetRect(I);
  const TRect base = CurrentSkin()->BaseRect;
  // Skin coordinates become window coordinates by taking off the base's left edge and adding the
  // origin. A control on an arm also moves by that arm's extension: left 150, base left 100,
  // OriginX 20 and MeasurementA 30 give 100.
  long double x = static_cast<long double>(r.Left) + OriginX;
  if (C.AttachA)
    x += MeasurementA;
  else if (C.AttachB)
    x += MeasurementB;
  return F32(x - base.Left);
}

float TfrmMain::ItemY(TRectPlus &C, int I) const {
  const TRect r = C.GetRect(I);
  // No extension is added here, because an arm is extended along X before it is turned; the
  // layer's angle then carries the control to its real direction.
  return F32(static_cast<long double>(r.Top) + OriginY - CurrentSkin()->BaseRect.Top);
}

void TfrmMain::PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &C) {
  if (!Normal || !Over || !Down) return;
  const TFloatPoint pos{ItemX(C, 0), ItemY(C, 0)};
  SetLayerPosition(Normal, pos);
  // The pivot is the protractor's centre seen from the button's corner, so the button swings
  // around the same point as its arm. Base controls skip this and stay upright.
  if (!C.AttachBase) {
    SetLayerPivot(Normal,
                  TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
    SetLayerAngle(Normal, C.AttachA ? -ShownAngleA : -ShownAngleB);
  }
  // The hover and pressed pictures copy the normal one's placement, so a change of state does not
  // make the button jump.
  for (TRotLayer *l : {Over, Down}) {
    SetLayerPosition(l, Normal->Position);
    SetLayerPivot(l, Normal->Pivot);
    SetLayerAngle(l, Normal->Angle);
  }
}

// ---------------------------------------------------------------------------------------------
// The redraw

void TfrmMain::PlaceArm(TRotLayer *Arm, float L, float Shown) {
  if (!Arm) return;
  TCaliperSkin *skin = CurrentSkin();
  const long double sx = static_cast<long double>(skin->SlideCenter.X) - skin->SlideRect.Left;
  const long double sy = static_cast<long double>(skin->SlideCenter.Y) - skin->SlideRect.Top;
  // With no extension the skin's SlideCenter falls on the common centre, and L shifts the arm from
  // there. The pivot is then worked out from the shifted position: with sx 40 and L 25 it is 15,
  // so the arm still turns about the fixed centre.
  const TFloatPoint pos{F32(OriginX + PivotX() - sx + L), F32(OriginY + PivotY() - sy)};
  SetLayerPosition(Arm, pos);
  SetLayerPivot(Arm, TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
  SetLayerAngle(Arm, -Shown);
}

void TfrmMain::DrawColorBar(TRotLayer *Bar, TRotLayer *Arm, float L, float Shown, int32_t Color) {
  if (!Bar || !Arm) return;
  TCaliperSkin *skin = CurrentSkin();
  const TColor32 c = Color32(TColor(Color));
  // The bar runs from BaseEdge to the extended arm's edge. With eb 10, es 200, L 50 and the thin
  // style, the picture is 251 wide and columns 10 to 249 are coloured. A strongly negative L
  // clamps the width to 0 and nothing is painted.
  const int64_t eb = skin->BaseEdge, es = skin->SlideEdge, len = int64_t(L);
  const long double sy = static_cast<long double>(skin->SlideCenter.Y) - skin->SlideRect.Top;
  const TFloatPoint P = Arm->Position, Q = Arm->Pivot;
  TBitmap32 *bm = Bar->Bitmap();
  const bool thin = Options->ColorBars;
  // The thin style colours one row of three, the other three rows of five. The outer rows keep the
  // bar's colour at zero alpha, so smoothing at the edges blends in no foreign colour. The offset
  // is the middle row, which lies on the centre line.
  const int rows = thin ? 3 : 5, off = thin ? 1 : 2;
  const int64_t width = std::clamp<int64_t>(len + es + (thin ? 1 : 2), 0, MaxBitmapSide);
  const int64_t from = std::max<int64_t>(eb, 0), to = len + es - 1;
  // The bar of this length and colour again (as while the other arm turns) is drawn already:
  // drawing it anew would only make the next repaint compose its whole area along the arm.
  auto wanted = [&](int64_t x, int y) { return y >= 1 && y <= rows - 2 && x >= from && x <= to ? c : SetAlpha(c, 0); };
  bool drawn = bm->Width() == width && bm->Height() == rows;
  for (int y = 0; drawn && y < rows; ++y)
    for (int64_t x = 0; drawn && x < width; ++x) drawn = bm->Pixel(int32_t(x), y) == wanted(x, y);
  if (!drawn) {
    bm->SetSize(width, rows);
    bm->Clear(SetAlpha(c, 0));
    for (int y = 1; y <= rows - 2; ++y)
      for (int64_t x = from; x <= to && x < bm->Width(); ++x) bm->SetPixel(int32_t(x), y, c);
  }
  // Taking L off the arm's position cancels its shift, so the bar's left end stays put while the
  // bar grows. The pivot gets L back for the same reason. Both are set even when the picture is
  // reused, since the angle may have changed.
  SetLayerPosition(Bar, TFloatPoint{F32(P.X - static_cast<long double>(L)), F32(P.Y + sy - off)});
  SetLayerPivot(Bar, TFloatPoint{F32(static_cast<long double>(L) + Q.X), F32(Q.Y - sy + off)});
  SetLayerAngle(Bar, -Shown);
  if (!drawn) bm->Changed();
}

void TfrmMain::DrawReadout() {
  if (!TextLayer) return;
  TRectPlus &size = *CurrentSkin()->SizeRect;
  const TFloatPoint pos{ItemX(size, 0), ItemY(size, 0)};
  SetLayerPosition(TextLayer, pos);
  DrawReadoutText();
  SetLayerPivot(TextLayer,
                TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
  // A readout that rides on an arm turns with it; otherwise it is set back to upright.
  if (size.AttachA)
    SetLayerAngle(TextLayer, -ShownAngleA);
  else if (size.AttachB)
    SetLayerAngle(TextLayer, -ShownAngleB);
  else
    SetLayerAngle(TextLayer, 0);
}

void TfrmMain::DrawArc() {
  if (!CurveLayer || !BaseLayer) return;
  TCaliperSkin *skin = CurrentSkin();
  TBitmap32Ex *bm = CurveLayer->BitmapEx();
  const int32_t R = std::max(0, (bm->Width() - 4) / 2);  // the radius the layers were built for
  const TFloatPoint bp = BaseLayer->Position, bv = BaseLayer->Pivot;
  // The arc's centre, R + 1 pixels into its picture, is laid on the base's pivot.
  SetLayerPosition(CurveLayer, TFloatPoint{F32(static_cast<long double>(bp.X) + bv.X - (R + 1)),
                                           F32(static_cast<long double>(bp.Y) + bv.Y - (R + 1))});
  const TColor32 c = Color32(TColor(skin->CurrentSlideAColor()));
  bm->Clear(SetAlpha(c, 0));
  TArrayOfFixedPoint pts;
  // Points go to 16.16 fixed point. The radius limit of 4096 keeps the picture within 8196 pixels,
  // well inside that format's range.
  for (const auto &p : Protractor::ArcPoints(ShownAngleA, ShownAngleB, R))
    pts.push_back(TFixedPoint{p.x * FixedOne, p.y * FixedOne});
  bm->DrawPolyOffset(pts, c, (Options && Options->Quality) ? 1 : 0, false, 0);
  bm->Changed();
}

void TfrmMain::PlaceLayers() {
  TCaliperSkin *skin = CurrentSkin();
  const bool bars = Options && Options->ThinColorBars;
  // The order matters: DrawArc reads the base's position and pivot, and DrawColorBar reads those
  // of its arm, so each must be placed before its dependant is drawn.
  SetLayerPosition(BaseLayer, TFloatPoint{float(OriginX), float(OriginY)});
  SetLayerAngle(BaseLayer, 0);
  PlaceArm(SlideALayer, MeasurementA, ShownAngleA);
  if (bars)
    DrawColorBar(ColorBarALayer, SlideALayer, MeasurementA, ShownAngleA, skin->CurrentSlideAColor());
  PlaceArm(SlideBLayer, MeasurementB, ShownAngleB);
  if (bars)
    DrawColorBar(ColorBarBLayer, SlideBLayer, MeasurementB, ShownAngleB, skin->CurrentSlideBColor());
  DrawReadout();
  if (bars) DrawArc();
  for (int c = 0; c < pcControlCount; ++c) {
    TRectPlus *control = Control(c);
    const TButtonLayers &b = ButtonLayers[size_t(c)];
    if (control) PlaceButton(b.Normal, b.Over, b.Down, *control);
  }
}
