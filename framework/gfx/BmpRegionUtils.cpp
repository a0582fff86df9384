#include "framework/gfx/BmpRegionUtils.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/os/Prompts.h"

namespace {

#if defined(__SSE2__)
// Four pixels at once: the alpha step with two 32 x 32-bit multiplications (even and odd lanes),
// the colour step with packed 16-bit multiplications (red and blue together, then green), as
// ScaleAlpha does per pixel; the results are the same bit for bit.
inline __m128i ScaleFour(__m128i p, __m128i k) {
  // The largest product, 0xFFFFFF * 255, is below 2^32, so the upper half of each 64-bit product
  // is zero and the even and odd results can be merged with a plain OR.
  const __m128i t = _mm_srli_epi32(p, 8);
  const __m128i even = _mm_mul_epu32(t, k);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(t, 32), k);
  const __m128i a = _mm_srli_epi32(_mm_or_si128(even, _mm_slli_epi64(odd, 32)), 24);
  // The new alpha is copied into both 16-bit halves so that one multiplication scales red and
  // blue. 255 * 255 = 65025 still fits 16 bits, so nothing carries into the neighbour.
  const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, _mm_set1_epi32(0x00FF00FF)), a16), 8);
  // Green sits in the low byte here, so the product's high byte already lies at bits 8..15, where
  // green belongs; masking replaces the two shifts.
  const __m128i g = _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(t, _mm_set1_epi32(0xFF)), a16),
                                  _mm_set1_epi32(0xFF00));
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(a, 24), rb), g);
}

// A fully transparent pixel scales to 0 whatever its colour ((0xFFFF * 255) >> 24 is 0), so four
// of them need no arithmetic; a tool's picture has many.
inline __m128i ScaleFourOrNone(__m128i p, __m128i k) {
  const __m128i alpha = _mm_and_si128(p, _mm_set1_epi32(int(0xFF000000u)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return _mm_setzero_si128();
  return ScaleFour(p, k);
}

// src and dst may be the same run, because each pixel is read before its place is written. Loads
// and stores are unaligned, as a run can start at any column. The last n mod 8 pixels go through
// ScaleAlpha. Example: 0xFF808080 with k = 128 gives alpha 127 and each colour (128 * 127) >> 8 =
// 63.
void ScaleRun(const TColor32 *src, TColor32 *dst, size_t n, uint32_t k) {
  const __m128i kv = _mm_set1_epi32(int(k));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), ScaleFourOrNone(p0, kv));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 4), ScaleFourOrNone(p1, kv));
  }
  for (; i < n; ++i) dst[i] = ScaleAlpha(src[i], k);
}
#else
void ScaleRun(const TColor32 *src, TColor32 *dst, size_t n, uint32_t k) {
  for (size_t i = 0; i < n; ++i) dst[i] = ScaleAlpha(src[i], k);
}
#endif

void ScaleRunInPlace(TColor32 *p, size_t n, uint32_t k) { ScaleRun(p, p, n, k); }

uint32_t ClampK(int32_t k) { return uint32_t(std::clamp(k, 0, 255)); }

// Round(num / den), halves to even, for num >= 0 and den > 0.
uint32_t RoundDiv(uint32_t num, uint32_t den) {
  uint32_t q = num / den;
  const uint32_t r = num % den;
  // On an exact half only an odd quotient goes up: 5 / 2 gives 2, 7 / 2 gives 4.
  if (2 * r > den || (2 * r == den && (q & 1u))) ++q;
  return q;
}

}  // namespace

// Treats the bitmap as one unbroken run of Width * Height pixels. The result replaces the straight
// colours, so a second call fades the picture again.
void ApplyOpacity(TBitmap32 &bitmap, int32_t k) {
  ScaleRunInPlace(bitmap.Bits(), size_t(bitmap.Width()) * size_t(bitmap.Height()), ClampK(k));
  bitmap.Changed();
}

void ApplyOpacity(TBitmap32 &bitmap, int32_t k, const TRect &region) {
  const TRect r = IntersectRect(region, bitmap.BoundsRect());
  if (r.IsEmpty()) return;
  const uint32_t kk = ClampK(k);
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    ScaleRunInPlace(bitmap.ScanLine(y) + r.Left, size_t(r.Right - r.Left), kk);
  bitmap.Changed();
}

void ApplyOpacity(const TBitmap32 &source, TBitmap32 &dest, int32_t k, const TRect &region) {
  if (&source == &dest) {
    ApplyOpacity(dest, k, region);
    return;
  }
  // Done before the empty-region test, so dest has the source's size even when nothing is copied.
  // Equal sizes also make clipping to the source enough for both bitmaps.
  if (dest.Width() != source.Width() || dest.Height() != source.Height())
    dest.SetSize(source.Width(), source.Height());
  const TRect r = IntersectRect(region, source.BoundsRect());
  if (r.IsEmpty()) return;
  const uint32_t kk = ClampK(k);
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    ScaleRun(source.ScanLine(y) + r.Left, dest.ScanLine(y) + r.Left, size_t(r.Right - r.Left), kk);
  dest.Changed();
}

void ApplyOpacity(const TBitmap32 &source, TBitmap32 &dest, int32_t k, const TRowSpans &region,
                  TPoint origin) {
  if (dest.Width() != source.Width() || dest.Height() != source.Height()) return;
  const uint32_t kk = ClampK(k);
  const TRect held{origin.X, origin.Y, origin.X + source.Width(), origin.Y + source.Height()};
  const int32_t top = std::max(region.Top(), held.Top), bottom = std::min(region.Bottom(), held.Bottom);
  bool any = false;
  for (int32_t y = top; y < bottom; ++y) {
    for (const auto &run : region.Runs(y)) {
      const int32_t x1 = std::max(run.first, held.Left), x2 = std::min(run.second, held.Right);
      if (x1 >= x2) continue;
      ScaleRun(source.ScanLine(y - origin.Y) + (x1 - origin.X),
               dest.ScanLine(y - origin.Y) + (x1 - origin.X), size_t(x2 - x1), kk);
      any = true;
    }
  }
  if (any) dest.Changed();
}

namespace {
void CutSize(const TRect &rect, int64_t &w, int64_t &h) {
  w = std::clamp<int64_t>(rect.Width(), 0, MaxCutSide);
  h = std::clamp<int64_t>(rect.Height(), 0, MaxCutSide);
  // Only the height gives way: 5000 x 5000 exceeds 2^24 pixels, so it becomes 5000 x 3355. The
  // test on w avoids a division by zero.
  if (w > 0 && w * h > MaxCutPixels) h = MaxCutPixels / w;
}
}  // namespace

int64_t CutImagePixels(const TRect &rect) {
  int64_t w, h;
  CutSize(rect, w, h);
  return w * h;
}

void CutControlImage(const TRect &rect, const TBitmap32 &source, TBitmap32 &destination,
                     TColor color) {
  int64_t w, h;
  CutSize(rect, w, h);
  destination.BeginUpdate();
  destination.SetSize(w, h);
  // The background has alpha 0, so BleedTransparent takes no samples from it; where nothing is
  // drawn and no visible pixel is near, this colour remains.
  destination.Clear(SetAlpha(Color32(color), 0));
  destination.Draw(0, 0, rect, source);
  BleedTransparent(destination);
  destination.EndUpdate();
}

void CollectNeighbour(const TBitmap32 &bitmap, int32_t x, int32_t y, TNeighbourSamples &samples) {
  if (x < 0 || y < 0 || x > bitmap.Width() - 1 || y > bitmap.Height() - 1) return;
  const TColor32 c = bitmap.Pixel(x, y);
  if ((c >> 24) == 0 || samples.count >= 21) return;
  ++samples.count;
  samples.red += (c >> 16) & 0xFF;
  samples.green += (c >> 8) & 0xFF;
  samples.blue += c & 0xFF;
}

TColor32 AverageNeighbours(const TNeighbourSamples &s) {
  if (s.count == 0) return 0;
  const uint32_t n = uint32_t(s.count);
  // A mean of bytes is at most 255, so no channel spills into the next and the alpha stays 0.
  return (RoundDiv(s.red, n) << 16) | (RoundDiv(s.green, n) << 8) | RoundDiv(s.blue, n);
}

void BleedTransparent(TBitmap32 &bitmap) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  // Rings j = 1, 2, ... while j < 7, j < w div 2 - 1 and j < h div 2 - 1.
  const int32_t maxRing = std::min({6, w / 2 - 2, h / 2 - 2});
  if (maxRing < 1) return;
  // Chebyshev distance of every pixel to the nearest visible one (capped), in two passes; the
  // first ring that finds samples is the ring at exactly that distance, so only that ring is
  // visited. The result is the same as searching every ring from 1.
  const uint8_t far = uint8_t(maxRing + 1);
  std::vector<uint8_t> dist(size_t(w) * size_t(h));
  auto at = [&](int32_t x, int32_t y) -> uint8_t & { return dist[size_t(y) * size_t(w) + size_t(x)]; };
  // The first pass carries distances from the left and from the row above, neighbours that this
  // scan order has already settled.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if ((bitmap.Pixel(x, y) >> 24) != 0) { at(x, y) = 0; continue; }
      uint8_t d = far;
      if (x > 0) d = std::min<uint8_t>(d, uint8_t(at(x - 1, y) + 1));
      if (y > 0) {
        d = std::min<uint8_t>(d, uint8_t(at(x, y - 1) + 1));
        if (x > 0) d = std::min<uint8_t>(d, uint8_t(at(x - 1, y - 1) + 1));
        if (x + 1 < w) d = std::min<uint8_t>(d, uint8_t(at(x + 1, y - 1) + 1));
      }
      at(x, y) = std::min(d, far);
    }
  // The second pass runs backwards and adds the paths from the right and from below. Only after it
  // are the distances final: a pixel whose sole visible neighbour is on its right still holds the
  // cap before.
  for (int32_t y = h - 1; y >= 0; --y)
    for (int32_t x = w - 1; x >= 0; --x) {
      uint8_t d = at(x, y);
      if (d == 0) continue;
      if (x + 1 < w) d = std::min<uint8_t>(d, uint8_t(at(x + 1, y) + 1));
      if (y + 1 < h) {
        d = std::min<uint8_t>(d, uint8_t(at(x, y + 1) + 1));
        if (x + 1 < w) d = std::min<uint8_t>(d, uint8_t(at(x + 1, y + 1) + 1));
        if (x > 0) d = std::min<uint8_t>(d, uint8_t(at(x - 1, y + 1) + 1));
      }
      at(x, y) = std::min(d, far);
    }

  bool any = false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t j = at(x, y);
      // Visible pixels (0) and those beyond the last ring keep their colour.
      if (j == 0 || j > maxRing) continue;
      TNeighbourSamples s;
      // Corners and side middles come first, then the loop moves outwards from the middles. The
      // order affects the result once the limit of 21 cuts a ring short: ring 2 has 16 pixels and
      // is taken whole, ring 3 has 24.
      CollectNeighbour(bitmap, x - j, y - j, s);
      CollectNeighbour(bitmap, x + j, y - j, s);
      CollectNeighbour(bitmap, x - j, y + j, s);
      CollectNeighbour(bitmap, x + j, y + j, s);
      CollectNeighbour(bitmap, x, y - j, s);
      CollectNeighbour(bitmap, x - j, y, s);
      CollectNeighbour(bitmap, x + j, y, s);
      CollectNeighbour(bitmap, x, y + j, s);
      for (int32_t k = 1; k <= j - 1 && s.count < 21; ++k) {
        CollectNeighbour(bitmap, x - k, y - j, s);
        CollectNeighbour(bitmap, x + k, y - j, s);
        CollectNeighbour(bitmap, x - j, y - k, s);
        CollectNeighbour(bitmap, x - j, y + k, s);
        CollectNeighbour(bitmap, x + j, y - k, s);
        CollectNeighbour(bitmap, x + j, y + k, s);
        CollectNeighbour(bitmap, x - k, y + j, s);
        CollectNeighbour(bitmap, x + k, y + j, s);
      }
      if (s.count == 0) continue;
      // The new colour has alpha 0, so CollectNeighbour ignores it for later pixels and the scan
      // order does not influence the result.
      bitmap.SetPixel(x, y, AverageNeighbours(s));
      any = true;
    }
  if (any) bitmap.Changed();
}

void ColorKeyToAlpha(TBitmap32 &bitmap, TColor32 key, TColor32 replacement) {
  const TColor32 k = key & 0x00FFFFFFu, r = replacement & 0x00FFFFFFu;
  TColor32 *p = bitmap.Bits();
  const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
  // The alpha is left out of the comparison, so translucent pixels of the key colour are replaced
  // too.
  for (size_t i = 0; i < n; ++i)
    if ((p[i] & 0x00FFFFFFu) == k) p[i] = r;
  bitmap.Changed();
}

void Unpremultiply(TBitmap32 &bitmap) {
  TColor32 *p = bitmap.Bits();
  const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = p[i] >> 24;
    if (a == 0) {
      // With alpha 0 there is nothing to divide by, so the stored colour is kept and only made
      // opaque.
      p[i] |= 0xFF000000u;
      continue;
    }
    auto ch = [&](int shift) {
      // Alpha 128 and channel 64 give 16320 / 128 = 127.5, rounded to 128. The limit catches a
      // channel larger than its alpha, such as 200 at alpha 100, which would give 510 and spill
      // into the next channel.
      return std::min<uint32_t>(RoundDiv(((p[i] >> shift) & 0xFFu) * 255u, a), 255u) << shift;
    };
    p[i] = 0xFF000000u | ch(16) | ch(8) | ch(0);
  }
  bitmap.Changed();
}

void BitmapMasker(TBitmap32 &Destination, const TBitmap32 &Mask, TColor32 Color) {
  if (Destination.Width() != Mask.Width() || Destination.Height() != Mask.Height())
    ShowMessage(QStringLiteral("error in BitmapMasker"));
  // Pairing pixels by position (not by memory index) keeps a smaller mask from being read past
  // its end.
  const int32_t w = std::min(Destination.Width(), Mask.Width());
  const int32_t h = std::min(Destination.Height(), Mask.Height());
  const TColor32 clear = Color & 0x00FFFFFFu;
  for (int32_t y = 0; y < h; ++y) {
    TColor32 *d = Destination.ScanLine(y);
    const TColor32 *m = Mask.ScanLine(y);
    // Any mask alpha above 0, even 1, keeps the destination pixel.
    for (int32_t x = 0; x < w; ++x)
      if ((m[x] >> 24) == 0) d[x] = clear;
  }
  Destination.Changed();
}
