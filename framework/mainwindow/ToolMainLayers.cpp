// The shared main window's picture: Src and its faded copy, the layer helpers, the rebuild of the
// layers from a skin, and the redraw skeleton.
#include <algorithm>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/DragGeometry.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/gfx/Layers.h"
#include "platform/os/Monitors.h"

using namespace ToolMath;

TCaliperSkin *TToolMainForm::CurrentSkin() const { return Skins ? Skins->Current : nullptr; }

TRectPlus *TToolMainForm::Control(int c) const {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || c < 0 || size_t(c) >= skin->Controls().size()) return nullptr;
  return skin->Controls()[size_t(c)];
}

bool TToolMainForm::LayersEmpty() const { return !Src || Src->Layers.Count() == 0; }

long double TToolMainForm::PivotX() const { return BaseLayer ? BaseLayer->Pivot.X : 0.0L; }
long double TToolMainForm::PivotY() const { return BaseLayer ? BaseLayer->Pivot.Y : 0.0L; }

void TToolMainForm::SetLayerPosition(TRotLayer *l, TFloatPoint p) {
  if (!(l->Position == p)) l->SetPosition(p);
}
void TToolMainForm::SetLayerPivot(TRotLayer *l, TFloatPoint p) {
  if (!(l->Pivot == p)) l->SetPivot(p);
}
void TToolMainForm::SetLayerAngle(TRotLayer *l, float a) {
  if (l->Angle != a) l->SetAngle(a);
}

// ---------------------------------------------------------------------------------------------
// The picture

void TToolMainForm::PrepareSrc() {
  if (!Src) Src = std::make_unique<TImage32>();
  // The paint buffer covers the tool (with room to move), not the desktop: wherever no layer lies
  // the picture is transparent black, the same picture as a cleared desktop-sized buffer.
  Src->SetBufferFollowsLayers(true);
  const QRect desk = DesktopRect();
  Src->SetSize(desk.width(), desk.height());
  Src->Bitmap.SetSize(0, 0);
  Src->BackgroundColor = 0;
  // The faded copy follows the paint buffer at the next fade; until then the window may still
  // paint from it, so it is not freed here.
  if (!picture_) picture_ = std::make_unique<TBitmap32>();
  unfaded_ = TRowSpans{};
  fadedAlpha_ = -1;
}

void TToolMainForm::RepaintSrc() {
  if (!Src) return;
  Src->Repaint();
  unfaded_.Unite(Src->LastRepaintSpans());
}

namespace {
// A rectangle of window pixels as the window takes it (right and bottom inclusive there).
QRect WindowRect(const TRect &r) {
  return r.IsEmpty() ? QRect() : QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}
}  // namespace

void TToolMainForm::FadeAndPresent() {
  if (!Src || !picture_) return;
  // The faded picture holds the same part of the window as the paint buffer and is kept equal to
  // it, faded, wherever the composition changed: only what the repaints recomposed since the last
  // fade is faded again, and only that is handed over as changed; the whole tool when the alpha
  // changed or the buffer moved. Nothing outside the tool's bounds holds a picture (the window
  // takes it as transparent). What changed is held row by row: a turned tool's long bar changes
  // a slanted band of its box, and only that band is faded and handed over.
  const TRect area{ToolBounds.Left, ToolBounds.Top, ToolBounds.Right, ToolBounds.Bottom};
  const TRect held = Src->Buffer.PictureRect();
  const bool whole = !(picture_->PictureRect() == held) || MasterAlpha != fadedAlpha_;
  // ApplyOpacity keeps to the rows and columns the buffer holds.
  if (whole) {
    // All of it: a part beside the tool's bounds now may come into them later without being
    // composed again (the tool grows over transparent pixels), and must not show what the copy
    // held at its last place.
    picture_->SetSize(held.Width(), held.Height());
    picture_->Origin = Src->Buffer.Origin;
    fadedAlpha_ = MasterAlpha;
    ApplyOpacity(Src->Buffer, *picture_, MasterAlpha, TRowSpans(held), picture_->Origin);
  } else {
    ApplyOpacity(Src->Buffer, *picture_, MasterAlpha, unfaded_, picture_->Origin);
  }
  TLayeredFrame frame;
  // A tool with nothing to show still takes the last picture away.
  static const uint32_t nothing = 0;
  frame.Bits = picture_->Empty() ? &nothing : picture_->Bits();
  frame.Width = picture_->Empty() ? 1 : picture_->Width();
  frame.Height = picture_->Empty() ? 1 : picture_->Height();
  frame.Origin = QPoint(held.Left, held.Top);
  frame.Bounds = WindowRect(area);
  if (!whole) {
    frame.Changed = WindowRect(unfaded_.Bounds());
    frame.ChangedRows = std::move(unfaded_);
  }
  unfaded_ = TRowSpans{};
  Layered.UpdateLayered(frame);
}

// ---------------------------------------------------------------------------------------------
// Layers

TRotLayer *TToolMainForm::NewLayer(bool resampled) {
  auto *layer = new TRotLayer(&Src->Layers);
  PrepareLayer(layer, resampled);
  return layer;
}

void TToolMainForm::PrepareLayer(TRotLayer *layer, bool resampled) {
  layer->Bitmap()->DrawMode = dmBlend;
  layer->Bitmap()->CombineMode = cmMerge;
  layer->AlphaHit = true;
  if (resampled && Options && Options->Quality)
    layer->Bitmap()->SetResamplerClassName(QStringLiteral("TDraftResampler"));
}

void TToolMainForm::LoadSkinImages(TCaliperSkin &skin, TBitmap32 &part, TBitmap32 &control) {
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

void TToolMainForm::CheckLayerBudget(TCaliperSkin &skin) {
  TLayerBudget budget;
  CountToolLayers(budget, skin);
  const TRect size = skin.SizeRect->GetRect(0);
  budget.AddPixels(size.Width(), size.Height());
  for (size_t c = 0; c < ControlTable().size(); ++c)
    if (TRectPlus *control = Control(int(c)); control && !control->GetRect(0).IsZero())
      budget.AddControl(*control);
  budget.Check(skin.Name);
}

void TToolMainForm::CreateButtonLayers(TButtonLayers &L, TRectPlus &C, const TBitmap32 &Image,
                                       const std::function<bool(const TRectPlus &)> &inGroup,
                                       bool resampled) {
  if (!inGroup(C)) return;
  if (C.GetRect(0).IsZero()) return;
  TCaliperSkin *skin = CurrentSkin();
  const int looks[3] = {3, 1, 2};
  TRotLayer **targets[3] = {&L.Normal, &L.Down, &L.Over};
  for (int k = 0; k < 3; ++k) {
    TRotLayer *layer = NewLayer(resampled);
    CutControlImage(C.GetRect(looks[k]), Image, *layer->Bitmap(), skin->GetButtonBleedColor());
    if (k > 0) layer->SetVisible(false);
    *targets[k] = layer;
  }
}

void TToolMainForm::CreateButtonGroup(const TBitmap32 &Image,
                                      const std::function<bool(const TRectPlus &)> &inGroup,
                                      bool resampled) {
  for (size_t c = 0; c < ButtonLayers.size(); ++c) {
    TRectPlus *control = Control(int(c));
    if (control) CreateButtonLayers(ButtonLayers[c], *control, Image, inGroup, resampled);
  }
}

void TToolMainForm::CreateReadoutLayer(TCaliperSkin &skin, bool resampled) {
  const TRect size = skin.SizeRect->GetRect(0);
  if (size.IsZero()) return;
  TextLayer = NewLayer(resampled);
  TBitmap32 *bm = TextLayer->Bitmap();
  bm->SetSize(std::max<int64_t>(0, size.Width()), std::max<int64_t>(0, size.Height()));
  TFont32 font;
  font.Name = skin.FontFace;
  font.Height = skin.FontSize;
  font.Style = (skin.FontBold ? fsBold : 0) | (skin.FontItalic ? fsItalic : 0);
  font.Color = skin.GetFontColor();
  bm->Font = font;
}

void TToolMainForm::DrawReadoutText() {
  TCaliperSkin *skin = CurrentSkin();
  if (!TextLayer || !skin) return;
  // The same text on the same layer gives the same pixels: drawing it again would only make the
  // next repaint compose the readout's area for nothing.
  if (readoutFor_ == TextLayer && readoutText_ == ShownText) return;
  TBitmap32 *bm = TextLayer->Bitmap();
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

void TToolMainForm::BuildLayers() {
  if (!Src) PrepareSrc();
  TCaliperSkin *skin = CurrentSkin();
  const bool hadBase = BaseLayer != nullptr;
  int64_t p0x = 0, p0y = 0;
  if (hadBase) {
    p0x = RoundHalfEven(BaseLayer->Pivot.X);
    p0y = RoundHalfEven(BaseLayer->Pivot.Y);
  }
  // Read the skin's image first: when it cannot be read, or the skin asks for too much memory,
  // the old layers stay as they were.
  if (skin) CheckLayerBudget(*skin);
  TBitmap32 part, control;
  if (skin) LoadSkinImages(*skin, part, control);

  BaseLayer = nullptr;
  TextLayer = nullptr;
  ForgetToolLayers();
  ButtonLayers.assign(ControlTable().size(), TButtonLayers{});
  readoutFor_ = nullptr;
  Src->BeginUpdate();
  Src->Layers.Clear();  // frees every layer
  struct EndUpdate {
    TImage32 &s;
    ~EndUpdate() { s.EndUpdate(); }
  } endUpdate{*Src};
  if (!skin) return;

  BuildToolLayers(*skin, part, control);

  if (hadBase && BaseLayer) {
    // Keep the vertex on the same screen point when the new skin's base centre differs.
    const int64_t p1x = RoundHalfEven(BaseLayer->Pivot.X);
    const int64_t p1y = RoundHalfEven(BaseLayer->Pivot.Y);
    OriginX = ClampToInt32(int64_t(OriginX) + p0x - p1x);
    OriginY = ClampToInt32(int64_t(OriginY) + p0y - p1y);
  }
  NeedsRender = true;
}

void TToolMainForm::BuildLayersForNewSkin() {
  try {
    BuildLayers();
  } catch (...) {
    if (Skins) Skins->Restore();
    throw;
  }
}

void TToolMainForm::ResetCloseLooks() {
  const std::span<const TControlInfo> table = ControlTable();
  for (size_t c = 0; c < table.size() && c < ButtonLayers.size(); ++c) {
    if (table[c].Action != paClose) continue;
    TButtonLayers &close = ButtonLayers[c];
    if (close.Down) close.Down->SetVisible(false);
    if (close.Over) close.Over->SetVisible(false);
  }
}

// ---------------------------------------------------------------------------------------------
// The redraw

void TToolMainForm::ComputeToolBounds() {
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

void TToolMainForm::ComputeShownAngles() {
  // While dragging, the angles are shown snapped (sticky angles; Ctrl inverts the option); the
  // stored angles stay as they are.
  const bool snap = Dragging && (Options && Options->StickyAngle) != (CtrlDown && CtrlDown());
  for (int i = 0; i < AxisCount(); ++i) {
    const TToolAxis a = Axis(i);
    a.ShownAngle = snap ? SnapAngle(a.Angle) : a.Angle;
  }
}

void TToolMainForm::FollowMonitors() {
  std::vector<TMonitor> now = MonitorList();
  const QPoint origin = DesktopRectOf(now).topLeft();
  auto same = [](const TMonitor &a, const TMonitor &b) {
    return a.Name == b.Name && a.BoundsRect == b.BoundsRect;
  };
  if (origin == desktopOrigin_ && std::equal(now.begin(), now.end(), monitors_.begin(), monitors_.end(), same))
    return;
  const QPoint vertex = QPoint(OriginX + int32_t(RoundHalfEven(PivotX())),
                               OriginY + int32_t(RoundHalfEven(PivotY()))) + desktopOrigin_;
  const QPoint shift = MonitorShift(vertex, monitors_, now) + desktopOrigin_ - origin;
  OriginX += shift.x();
  OriginY += shift.y();
  desktopOrigin_ = origin;
  monitors_ = std::move(now);
}

QPoint TToolMainForm::PrimaryCentre() const {
  const TMonitor primary = PrimaryMonitor();
  const QPoint corner = primary.BoundsRect.topLeft() - DesktopRect().topLeft();
  return corner + QPoint(primary.Width() / 2, primary.Height() / 2);
}

void TToolMainForm::Render() {
  if (rendering_ || LayersEmpty() || !BaseLayer || !CurrentSkin()) return;
  rendering_ = true;
  struct Guard {
    bool &f;
    ~Guard() { f = false; }
  } guard{rendering_};

  FollowMonitors();
  Layered.CoverDesktop();
  const QRect desk = DesktopRect();
  if (Src->Width() != desk.width() || Src->Height() != desk.height()) PrepareSrc();

  for (int i = 0; i < AxisCount(); ++i) {
    float &length = Axis(i).Length;
    length = ToolDrag::ClampLength(length, MaxLength);
  }
  ComputeShownAngles();
  dragStepUndrawn_ = false;
  ReadingStep();

  Src->BeginUpdate();
  PlaceLayers();
  Src->EndUpdate();
  RepaintSrc();
  // No message processing here: whatever an input, timer or automation handler changes runs
  // between renders and is drawn by the next one.

  ComputeToolBounds();
  TToolRect &b = ToolBounds;
  const int32_t W = Src->Width(), H = Src->Height();
  // A tool that no monitor shows any more (dragged off, or its monitor gone) comes back.
  std::vector<QRect> monitors;
  for (const TMonitor &m : MonitorList()) monitors.push_back(m.BoundsRect.translated(-desk.topLeft()));
  if (OffEveryMonitor(b.Left, b.Top, b.Right, b.Bottom, monitors, QRect(0, 0, W, H))) {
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
    StoreToolState();
  }
  // The event is the last step: its handler may change anything (a later render draws it).
  if (OnUpdateEvent) OnUpdateEvent();
}
