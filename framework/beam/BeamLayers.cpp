// The beam tools' layers: the stack built from the current skin, and where a control sits.
#include <algorithm>

#include "framework/beam/BeamGeometry.h"
#include "framework/beam/BeamToolForm.h"
#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "platform/gfx/Layers.h"

using namespace ToolMath;

void TBeamToolForm::ForgetToolLayers() {
  SlideLayer = nullptr;
  BasePanelLayer = nullptr;
  SlidePanelLayer = nullptr;
  baseDrawn_ = TBaseDrawn{};
  ForgetBeamLayers();
}

void TBeamToolForm::CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const {
  budget.AddCut(skin.BaseRect);  // BaseImage
  budget.AddCut(skin.BarRect);   // BarTile
  budget.AddCut(skin.SlideRect);
  if (!skin.BasePanelRect.IsZero()) budget.AddCut(skin.BasePanelRect);
  if (!skin.SlidePanelRect.IsZero()) budget.AddCut(skin.SlidePanelRect);
  // The base layer's bitmap at the widest opening.
  const TRect &b = skin.BaseRect;
  const Beam::TBitmapSize image{int32_t(std::clamp<int64_t>(b.Width(), 0, MaxCutSide)),
                                int32_t(std::clamp<int64_t>(b.Height(), 0, MaxCutSide))};
  const Beam::TBitmapSize widest = Beam::BaseBitmapSize(MaxLength, skin.BaseEdge,
                                                        BaseWidthExtra(skin), skin.BarRect, b, image);
  budget.AddPixels(widest.Width, widest.Height);
  CountBeamLayers(budget, skin);
}

void TBeamToolForm::BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part,
                                    const TBitmap32 &control) {
  // Every layer may turn (the panels move with the turned beam), so every one gets the fast
  // resampler with the high quality; the readout only when it turns, off a panel.
  auto group = [](bool onBase, bool onPanel, const TRotLayer *panel) {
    return [onBase, onPanel, panel](const TRectPlus &c) {
      // A panel's control needs its panel: without one it has no place, and is not made.
      return c.OnBase == onBase && c.OnPanel == onPanel && (!onPanel || panel);
    };
  };
  auto partLayer = [&](const TRect &rect) {
    TRotLayer *layer = NewLayer(true);
    CutControlImage(rect, part, *layer->Bitmap(), skin.GetBleedColor());
    return layer;
  };

  BaseLayer = NewLayer(true);
  const TRect &bar = skin.BarRect;
  SetLayerPivot(BaseLayer,
                TFloatPoint{float(Beam::HeldEdge(skin.BaseEdge)),
                            F32(static_cast<long double>(int64_t(bar.Top) + bar.Height() / 2 -
                                                         skin.BaseRect.Top))});
  CutControlImage(skin.BarRect, part, *BarTile, skin.GetBleedColor());
  CutControlImage(skin.BaseRect, part, *BaseImage, skin.GetBleedColor());
  // Tiles and base are copied onto the base bitmap, alpha included.
  BarTile->DrawMode = dmOpaque;
  BaseImage->DrawMode = dmOpaque;
  BuildAfterBase(skin, part);
  CreateButtonGroup(control, group(true, false, nullptr), true);

  SlideLayer = partLayer(skin.SlideRect);
  BuildAfterSlide(skin, part);

  if (!skin.BasePanelRect.IsZero()) BasePanelLayer = partLayer(skin.BasePanelRect);
  CreateButtonGroup(control, group(true, true, BasePanelLayer), true);
  if (!skin.SlidePanelRect.IsZero()) SlidePanelLayer = partLayer(skin.SlidePanelRect);
  CreateButtonGroup(control, group(false, true, SlidePanelLayer), true);

  CreateReadoutLayer(skin, !skin.SizeRect->OnPanel);
  CreateButtonGroup(control, group(false, false, nullptr), true);

  BuildAfterControls(skin);
}

// ---------------------------------------------------------------------------------------------
// Controls

// Where a panel's controls are measured from: the panel's place, less its anchor, plus its centre,
// less its rectangle's corner (window pixels of the panel's skin-image origin).
TBeamToolForm::TPointL TBeamToolForm::PanelOrigin(const TRectPlus &C) const {
  const TCaliperSkin &skin = *CurrentSkin();
  const TRotLayer *panel = C.OnBase ? BasePanelLayer : SlidePanelLayer;
  const TPoint anchor = C.OnBase ? skin.BasePanelAnchor : skin.SlidePanelAnchor;
  const TPoint centre = C.OnBase ? skin.BasePanelCenter : skin.SlidePanelCenter;
  const TRect &rect = C.OnBase ? skin.BasePanelRect : skin.SlidePanelRect;
  const TFloatPoint at = panel ? panel->Position : TFloatPoint{};
  return {static_cast<long double>(at.X) - anchor.X + centre.X - rect.Left,
          static_cast<long double>(at.Y) - anchor.Y + centre.Y - rect.Top};
}

float TBeamToolForm::ItemX(TRectPlus &C, int I) const {
  const TCaliperSkin &skin = *CurrentSkin();
  if (C.OnPanel) return F32(static_cast<long double>(C.GetRect(0).Left) + PanelOrigin(C).x);
  long double x = static_cast<long double>(C.GetRect(I).Left) - skin.BaseRect.Left + OriginX;
  if (!C.OnBase)
    x += static_cast<long double>(Beam::HeldEdge(skin.BaseEdge)) - Beam::HeldEdge(skin.SlideEdge) +
         Measurement;
  return F32(x);
}

float TBeamToolForm::ItemY(TRectPlus &C, int I) const {
  const TCaliperSkin &skin = *CurrentSkin();
  if (C.OnPanel) return F32(static_cast<long double>(C.GetRect(0).Top) + PanelOrigin(C).y);
  return F32(static_cast<long double>(C.GetRect(I).Top) - skin.BaseRect.Top + OriginY);
}

void TBeamToolForm::PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &C) {
  if (!Normal || !Over || !Down) return;
  const TFloatPoint pos{ItemX(C, 0), ItemY(C, 0)};
  SetLayerPosition(Normal, pos);
  if (C.OnPanel) {
    SetLayerAngle(Normal, 0);
  } else {
    SetLayerPivot(Normal, TFloatPoint{F32(PivotWindowX() - pos.X), F32(PivotWindowY() - pos.Y)});
    SetLayerAngle(Normal, -ShownAngle);
  }
  for (TRotLayer *l : {Over, Down}) {
    SetLayerPosition(l, Normal->Position);
    SetLayerPivot(l, Normal->Pivot);
    SetLayerAngle(l, Normal->Angle);
  }
}
