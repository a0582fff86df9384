// The beam tools' redraw: where every layer goes for the shown state. The opening is a whole
// number here (the redraw clamped and rounded it first).
#include <cmath>

#include "framework/beam/BeamGeometry.h"
#include "framework/beam/BeamToolForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Layers.h"

using namespace ToolMath;

void TBeamToolForm::PlaceLayers() {
  TCaliperSkin &skin = *CurrentSkin();
  DrawBase(skin);
  PlaceSlide(skin);
  PlacePanels(skin);
  PlaceReadout(skin);
  PlaceBeamLayers();
  for (size_t c = 0; c < ButtonLayers.size(); ++c) {
    TRectPlus *control = Control(int(c));
    const TButtonLayers &b = ButtonLayers[c];
    if (control) PlaceButton(b.Normal, b.Over, b.Down, *control);
  }
}

void TBeamToolForm::DrawBase(TCaliperSkin &skin) {
  const int64_t opening = RoundHalfEven(Measurement);
  TBitmap32 &bm = *BaseLayer->Bitmap();
  const Beam::TBitmapSize size = Beam::BaseBitmapSize(
      opening, skin.BaseEdge, BaseWidthExtra(skin), skin.BarRect, skin.BaseRect,
      {BaseImage->Width(), BaseImage->Height()});
  // The same opening on the same layer gives the same pixels: drawing them again would only make
  // the next repaint compose the base's area for nothing.
  if (baseDrawn_.layer != BaseLayer || baseDrawn_.opening != opening || bm.Width() != size.Width ||
      bm.Height() != size.Height) {
    const bool redrawn = baseDrawn_.layer == BaseLayer && bm.Height() == size.Height;
    const int64_t width = bm.Width();
    bm.BeginUpdate();
    // Drawn from a clear bitmap: a shorter opening at the same size must not keep the tiles of a
    // longer one where the base image does not cover them.
    bm.SetSize(size.Width, size.Height);
    bm.Clear(0);
    const Beam::TBarTiles tiles =
        Beam::BarTiles(opening, skin.BaseEdge, skin.BarRect, skin.BaseRect, bm.Width());
    const int32_t y = ClampToInt32(tiles.Y);
    for (int64_t i = tiles.First; i <= tiles.Last; ++i)
      bm.Draw(int32_t(tiles.X0 + i * tiles.Step), y, *BarTile);
    bm.Draw(0, 0, *BaseImage);
    if (redrawn) {
      // A column's pixels depend on the opening only through the tiles that reach it: up to the
      // first tile that one of the two openings has and the other has not, and up to the narrower
      // width, the base is what it was. What changed is the rest, as the beam grew or shrank.
      const Beam::TBarTiles before =
          Beam::BarTiles(baseDrawn_.opening, skin.BaseEdge, skin.BarRect, skin.BaseRect, width);
      int64_t from = std::min<int64_t>(width, bm.Width());
      if (tiles.Step > 0)
        from = std::min(from, tiles.X0 + (std::min(tiles.Last, before.Last) + 1) * tiles.Step);
      from = std::clamp<int64_t>(from, 0, std::max<int64_t>(width, bm.Width()));
      static_cast<TCustomAffineLayer *>(BaseLayer)->ExpectChangeWithin(
          TRect{int32_t(from), 0, int32_t(std::max<int64_t>(width, bm.Width())), bm.Height()});
    }
    bm.EndUpdate();
    baseDrawn_ = TBaseDrawn{BaseLayer, opening};
  }
  SetLayerPosition(BaseLayer, TFloatPoint{float(OriginX), float(OriginY)});
  SetLayerAngle(BaseLayer, -ShownAngle);
}

void TBeamToolForm::PlaceSlide(TCaliperSkin &skin) {
  const long double x = static_cast<long double>(OriginX) + Beam::HeldEdge(skin.BaseEdge) +
                        Measurement - Beam::HeldEdge(skin.SlideEdge) + skin.SlideRect.Left -
                        skin.BaseRect.Left;
  const long double y = static_cast<long double>(OriginY) + skin.SlideRect.Top - skin.BaseRect.Top;
  const TFloatPoint pos{F32(x), F32(y)};
  SetLayerPosition(SlideLayer, pos);
  SetLayerPivot(SlideLayer, TFloatPoint{F32(PivotWindowX() - pos.X), F32(PivotWindowY() - pos.Y)});
  SetLayerAngle(SlideLayer, -ShownAngle);
}

void TBeamToolForm::PlacePanels(TCaliperSkin &skin) {
  // The panels stay upright; only their places follow the turned beam. The base panel's offset
  // from the pivot turns with its vertical part negated, the slide panel's as it is: skins are
  // laid out for these two formulas.
  const long double t = static_cast<long double>(ShownAngle) * Pi / 180.0L;
  const long double c = std::cos(t), s = std::sin(t);
  const long double px = PivotX(), py = PivotY();
  if (BasePanelLayer) {
    const long double dx = static_cast<long double>(skin.BasePanelAnchor.X) - px - skin.BaseRect.Left;
    const long double dy = static_cast<long double>(skin.BasePanelAnchor.Y) - py - skin.BaseRect.Top;
    SetLayerPosition(BasePanelLayer,
                     TFloatPoint{F32(OriginX + px - skin.BasePanelCenter.X + skin.BasePanelRect.Left +
                                     c * dx + s * dy),
                                 F32(OriginY + py - skin.BasePanelCenter.Y + skin.BasePanelRect.Top +
                                     s * dx - c * dy)});
  }
  if (SlidePanelLayer) {
    const long double dx = static_cast<long double>(Measurement) - Beam::HeldEdge(skin.SlideEdge) +
                           skin.SlidePanelAnchor.X - skin.BaseRect.Left;
    const long double dy = static_cast<long double>(skin.SlidePanelAnchor.Y) - py - skin.BaseRect.Top;
    SetLayerPosition(SlidePanelLayer,
                     TFloatPoint{F32(OriginX + px - skin.SlidePanelCenter.X + skin.SlidePanelRect.Left +
                                     c * dx - s * dy),
                                 F32(OriginY + py - skin.SlidePanelCenter.Y + skin.SlidePanelRect.Top +
                                     s * dx + c * dy)});
  }
}

void TBeamToolForm::PlaceReadout(TCaliperSkin &skin) {
  if (!TextLayer) return;
  TRectPlus &size = *skin.SizeRect;
  const TFloatPoint pos{ItemX(size, 0), ItemY(size, 0)};
  SetLayerPosition(TextLayer, pos);
  DrawReadoutText();
  if (size.OnPanel) return;  // upright on its panel
  SetLayerPivot(TextLayer, TFloatPoint{F32(PivotWindowX() - pos.X), F32(PivotWindowY() - pos.Y)});
  SetLayerAngle(TextLayer, -ShownAngle);
}
