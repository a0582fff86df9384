#pragma once
// Per-pixel routines for skin images and the finished tool picture: fading by the tool's opacity,
// cutting a part or control out of the skin image with bled transparent pixels, colour keys and
// undoing premultiplied colour; masking a colour layer by the visible pixels of its part.

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RowSpans.h"

// The pixel with its alpha scaled by K (0..255) and its colour premultiplied by the new alpha,
// in integer arithmetic: A' = ((P >> 8) * K) >> 24, c' = (c * A') >> 8.
inline TColor32 ScaleAlpha(TColor32 p, uint32_t k) {
  const uint32_t a = (((p >> 8) * k) >> 24) & 0xFFu;
  const uint32_t rb = (((p & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
  const uint32_t g = (((p & 0x0000FF00u) * a) >> 8) & 0x0000FF00u;
  return (a << 24) | rb | g;
}

// ScaleAlpha on every pixel of the bitmap, in place. K outside 0..255 is clamped.
void ApplyOpacity(TBitmap32 &bitmap, int32_t k);
// The same on the pixels of `region` only (clipped to the bitmap).
void ApplyOpacity(TBitmap32 &bitmap, int32_t k, const TRect &region);
// dest := ScaleAlpha(source) on `region` (clipped to both); `dest` takes the source's size when
// it differs (then starting transparent). The source stays straight; dest is the premultiplied
// picture for the window. Pixels of dest outside `region` are left as they are, so `region` must
// cover every pixel whose composed value changed since dest was last faded, and everything that
// dest shows when K changed.
void ApplyOpacity(const TBitmap32 &source, TBitmap32 &dest, int32_t k, const TRect &region);
// The same over the runs of `region` (clipped to the pixels the bitmaps hold), whose pixel (x, y)
// is the bitmaps' pixel (x - origin.X, y - origin.Y); dest must already have the source's size.
void ApplyOpacity(const TBitmap32 &source, TBitmap32 &dest, int32_t k, const TRowSpans &region,
                  TPoint origin);

// Destination := `rect` of Source on a background of `color` (a class-library colour, alpha 0),
// copied with Source's draw mode, then BleedTransparent. Destination pixel (i, j) is Source pixel
// (rect.Left + i, rect.Top + j) where that lies in Source. The size is that of the rectangle,
// negative sizes counting as 0 and each side limited to MaxCutSide (and the area to
// MaxCutPixels; the rest of a larger rectangle is cut off on the right and at the bottom).
constexpr int32_t MaxCutSide = 8192;
constexpr int64_t MaxCutPixels = int64_t(1) << 24;
void CutControlImage(const TRect &rect, const TBitmap32 &source, TBitmap32 &destination,
                     TColor color);
// The number of pixels of the image CutControlImage cuts for `rect` (after those limits).
int64_t CutImagePixels(const TRect &rect);

// Gives every fully transparent pixel the average colour of the nearest visible pixels (searched
// in rings of growing distance up to 6, at most 21 samples), keeping alpha 0.
void BleedTransparent(TBitmap32 &bitmap);

// The two steps of BleedTransparent, for the pixel (x, y):
struct TNeighbourSamples {
  int count = 0;
  uint32_t red = 0, green = 0, blue = 0;
};
// Adds the pixel at (x, y) when it lies in the bitmap, is visible and fewer than 21 samples are held.
void CollectNeighbour(const TBitmap32 &bitmap, int32_t x, int32_t y, TNeighbourSamples &samples);
// The rounded (half to even) mean colour of the samples with alpha 0.
TColor32 AverageNeighbours(const TNeighbourSamples &samples);

// Every pixel whose low 24 bits equal the key's becomes the low 24 bits of `replacement` with
// alpha 0.
void ColorKeyToAlpha(TBitmap32 &bitmap, TColor32 key, TColor32 replacement);

// Every pixel becomes opaque; where alpha A > 0 each channel c becomes Round(c * 255 / A) (half to
// even), at most 255.
void Unpremultiply(TBitmap32 &bitmap);

// Every pixel of Destination whose Mask pixel at the same position is fully transparent becomes
// the low 24 bits of Color with alpha 0; the others are left as they are. Bitmaps of different
// sizes are a caller's error: the message "error in BitmapMasker" is shown, then only the rows
// and columns that both bitmaps have are masked.
void BitmapMasker(TBitmap32 &Destination, const TBitmap32 &Mask, TColor32 Color);
