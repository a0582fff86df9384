// The calipers' own layers: a colour bar over each jaw, made with the jaws and moved with them at
// every redraw (their pictures change only with a rebuild), and the beam's outer end.
#include "calipers/ColorBars.h"
#include "calipers/MainForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "platform/gfx/Layers.h"

namespace {

std::vector<TRect> Pads(int32_t count, TRect (TCaliperSkin::*pad)(int32_t) const,
                        const TCaliperSkin &skin) {
  std::vector<TRect> out;
  for (int32_t i = 0; i < count; ++i) out.push_back((skin.*pad)(i));
  return out;
}

}  // namespace

void TfrmMain::ForgetBeamLayers() {
  BaseColorLayer = nullptr;
  SlideColorLayer = nullptr;
}

TRotLayer *TfrmMain::NewColorLayer(const TBitmap32 &mask, const TRect &part,
                                   const std::vector<TRect> &pads, TColor color) {
  TRotLayer *layer = NewLayer(true);
  layer->AlphaHit = false;  // the jaw below takes the hit
  Calipers::PaintColorBar(*layer->Bitmap(), mask, part, pads, Color32(color), Options->Quality);
  return layer;
}

void TfrmMain::BuildAfterBase(TCaliperSkin &skin, const TBitmap32 &) {
  if (!Options->ColorBars) return;
  skin.BaseColorIndex = Options->SelectedBaseColor;
  BaseColorLayer = NewColorLayer(*BaseImage, skin.BaseRect,
                                 Pads(skin.BasePadCount, &TCaliperSkin::BasePadRect, skin),
                                 skin.CurrentBaseColor());
  SetLayerPivot(BaseColorLayer, BaseLayer->Pivot);
}

void TfrmMain::BuildAfterSlide(TCaliperSkin &skin, const TBitmap32 &) {
  if (!Options->ColorBars) return;
  skin.SlideColorIndex = Options->SelectedSlideColor;
  SlideColorLayer = NewColorLayer(*SlideLayer->Bitmap(), skin.SlideRect,
                                  Pads(skin.SlidePadCount, &TCaliperSkin::SlidePadRect, skin),
                                  skin.CurrentSlideColor());
}

void TfrmMain::CountBeamLayers(TLayerBudget &budget, const TCaliperSkin &skin) const {
  if (!Options || !Options->ColorBars) return;
  // Each bar is as large as its jaw's picture.
  budget.AddCut(skin.BaseRect);
  budget.AddCut(skin.SlideRect);
}

int32_t TfrmMain::BaseWidthExtra(const TCaliperSkin &skin) const {
  // A skin whose sliding jaw closes over the beam's end draws the beam one pixel shorter.
  return skin.OuterSlideEdge ? 1 : 2;
}

void TfrmMain::PlaceBeamLayers() {
  // Each bar lies over its jaw pixel for pixel.
  if (BaseColorLayer) {
    SetLayerPosition(BaseColorLayer, BaseLayer->Position);
    SetLayerPivot(BaseColorLayer, BaseLayer->Pivot);
    SetLayerAngle(BaseColorLayer, -ShownAngle);
  }
  if (SlideColorLayer && SlideLayer) {
    SetLayerPosition(SlideColorLayer, SlideLayer->Position);
    SetLayerPivot(SlideColorLayer, SlideLayer->Pivot);
    SetLayerAngle(SlideColorLayer, -ShownAngle);
  }
}
