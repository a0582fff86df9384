// The protractor's layers (built from the current skin) and its redraw.
#include <algorithm>
#include <cmath>

#include "framework/BmpRegionUtils.h"
#include "framework/CaliperSkin.h"
#include "framework/GR32_RotLayer.h"
#include "framework/LayerBudget.h"
#include "framework/RectPlus.h"
#include "framework/SkinList.h"
#include "framework/ToolMainMath.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "platform/os/Monitors.h"
#include "protractor/ArmGeometry.h"
#include "protractor/MainForm.h"

using namespace ToolMath;

namespace {
// Upper bound of the arc's radius: a skin may hold any number there.
constexpr int32_t MaxCurveEdge = 4096;

// The setters report a change even when the value stays; a layer that did not move must not make
// the next repaint compose its area again.
void SetPosition(TRotLayer *l, TFloatPoint p) {
  if (!(l->Position == p)) l->SetPosition(p);
}
void SetPivot(TRotLayer *l, TFloatPoint p) {
  if (!(l->Pivot == p)) l->SetPivot(p);
}
void SetAngle(TRotLayer *l, float a) {
  if (l->Angle != a) l->SetAngle(a);
}
}  // namespace

TCaliperSkin *TfrmMain::CurrentSkin() const { return Skins ? Skins->Current : nullptr; }

bool TfrmMain::LayersEmpty() const { return !Src || Src->Layers.Count() == 0; }

long double TfrmMain::PivotX() const { return BaseLayer ? BaseLayer->Pivot.X : 0.0L; }
long double TfrmMain::PivotY() const { return BaseLayer ? BaseLayer->Pivot.Y : 0.0L; }

void TfrmMain::PrepareSrc() {
  if (!Src) Src = std::make_unique<TImage32>();
  const QRect desk = DesktopRect();
  Src->SetSize(desk.width(), desk.height());
  // The background stays empty: the buffer holds transparent black wherever no layer lies, the
  // same picture as a cleared desktop-sized background, without copying one at every repaint.
  Src->Bitmap.SetSize(0, 0);
  Src->BackgroundColor = 0;
  if (!picture_) picture_ = std::make_unique<TBitmap32>();
  picture_->SetSize(desk.width(), desk.height());
  picture_->Clear(0);
  unfaded_ = TRect{};
  fadedAlpha_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Layers

void TfrmMain::FreeLayer(TRotLayer *&Layer) {
  delete Layer;
  Layer = nullptr;
}

namespace {
// The side of the arc's square picture for the skin's arc radius.
int64_t ArcSide(const TCaliperSkin &skin) {
  return 2 * int64_t(std::clamp<int32_t>(skin.CurveEdge, 0, MaxCurveEdge)) + 4;
}

// The pictures the layers of `skin` will take, in all; a skin that asks for more than a skin may
// use is refused (EGraphicsError) before anything is loaded or freed.
void CheckLayerBudget(const TfrmMain &f, const TCaliperSkin &skin, bool bars) {
  TLayerBudget budget;
  budget.AddCut(skin.BaseRect);
  budget.AddCut(skin.SlideRect);
  budget.AddCut(skin.SlideBRect);
  const TRect size = skin.SizeRect->GetRect(0);
  budget.AddPixels(size.Width(), size.Height());
  for (int c = 0; c < pcControlCount; ++c)
    if (TRectPlus *control = f.Control(TProtractorControl(c)); control && !control->GetRect(0).IsZero())
      budget.AddControl(*control);
  if (bars) budget.AddPixels(ArcSide(skin), ArcSide(skin));
  budget.Check(skin.Name);
}

TRotLayer *NewLayer(TImage32 &src, bool turns, bool quality) {
  auto *layer = new TRotLayer(&src.Layers);
  layer->Bitmap()->DrawMode = dmBlend;
  layer->Bitmap()->CombineMode = cmMerge;
  layer->AlphaHit = true;
  if (turns && quality) layer->Bitmap()->SetResamplerClassName(QStringLiteral("TDraftResampler"));
  return layer;
}
}  // namespace

TRectPlus *TfrmMain::Control(TProtractorControl c) const {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || size_t(c) >= skin->Controls().size()) return nullptr;
  return skin->Controls()[size_t(c)];
}

void TfrmMain::LoadSkinImages(TCaliperSkin &skin, TBitmap32 &part, TBitmap32 &control) {
  if (skin.IsPng) {
    // The file's own colours with the file's alpha. An unreadable PNG gives empty parts.
    try {
      LoadPngStraight(part, skin.ImagePath);
    } catch (const EGraphicsError &) {
      part.SetSize(0, 0);
    }
    control.Assign(part);
    return;
  }
  LoadWindowsBitmap(part, skin.ImagePath);  // an unreadable bitmap raises to the caller
  control.Assign(part);
  ColorKeyToAlpha(part, Color32(skin.GetTransColor()), Color32(skin.GetBleedColor()));
  ColorKeyToAlpha(control, Color32(skin.GetTransColor()), Color32(skin.GetButtonBleedColor()));
}

void TfrmMain::CreateButtonLayers(TButtonLayers &L, TRectPlus &C, const TBitmap32 &Image,
                                  bool OnBase, bool OnArmA) {
  if (C.AttachBase != OnBase || C.AttachA != OnArmA) return;
  if (C.GetRect(0).IsZero()) return;
  const bool quality = Options && Options->Quality;
  TCaliperSkin *skin = CurrentSkin();
  const int looks[3] = {3, 1, 2};
  TRotLayer **targets[3] = {&L.Normal, &L.Down, &L.Over};
  for (int k = 0; k < 3; ++k) {
    TRotLayer *layer = NewLayer(*Src, !OnBase, quality);
    CutControlImage(C.GetRect(looks[k]), Image, *layer->Bitmap(),
                    skin->GetButtonBleedColor());
    if (k > 0) layer->SetVisible(false);
    *targets[k] = layer;
  }
}

void TfrmMain::CreateButtonGroup(const TBitmap32 &Image, bool OnBase, bool OnArmA) {
  for (int c = 0; c < pcControlCount; ++c) {
    TRectPlus *control = Control(TProtractorControl(c));
    if (control) CreateButtonLayers(ButtonLayers[c], *control, Image, OnBase, OnArmA);
  }
}

void TfrmMain::BuildLayers() {
  if (!Src) PrepareSrc();
  TCaliperSkin *skin = CurrentSkin();
  bool hadBase = BaseLayer != nullptr;
  int64_t p0x = 0, p0y = 0;
  if (hadBase) {
    p0x = RoundHalfEven(BaseLayer->Pivot.X);
    p0y = RoundHalfEven(BaseLayer->Pivot.Y);
  }
  // Read the skin's image first: when it cannot be read, or the skin asks for too much memory,
  // the old layers stay as they were.
  if (skin) CheckLayerBudget(*this, *skin, Options && Options->ThinColorBars);
  TBitmap32 part, control;
  if (skin) LoadSkinImages(*skin, part, control);

  for (TRotLayer **l : {&BaseLayer, &CurveLayer, &TextLayer, &SlideALayer, &ColorBarALayer,
                        &SlideBLayer, &ColorBarBLayer})
    *l = nullptr;
  for (auto &b : ButtonLayers) b = TButtonLayers{};
  readoutFor_ = nullptr;
  Src->BeginUpdate();
  Src->Layers.Clear();  // frees every layer
  struct EndUpdate {
    TImage32 &s;
    ~EndUpdate() { s.EndUpdate(); }
  } endUpdate{*Src};
  if (!skin) return;

  const bool quality = Options && Options->Quality;
  const bool bars = Options && Options->ThinColorBars;

  BaseLayer = NewLayer(*Src, false, quality);
  CutControlImage(skin->BaseRect, part, *BaseLayer->Bitmap(), skin->GetBleedColor());
  SetPivot(BaseLayer, TFloatPoint{float(int64_t(skin->BaseCenter.X) - skin->BaseRect.Left),
                                  float(int64_t(skin->BaseCenter.Y) - skin->BaseRect.Top)});
  CreateButtonGroup(control, true, false);

  CurveLayer = NewLayer(*Src, true, quality);
  // The arc is drawn at the size of the skin its layers were built for, also after a later skin
  // was refused and these layers stay.
  if (bars) CurveLayer->Bitmap()->SetSize(ArcSide(*skin), ArcSide(*skin));

  const TRect size = skin->SizeRect->GetRect(0);
  if (!size.IsZero()) {
    TextLayer = NewLayer(*Src, true, quality);
    TBitmap32 *bm = TextLayer->Bitmap();
    bm->SetSize(std::max<int64_t>(0, size.Width()), std::max<int64_t>(0, size.Height()));
    TFont32 font;
    font.Name = skin->FontFace;
    font.Height = skin->FontSize;
    font.Style = (skin->FontBold ? fsBold : 0) | (skin->FontItalic ? fsItalic : 0);
    font.Color = skin->GetFontColor();
    bm->Font = font;
  }

  SlideALayer = NewLayer(*Src, true, quality);
  CutControlImage(skin->SlideRect, part, *SlideALayer->Bitmap(), skin->GetBleedColor());
  CreateButtonGroup(control, false, true);
  if (bars) {
    skin->SlideAColorIndex = Options->SelectedSlideAColor;
    ColorBarALayer = NewLayer(*Src, true, quality);
  }

  SlideBLayer = NewLayer(*Src, true, quality);
  CutControlImage(skin->SlideBRect, part, *SlideBLayer->Bitmap(), skin->GetBleedColor());
  CreateButtonGroup(control, false, false);
  if (bars) {
    skin->SlideBColorIndex = Options->SelectedSlideBColor;
    ColorBarBLayer = NewLayer(*Src, true, quality);
  }

  if (hadBase) {
    // Keep the vertex on the same screen point when the new skin's base centre differs.
    const int64_t p1x = RoundHalfEven(BaseLayer->Pivot.X);
    const int64_t p1y = RoundHalfEven(BaseLayer->Pivot.Y);
    OriginX = ClampToInt32(int64_t(OriginX) + p0x - p1x);
    OriginY = ClampToInt32(int64_t(OriginY) + p0y - p1y);
  }
  NeedsRender = true;
}

float TfrmMain::ItemX(TRectPlus &C, int I) const {
  const TRect r = C.GetRect(I);
  const TRect base = CurrentSkin()->BaseRect;
  long double x = static_cast<long double>(r.Left) + OriginX;
  if (C.AttachA)
    x += MeasurementA;
  else if (C.AttachB)
    x += MeasurementB;
  return F32(x - base.Left);
}

float TfrmMain::ItemY(TRectPlus &C, int I) const {
  const TRect r = C.GetRect(I);
  return F32(static_cast<long double>(r.Top) + OriginY - CurrentSkin()->BaseRect.Top);
}

void TfrmMain::PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &C) {
  if (!Normal || !Over || !Down) return;
  const TFloatPoint pos{ItemX(C, 0), ItemY(C, 0)};
  SetPosition(Normal, pos);
  if (!C.AttachBase) {
    SetPivot(Normal, TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
    SetAngle(Normal, C.AttachA ? -ShownAngleA : -ShownAngleB);
  }
  for (TRotLayer *l : {Over, Down}) {
    SetPosition(l, Normal->Position);
    SetPivot(l, Normal->Pivot);
    SetAngle(l, Normal->Angle);
  }
}

void TfrmMain::ResetAfterShow() {
  TButtonLayers &close = ButtonLayers[pcClose];
  if (close.Down) close.Down->SetVisible(false);
  if (close.Over) close.Over->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The redraw

void TfrmMain::PlaceArm(TRotLayer *Arm, float L, float Shown) {
  if (!Arm) return;
  TCaliperSkin *skin = CurrentSkin();
  const long double sx = static_cast<long double>(skin->SlideCenter.X) - skin->SlideRect.Left;
  const long double sy = static_cast<long double>(skin->SlideCenter.Y) - skin->SlideRect.Top;
  const TFloatPoint pos{F32(OriginX + PivotX() - sx + L), F32(OriginY + PivotY() - sy)};
  SetPosition(Arm, pos);
  SetPivot(Arm, TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
  SetAngle(Arm, -Shown);
}

void TfrmMain::DrawColorBar(TRotLayer *Bar, TRotLayer *Arm, float L, float Shown, int32_t Color) {
  if (!Bar || !Arm) return;
  TCaliperSkin *skin = CurrentSkin();
  const TColor32 c = Color32(TColor(Color));
  const int64_t eb = skin->BaseEdge, es = skin->SlideEdge, len = int64_t(L);
  const long double sy = static_cast<long double>(skin->SlideCenter.Y) - skin->SlideRect.Top;
  const TFloatPoint P = Arm->Position, Q = Arm->Pivot;
  TBitmap32 *bm = Bar->Bitmap();
  const bool thin = Options->ColorBars;
  const int rows = thin ? 3 : 5, off = thin ? 1 : 2;
  bm->SetSize(std::clamp<int64_t>(len + es + (thin ? 1 : 2), 0, MaxBitmapSide), rows);
  bm->Clear(SetAlpha(c, 0));
  for (int y = 1; y <= (thin ? 1 : 3); ++y)
    for (int64_t x = std::max<int64_t>(eb, 0); x <= len + es - 1 && x < bm->Width(); ++x)
      bm->SetPixel(int32_t(x), y, c);
  SetPosition(Bar, TFloatPoint{F32(P.X - static_cast<long double>(L)), F32(P.Y + sy - off)});
  SetPivot(Bar, TFloatPoint{F32(static_cast<long double>(L) + Q.X), F32(Q.Y - sy + off)});
  SetAngle(Bar, -Shown);
  bm->Changed();
}

void TfrmMain::DrawReadout() {
  if (!TextLayer) return;
  TCaliperSkin *skin = CurrentSkin();
  TRectPlus &size = *skin->SizeRect;
  const TFloatPoint pos{ItemX(size, 0), ItemY(size, 0)};
  SetPosition(TextLayer, pos);
  TBitmap32 *bm = TextLayer->Bitmap();
  // The same text on the same layer gives the same pixels: drawing it again would only make the
  // next repaint compose the readout's area for nothing.
  if (readoutFor_ != TextLayer || readoutText_ != ShownText) {
    // The background takes the colour value itself as a pixel: alpha 0, red and blue swapped.
    bm->Clear(TColor32(uint32_t(skin->GetFontColorBack()) & 0x00FFFFFFu));
    const int32_t w = bm->TextWidth(ShownText);
    int64_t x = RoundHalfEven(static_cast<long double>(bm->Width()) / 2 -
                              static_cast<long double>(w) / 2 - 1);
    if (x < 1) x = 1;
    bm->RenderText(int32_t(x), 0, ShownText, 0, Color32(TColor(skin->GetFontColor())));
    bm->Changed();
    readoutFor_ = TextLayer;
    readoutText_ = ShownText;
  }
  SetPivot(TextLayer, TFloatPoint{F32(OriginX + PivotX() - pos.X), F32(OriginY + PivotY() - pos.Y)});
  if (size.AttachA)
    SetAngle(TextLayer, -ShownAngleA);
  else if (size.AttachB)
    SetAngle(TextLayer, -ShownAngleB);
  else
    SetAngle(TextLayer, 0);
}

void TfrmMain::DrawArc() {
  if (!CurveLayer || !BaseLayer) return;
  TCaliperSkin *skin = CurrentSkin();
  TBitmap32Ex *bm = CurveLayer->BitmapEx();
  const int32_t R = std::max(0, (bm->Width() - 4) / 2);  // the radius the layers were built for
  const TFloatPoint bp = BaseLayer->Position, bv = BaseLayer->Pivot;
  SetPosition(CurveLayer, TFloatPoint{F32(static_cast<long double>(bp.X) + bv.X - (R + 1)),
                                      F32(static_cast<long double>(bp.Y) + bv.Y - (R + 1))});
  const TColor32 c = Color32(TColor(skin->CurrentSlideAColor()));
  bm->Clear(SetAlpha(c, 0));
  TArrayOfFixedPoint pts;
  for (const auto &p : Protractor::ArcPoints(ShownAngleA, ShownAngleB, R))
    pts.push_back(TFixedPoint{p.x * FixedOne, p.y * FixedOne});
  bm->DrawPolyOffset(pts, c, (Options && Options->Quality) ? 1 : 0, false, 0);
  bm->Changed();
}

void TfrmMain::ComputeToolBounds() {
  TRect b = BaseLayer->GetTransformedBounds();
  for (int i = 0; i < Src->Layers.Count(); ++i) {
    auto *layer = dynamic_cast<TRotLayer *>(Src->Layers[i]);
    if (!layer || layer == BaseLayer || !layer->Visible()) continue;
    const TRect r = layer->GetTransformedBounds();
    b.Left = std::min(b.Left, r.Left);
    b.Top = std::min(b.Top, r.Top);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  ToolBounds = TToolRect{b.Left, b.Top, b.Right, b.Bottom};
}

void TfrmMain::Render() {
  if (rendering_ || LayersEmpty() || !BaseLayer || !CurrentSkin()) return;
  rendering_ = true;
  struct Guard {
    bool &f;
    ~Guard() { f = false; }
  } guard{rendering_};

  Layered.CoverDesktop();
  const QRect desk = DesktopRect();
  if (Src->Width() != desk.width() || Src->Height() != desk.height()) PrepareSrc();

  MeasurementA = Protractor::ClampArmLength(MeasurementA, MaxLength);
  MeasurementB = Protractor::ClampArmLength(MeasurementB, MaxLength);
  ShownAngleA = AngleA;
  ShownAngleB = AngleB;
  if (Dragging) {
    const bool sticky = Options && Options->StickyAngle;
    const bool ctrl = CtrlDown && CtrlDown();
    if (sticky != ctrl) {
      ShownAngleA = Protractor::StickyAngle(AngleA);
      ShownAngleB = Protractor::StickyAngle(AngleB);
    }
  }
  ReadingStep();

  TCaliperSkin *skin = CurrentSkin();
  const bool bars = Options && Options->ThinColorBars;
  Src->BeginUpdate();
  SetPosition(BaseLayer, TFloatPoint{float(OriginX), float(OriginY)});
  SetAngle(BaseLayer, 0);
  PlaceArm(SlideALayer, MeasurementA, ShownAngleA);
  if (bars) DrawColorBar(ColorBarALayer, SlideALayer, MeasurementA, ShownAngleA, skin->CurrentSlideAColor());
  PlaceArm(SlideBLayer, MeasurementB, ShownAngleB);
  if (bars) DrawColorBar(ColorBarBLayer, SlideBLayer, MeasurementB, ShownAngleB, skin->CurrentSlideBColor());
  DrawReadout();
  if (bars) DrawArc();
  for (int c = 0; c < pcControlCount; ++c) {
    TRectPlus *control = Control(TProtractorControl(c));
    if (control) PlaceButton(ButtonLayers[c].Normal, ButtonLayers[c].Over, ButtonLayers[c].Down, *control);
  }
  Src->EndUpdate();
  RepaintSrc();
  // No message processing here: whatever an input, timer or automation handler changes runs
  // between renders and is drawn by the next one.

  ComputeToolBounds();
  TToolRect &b = ToolBounds;
  const int32_t W = Src->Width(), H = Src->Height();
  if (b.Top > H || b.Bottom < 0 || b.Left > W || b.Right < 0) {
    CenterOnScreen();
    return;
  }
  b.Left = std::min(std::max(b.Left, 0), W - 1);
  b.Top = std::min(std::max(b.Top, 0), H - 1);
  b.Right = std::min(std::max(b.Right, 0), W);
  b.Bottom = std::min(std::max(b.Bottom, 0), H);
  ApplyAlpha();
  NeedsRender = false;
  if (Options) {
    Options->X = OriginX;
    Options->Y = OriginY;
    Options->AngleA = AngleA;
    Options->AngleB = AngleB;
    Options->MeasurementA = MeasurementA;
    Options->MeasurementB = MeasurementB;
  }
  if (OnUpdateEvent) OnUpdateEvent();
}

void TfrmMain::RepaintSrc() {
  if (Src) unfaded_ = UnionRect(unfaded_, Src->Repaint());
}

void TfrmMain::FadeAndPresent() {
  if (!Src || !picture_) return;
  // The faded picture is kept equal to the composed one, faded, wherever the composition changed:
  // only what the repaints recomposed since the last fade is faded again, or the whole tool when
  // the alpha changed. Nothing outside the tool's bounds holds a picture (the window takes it as
  // transparent), so the fade never touches the rest of the desktop-sized buffer.
  const TRect area{ToolBounds.Left, ToolBounds.Top, ToolBounds.Right, ToolBounds.Bottom};
  if (MasterAlpha != fadedAlpha_) {
    ApplyOpacity(Src->Buffer, *picture_, MasterAlpha, area);
    fadedAlpha_ = MasterAlpha;
  }
  if (!unfaded_.IsEmpty()) ApplyOpacity(Src->Buffer, *picture_, MasterAlpha, unfaded_);
  unfaded_ = TRect{};
  TLayeredFrame frame;
  frame.Bits = picture_->Bits();
  frame.Width = picture_->Width();
  frame.Height = picture_->Height();
  frame.Bounds = QRect(QPoint(area.Left, area.Top), QPoint(area.Right - 1, area.Bottom - 1));
  Layered.UpdateLayered(frame);
}
