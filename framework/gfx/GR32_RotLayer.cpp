#include "framework/gfx/GR32_RotLayer.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {
// Passing over transparent parts pays for a bitmap that is not small and has them in plenty.
constexpr int64_t kSmallBitmap = 64 * 64;
constexpr double kSparse = 0.5;
}  // namespace

TCustomAffineLayer::TCustomAffineLayer(TLayerCollection *collection, bool extendedBitmap)
    : TBitmapLayer(collection, extendedBitmap ? std::unique_ptr<TBitmap32>(new TBitmap32Ex)
                                              : std::make_unique<TBitmap32>()),
      transformation_(std::make_unique<TAffineTransformation>()) {
  transformation_->SrcRect = TFloatRect{0, 0, double(Bitmap()->Width()), double(Bitmap()->Height())};
}

TCustomAffineLayer::~TCustomAffineLayer() = default;

void TCustomAffineLayer::BitmapChanged() {
  if (transformation_)
    transformation_->SrcRect = TFloatRect{0, 0, double(Bitmap()->Width()), double(Bitmap()->Height())};
  if (expected_) {
    const TRect part = *expected_;
    expected_.reset();
    changedPart_ = UnionRect(changedPart_, part);
    if (visible_) {
      visible_.emplace(TVisibleTiles(*visible_, *Bitmap(), part));
      sparse_ = visible_->Share() < kSparse;
    }
    ChangedInPart();
    return;
  }
  visible_.reset();
  Changed();
}

void TCustomAffineLayer::ExpectChangeWithin(const TRect &part) { expected_ = part; }

bool TCustomAffineLayer::ChangedSpans(const TRect &image, TRowSpans &spans) {
  // Only where the layer lies as it did: the same mapping of bitmap pixels to the image.
  const TAffineTransformation &t = *transformation_;
  if (!repainted_ || repainted_->A != t.A || repainted_->B != t.B || repainted_->C != t.C ||
      repainted_->D != t.D || repainted_->E != t.E || repainted_->F != t.F || !Visible())
    return false;
  // The filter positions that read a changed pixel: p - 1 and p for pixel p.
  const TRect positions{changedPart_.Left - 1, changedPart_.Top - 1, changedPart_.Right, changedPart_.Bottom};
  TRowSpans::TBuilder b;
  AddTransformedPart(b, t, positions, image);
  spans = b.Done();
  return true;
}

void TCustomAffineLayer::Repainted() {
  changedPart_ = TRect{};
  if (Visible())
    repainted_ = *transformation_;
  else
    repainted_.reset();
}

bool TCustomAffineLayer::DoHitTest(int32_t x, int32_t y) {
  TFixedPoint p;
  if (!transformation_->ReverseTransformFixed(x, y, p)) return false;
  const int32_t px = FixedRound(p.X), py = FixedRound(p.Y);
  const TBitmap32 *b = Bitmap();
  // The range is tested on the rounded pixel, before Pixel reads it. In a bitmap 10 wide, 9.6
  // rounds to 10 and misses, while -0.4 rounds to 0 and hits.
  if (px < 0 || py < 0 || px >= b->Width() || py >= b->Height()) return false;
  return !AlphaHit || (b->Pixel(px, py) >> 24) > 0;
}

TRect TCustomAffineLayer::PaintBounds() { return TransformedPixelBounds(*Bitmap(), *transformation_); }

TRowSpans TCustomAffineLayer::PaintSpans(const TRect &bounds) {
  // A bitmap that blends changes the picture only where it has visible pixels; for one that has
  // few transparent parts the band of its rectangle is as good.
  const TVisibleTiles *tiles = Bitmap()->DrawMode == dmBlend ? VisibleTiles() : nullptr;
  return TransformedPixelSpans(*Bitmap(), *transformation_, bounds, tiles);
}

const TVisibleTiles *TCustomAffineLayer::VisibleTiles() {
  const TBitmap32 &bm = *Bitmap();
  if (int64_t(bm.Width()) * bm.Height() <= kSmallBitmap) return nullptr;
  if (!visible_) {
    visible_.emplace(bm);
    sparse_ = visible_->Share() < kSparse;
  }
  return sparse_ ? &*visible_ : nullptr;
}

void TCustomAffineLayer::PaintWithin(TBitmap32 &buffer, const TRowSpans &area) {
  const TRect part = IntersectRect(PaintedRect(), area.Bounds());
  if (part.IsEmpty()) return;
  // One draw whose rows keep to the runs, however slanted the region is.
  within_ = &area;
  Paint(buffer, part);
  // The runs belong to the caller, so the pointer is dropped after the draw; a direct Paint then
  // passes null to Transform.
  within_ = nullptr;
}

void TCustomAffineLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  AdjustTransformation();
  const TAffineTransformation &t = *transformation_;
  // A turned or stretched draw passes over the parts of the bitmap with nothing visible.
  const bool shifted = t.A == 1 && t.B == 0 && t.C == 0 && t.D == 1;
  Transform(buffer, *Bitmap(), t, clip, within_, shifted ? nullptr : VisibleTiles());
}

namespace {
bool Finite(TFloatPoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
}  // namespace

void TRotLayer::SetAngle(float a) {
  if (!std::isfinite(a)) return;
  Angle = a;
  Changed();
}

void TRotLayer::SetPosition(TFloatPoint p) {
  if (!Finite(p)) return;
  Position = p;
  Changed();
}

void TRotLayer::SetPivot(TFloatPoint p) {
  if (!Finite(p)) return;
  Pivot = p;
  Changed();
}

void TRotLayer::AdjustTransformation() {
  TAffineTransformation &t = *Transformation();
  // Starting from the identity keeps repeated repaints from piling their turns and shifts on top
  // of each other.
  t.Clear();
  t.Translate(-double(BitmapCenter.X), -double(BitmapCenter.Y));
  // Pivot is measured from BitmapCenter, which the step before moved to the origin. With centre
  // (10, 10), pivot (0, 0) and position (100, 50), bitmap point (10, 10) lands on (100, 50) at any
  // angle.
  t.Rotate(Pivot.X, Pivot.Y, Angle);
  t.Translate(Position.X, Position.Y);
  if (Scaled && LayerCollection()) {
    // Scaling follows Position, so the layer's place scales with the view; the shift comes last
    // and stays unscaled.
    t.Scale(LayerCollection()->ScaleX(), LayerCollection()->ScaleY());
    t.Translate(LayerCollection()->ShiftX(), LayerCollection()->ShiftY());
  }
}

TRect TRotLayer::GetTransformedBounds() const {
  const TFloatRect r = Transformation()->GetTransformedBounds();
  auto rd = [](double v) { return ClampToInt32(Round((long double)v)); };
  return TRect{rd(r.Left), rd(r.Top), rd(r.Right), rd(r.Bottom)};
}
