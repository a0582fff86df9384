#include "platform/gfx/Bitmap32.h"

#include <algorithm>
#include <cstring>

int32_t TFont32::Size() const {
  // Points at 96 pixels per inch from the em height (a cell height counts as an em height here).
  const int32_t h = Height < 0 ? -Height : Height;
  // Adding 48, half the divisor, rounds to the nearest point: height -11 gives (792 + 48) / 96 =
  // 8, and SetSize(8) gives (768 + 36) / 72 = 11, stored as -11.
  return int32_t((int64_t(h) * 72 + 48) / 96);
}

void TFont32::SetSize(int32_t points) {
  Height = -int32_t((int64_t(points) * 96 + 36) / 72);
}

TBitmap32::TBitmap32() = default;
TBitmap32::~TBitmap32() = default;

namespace {
// Negative sizes count as 0; a size beyond the limits raises.
void CheckSize(int64_t &width, int64_t &height) {
  width = std::max<int64_t>(width, 0);
  height = std::max<int64_t>(height, 0);
  if (width > MaxBitmapSide || height > MaxBitmapSide || width * height > MaxBitmapPixels)
    throw EGraphicsError(QStringLiteral("A bitmap of %1 x %2 pixels is too large.")
                             .arg(width)
                             .arg(height));
}
}  // namespace

void TBitmap32::SetSize(int64_t width, int64_t height) {
  CheckSize(width, height);
  if (width == width_ && height == height_) return;
  const size_t n = size_t(width * height);
  if (n == 0) {
    bits_.clear();
    bits_.shrink_to_fit();
  } else if (n <= bits_.capacity() && n >= bits_.capacity() / 2) {
    bits_.assign(n, 0u);
  } else {
    // A bitmap that grew or shrank to less than half takes memory for its new size only: what a
    // larger picture needed is given back.
    std::vector<TColor32> fresh(n, 0u);
    bits_.swap(fresh);
  }
  width_ = int32_t(width);
  height_ = int32_t(height);
  Changed();
}

void TBitmap32::Reshape(int64_t width, int64_t height, TColor32 color) {
  CheckSize(width, height);
  if (width == width_ && height == height_) return;
  const size_t n = size_t(width * height);
  if (n == 0 || n < bits_.capacity() / 2) {
    std::vector<TColor32> fresh(n, color);
    bits_.swap(fresh);
  } else {
    bits_.resize(n, color);
  }
  width_ = int32_t(width);
  height_ = int32_t(height);
  Changed();
}

// OnChange and the batching state stay with this bitmap, so its own listener hears about the
// copied content.
void TBitmap32::Assign(const TBitmap32 &source) {
  if (&source == this) return;
  bits_ = source.bits_;
  width_ = source.width_;
  height_ = source.height_;
  DrawMode = source.DrawMode;
  CombineMode = source.CombineMode;
  MasterAlpha = source.MasterAlpha;
  resampler_ = source.resampler_;
  Font = source.Font;
  Origin = source.Origin;
  Changed();
}

void TBitmap32::Clear(TColor32 color) {
  std::fill(bits_.begin(), bits_.end(), color);
  Changed();
}

TColor32 TBitmap32::PixelS(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Pixel(x, y);
}

void TBitmap32::SetPixelS(int32_t x, int32_t y, TColor32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  SetPixel(x, y, c);
}

// Sends no notification, so a loop of single pixels can end with one call to Changed.
void TBitmap32::BlendPixelS(int32_t x, int32_t y, TColor32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  TColor32 &p = bits_[size_t(y) * size_t(width_) + size_t(x)];
  p = CombinePixel(c, p, CombineMode);
}

namespace {
struct Span {
  int32_t x1, y1, x2, y2;
  bool empty() const { return x2 <= x1 || y2 <= y1; }
};
// With no overlap the result can have its ends reversed, so callers must test empty() before using
// it to form row pointers.
Span ClipToBitmap(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) {
  return Span{std::max(x1, 0), std::max(y1, 0), std::min(x2, w), std::min(y2, h)};
}
}  // namespace

void TBitmap32::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color) {
  const Span s = ClipToBitmap(x1, y1, x2, y2, width_, height_);
  if (s.empty()) return;
  for (int32_t y = s.y1; y < s.y2; ++y) std::fill(ScanLine(y) + s.x1, ScanLine(y) + s.x2, color);
  Changed();
}

void TBitmap32::FillRectT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color) {
  const Span s = ClipToBitmap(x1, y1, x2, y2, width_, height_);
  // A colour with alpha 0 would leave the pixels as they are in both combine modes, so it skips
  // the loop and the notification.
  if (s.empty() || (color >> 24) == 0) return;
  for (int32_t y = s.y1; y < s.y2; ++y) {
    TColor32 *row = ScanLine(y);
    for (int32_t x = s.x1; x < s.x2; ++x) row[x] = CombinePixel(color, row[x], CombineMode);
  }
  Changed();
}

void TBitmap32::Draw(int32_t dstX, int32_t dstY, const TRect &srcRect, const TBitmap32 &source) {
  // Clip the source rectangle to the source, then the destination to this bitmap.
  int64_t sx1 = srcRect.Left, sy1 = srcRect.Top, sx2 = srcRect.Right, sy2 = srcRect.Bottom;
  int64_t dx = dstX, dy = dstY;
  // Cutting the source's left edge moves the target right by the same amount, and a negative
  // target then cuts the source. With Left = -2 and dstX = -3, dx becomes -1, then sx1 = 1 and dx
  // = 0, so source column 1 still lands on column 0. The sums are in 64 bits because extreme
  // coordinates would overflow 32.
  if (sx1 < 0) { dx -= sx1; sx1 = 0; }
  if (sy1 < 0) { dy -= sy1; sy1 = 0; }
  sx2 = std::min<int64_t>(sx2, source.width_);
  sy2 = std::min<int64_t>(sy2, source.height_);
  if (dx < 0) { sx1 -= dx; dx = 0; }
  if (dy < 0) { sy1 -= dy; dy = 0; }
  sx2 = std::min<int64_t>(sx2, sx1 + (int64_t(width_) - dx));
  sy2 = std::min<int64_t>(sy2, sy1 + (int64_t(height_) - dy));
  if (sx2 <= sx1 || sy2 <= sy1) return;
  const int32_t n = int32_t(sx2 - sx1);
  if (&source == this) {
    // Overlapping self-draws go through a copy.
    TBitmap32 copy;
    // Assign brings the modes and master alpha along, so the second call draws alike. It takes the
    // direct path because the copy is another object, and it sends the notification.
    copy.Assign(source);
    Draw(dstX, dstY, srcRect, copy);
    return;
  }
  for (int64_t sy = sy1; sy < sy2; ++sy) {
    const TColor32 *s = source.ScanLine(int32_t(sy)) + sx1;
    TColor32 *d = ScanLine(int32_t(dy + (sy - sy1))) + dx;
    if (source.DrawMode == dmOpaque) {
      // Opaque drawing replaces the target's alpha too and ignores the source's master alpha and
      // combine mode.
      std::memcpy(d, s, size_t(n) * sizeof(TColor32));
    } else {
      const uint8_t m = source.MasterAlpha;
      const TCombineMode mode = source.CombineMode;
      for (int32_t i = 0; i < n; ++i) {
        const TColor32 f = ScaleFrontAlpha(s[i], m);
        if ((f >> 24) == 0) continue;
        d[i] = CombinePixel(f, d[i], mode);
      }
    }
  }
  Changed();
}

void TBitmap32::Draw(int32_t dstX, int32_t dstY, const TBitmap32 &source) {
  Draw(dstX, dstY, source.BoundsRect(), source);
}

bool TBitmap32::SetResamplerClassName(const QString &name) {
  if (name == QLatin1String("TNearestResampler")) {
    resampler_ = TResamplerKind::Nearest;
    return true;
  }
  if (name == QLatin1String("TDraftResampler")) {
    resampler_ = TResamplerKind::Draft;
    return true;
  }
  return false;
}

QString TBitmap32::ResamplerClassName() const {
  return resampler_ == TResamplerKind::Draft ? QStringLiteral("TDraftResampler")
                                             : QStringLiteral("TNearestResampler");
}

void TBitmap32::Changed() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (OnChange) OnChange();
}

void TBitmap32::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && changedWhileUpdating_) {
    // The flag is cleared before the callback runs. Otherwise a callback that opens and closes its
    // own batch would find it still set and trigger OnChange again.
    changedWhileUpdating_ = false;
    if (OnChange) OnChange();
  }
}

void TBitmapCanvas::FillRect(const TRect &r) { bitmap_->FillRectS(r, Color32(BrushColor)); }

void TBitmapCanvas::SetPixels(int32_t x, int32_t y, TColor c) {
  bitmap_->SetPixelS(x, y, Color32(c));
  bitmap_->Changed();
}
