// The compass's own layers: the figure on ShapeLayer, drawn at every redraw on the part of the
// window it covers (its last outline cleared, its new one drawn), and the stacking of the three
// measure-type controls.
#include <algorithm>

#include "compass/FigureDrawing.h"
#include "compass/MainForm.h"
#include "compass/ShapeLayer.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "platform/gfx/Layers.h"

using ToolMath::RoundHalfEven;

void TfrmMain::ForgetBeamLayers() {
  ShapeLayer = nullptr;
  figureDrawn_ = TFigureDrawn{};
}

void TfrmMain::BuildAfterControls(TCaliperSkin &skin) {
  ApplyMeasureType();
  skin.BaseColorIndex = Options->SelectedBaseColor;
  // Topmost; its whole picture takes a hit (the figure's square counts as the base for a drag).
  auto *shape = new TShapeLayer(&Src->Layers);
  PrepareLayer(shape, true);
  shape->AlphaHit = false;
  ShapeLayer = shape;
  SetLayerPivot(ShapeLayer, BaseLayer->Pivot);
}

void TfrmMain::ApplyMeasureType() {
  const int32_t type = Options ? Options->MeasureType : -1;
  if (type < Compass::mtRadius || type > Compass::mtArea) return;
  // The current type's control X above the other two, Y and Z in the order Radius,
  // Circumference, Area; a control the skin does not have takes no part.
  const int x = ccRadius + type;
  const TButtonLayers *X = size_t(x) < ButtonLayers.size() ? &ButtonLayers[size_t(x)] : nullptr;
  if (X && X->Normal && X->Down && X->Over) {
    for (int other = ccRadius; other <= ccArea; ++other) {
      if (other == x) continue;
      const TRotLayer *over = ButtonLayers[size_t(other)].Over;
      if (over && X->Over->Index() < over->Index()) X->Over->SetIndex(over->Index());
    }
    X->Down->SetIndex(X->Over->Index() - 1);
    X->Normal->SetIndex(X->Over->Index() - 2);
  }
  // The other two take no part in the passes any more: nothing may leave their looks lit.
  for (int other = ccRadius; other <= ccArea; ++other) {
    if (other == x || size_t(other) >= ButtonLayers.size()) continue;
    for (TRotLayer *look : {ButtonLayers[size_t(other)].Down, ButtonLayers[size_t(other)].Over})
      if (look && look->Visible()) look->SetVisible(false);
  }
  TMenuItem *items[] = {mnuRadius, mnuCircumference, mnuArea};
  items[type]->SetChecked(true);  // a radio item: the other two lose their marks
  NeedsRender = true;
}

void TfrmMain::PlaceBeamLayers() {
  if (!ShapeLayer) return;
  auto &layer = static_cast<TShapeLayer &>(*ShapeLayer);
  TBitmap32Ex &bm = *layer.BitmapEx();
  const float R = DrawnRadius();
  const Compass::TFigurePlace place = Compass::PlaceFigure(
      RoundHalfEven(static_cast<long double>(BaseLayer->Position.X) + PivotX()),
      RoundHalfEven(static_cast<long double>(BaseLayer->Position.Y) + PivotY()), R, Src->Width(),
      Src->Height());
  // Nothing of the figure on the window: no picture, and no place in the tool's bounds.
  if (place.Shown.IsEmpty()) {
    ShapeLayer->SetVisible(false);
    return;
  }
  ShapeLayer->SetVisible(true);
  layer.Square = place.Shown;  // the hit area and the tool's bounds

  TCaliperSkin &skin = *CurrentSkin();
  const TColor32 color = Color32(skin.CurrentBaseColor());
  TFigureDrawn now;
  now.layer = ShapeLayer;
  now.picture = place.Shown;
  now.dx = place.DX();
  now.dy = place.DY();
  now.opening = Measurement;
  now.radius = R;
  now.figure = CurrentFigure();
  now.angle = now.figure.Shape == 0 ? 0 : ShownAngle;  // a circle looks the same at every angle
  now.color = color;
  now.flags = Options->Quality ? 1 : 0;
  // A square whose outline does not reach the window (the window lies inside a wide figure) needs
  // no picture: the square still takes hits.
  const bool reaches = Compass::FigureReaches(place.Shown.Width(), place.Shown.Height(), now.dx,
                                              now.dy, Measurement, R, ShownAngle, now.figure);
  if (!reaches) now.picture = TRect{};
  if (now == figureDrawn_) return;  // the same picture

  // The picture holds the square's part on the window, its transparent pixels carrying the
  // figure's colour. A picture in that colour is kept clear but for the last outline: that is
  // cleared, and the memory serves the new size as it is.
  const TColor32 clear = SetAlpha(color, 0);
  bm.BeginUpdate();
  if (figureDrawn_.layer == ShapeLayer && figureDrawn_.color == color && !bm.Empty()) {
    const TRowSpans &last = layer.Drawn;  // window pixels of the picture at its last place
    const int32_t x0 = int32_t(ShapeLayer->Position.X), y0 = int32_t(ShapeLayer->Position.Y);
    for (int32_t y = last.Top(); y < last.Bottom(); ++y)
      for (const auto &[x1, x2] : last.Runs(y))
        std::fill(bm.ScanLine(y - y0) + (x1 - x0), bm.ScanLine(y - y0) + (x2 - x0), clear);
    bm.Changed();
    bm.Reshape(now.picture.Width(), now.picture.Height(), clear);
  } else {
    bm.SetSize(now.picture.Width(), now.picture.Height());
    bm.Clear(clear);
  }
  layer.Drawn = TRowSpans{};
  if (reaches) {
    SetLayerPosition(ShapeLayer, TFloatPoint{float(now.picture.Left), float(now.picture.Top)});
    layer.Drawn = Compass::DrawFigure(bm, now.dx, now.dy, Measurement, R, ShownAngle, now.figure,
                                      color, now.flags);
    layer.Drawn.Offset(now.picture.Left, now.picture.Top);
  }
  bm.EndUpdate();
  figureDrawn_ = now;
}

// ---------------------------------------------------------------------------------------------
// The measure types' controls and items

bool TfrmMain::ControlOffered(int c) const {
  if (c < ccRadius || c > ccArea) return true;
  return Options && c == ccRadius + Options->MeasureType;
}

void TfrmMain::ToolControlReleased(int c) {
  if (c < ccRadius || c > ccArea || size_t(ccArea) >= ButtonLayers.size()) return;
  // Only the control on top acts: its normal look lies above the other two's.
  const TRotLayer *normal = ButtonLayers[size_t(c)].Normal;
  for (int other = ccRadius; other <= ccArea; ++other) {
    const TRotLayer *o = ButtonLayers[size_t(other)].Normal;
    if (other != c && o && o->Index() > normal->Index()) return;
  }
  Options->MeasureType = (c - ccRadius + 1) % 3;
  ApplyMeasureType();
}

void TfrmMain::mnuMeasureTypeClick(TMenuItem *Sender) {
  if (!Sender || !Options) return;
  Options->MeasureType = Sender->Tag;
  ApplyMeasureType();
}
