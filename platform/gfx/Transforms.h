#pragma once
// Affine transformations and the transforming draw.
//
// Pixel convention, shared by the transforming draw, the polygon rasteriser and the layers' hit
// test: integer coordinates are pixel centres; the pixel (i, j) covers [i - 0.5, i + 0.5) x
// [j - 0.5, j + 0.5). A destination pixel (X, Y) is mapped back through the inverse
// transformation to source coordinates in 16.16 fixed point, and each coordinate v is rounded to
// a source pixel as (v + 32767) >> 16 (exact halves round down). The nearest resampler draws
// exactly the source pixel found that way, and the draft resampler draws the same set of
// destination pixels with bilinearly filtered straight colours, so what is painted is what a hit
// test finds, at every angle.

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RowSpans.h"

#include <vector>

class TVisibleTiles;

class TAffineTransformation {
 public:
  // The source rectangle (normally the bitmap's bounds 0, 0, width, height).
  TFloatRect SrcRect;

  // x' = A x + C y + E,  y' = B x + D y + F.
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

  // Back to the identity.
  void Clear();
  // Each of these applies after what the transformation already does.
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  // Rotation by `degrees` about (cx, cy); positive angles turn counter-clockwise on a screen whose
  // y grows downwards: (x, y) -> (cx + (x-cx) cos a + (y-cy) sin a, cy - (x-cx) sin a + (y-cy) cos a).
  void Rotate(double cx, double cy, double degrees);

  void Transform(double x, double y, double &tx, double &ty) const;
  TFloatPoint Transform(TFloatPoint p) const;
  // False when the transformation is not invertible or not finite.
  bool IsInvertible() const;
  bool ReverseTransform(double x, double y, double &sx, double &sy) const;
  // The inverse image of a destination point in 16.16 fixed point (saturated); false when not
  // invertible.
  bool ReverseTransformFixed(double x, double y, TFixedPoint &p) const;
  // The source pixel that a destination pixel centre maps to (the rounding above).
  bool ReverseTransformPixel(int32_t x, int32_t y, TPoint &pixel) const;

  // The four corners of SrcRect, transformed; the smallest and largest x and y.
  TFloatRect GetTransformedBounds() const;
};

// The destination pixels that a transforming draw of `source` through `t` can touch (a slightly
// generous box; empty for an empty source or a non-invertible transformation), clipped to the
// int32 range.
TRect TransformedPixelBounds(const TBitmap32 &source, const TAffineTransformation &t);

// The same row by row, inside `clip`: in each row of TransformedPixelBounds, the columns that a
// transforming draw can touch (conservative by a pixel at each end). A turned bitmap covers a
// slanted band of its bounding box; this is that band. Empty where the bounds are. With `visible`
// (made for the source as it is), only where a draw that blends can change a pixel: the bands
// of the source's parts with visible pixels.
TRowSpans TransformedPixelSpans(const TBitmap32 &source, const TAffineTransformation &t,
                                const TRect &clip, const TVisibleTiles *visible = nullptr);
// The destination pixels inside `clip` whose filter position (see TVisibleTiles) lies in
// `positions` (a rectangle of positions), conservative by a pixel at each end of a row; added to
// `spans`.
void AddTransformedPart(TRowSpans::TBuilder &spans, const TAffineTransformation &t,
                        const TRect &positions, const TRect &clip);

// Where a bitmap has something to give a turned or stretched draw: the filter positions (the
// source pixel floor(u), floor(v) that a draw's inverse image (u, v) falls in, from -1 to the
// width and height) in tiles of 8 x 8, each marked when a pixel that a nearest or a draft draw
// reads from one of its positions is visible (alpha above 0). Made for the bitmap's pixels as
// they are; it must be made again when they change.
class TVisibleTiles {
 public:
  static constexpr int32_t Shift = 3, Side = 1 << Shift;
  explicit TVisibleTiles(const TBitmap32 &source);
  // The tiles of `source` after a change that altered only `part` of it (bitmap pixels; it holds
  // the columns the bitmap gained or lost), from those of the bitmap before (`before`): the
  // tiles that read none of that part are taken over. A part that is not a band of whole columns
  // at the right, or another height, makes them anew.
  TVisibleTiles(const TVisibleTiles &before, const TBitmap32 &source, const TRect &part);
  // The tile of filter position (qx, qy), as tile numbers ((qx + 1) >> Shift, (qy + 1) >> Shift).
  bool Marked(int64_t tx, int64_t ty) const {
    return tx >= 0 && ty >= 0 && tx < columns_ && ty < rows_ && marks_[size_t(ty * columns_ + tx)];
  }
  // The same for tiles known to exist: 0 <= tx < Columns(), 0 <= ty < Rows().
  bool MarkedWithin(int64_t tx, int64_t ty) const { return marks_[size_t(ty * columns_ + tx)] != 0; }
  int64_t Columns() const { return columns_; }
  int64_t Rows() const { return rows_; }
  // No pixel is visible.
  bool None() const { return none_; }
  // The share of the tiles that are marked (0 to 1).
  double Share() const;
  // The marked tiles as a few rectangles of filter positions (from -1 on): for bands of tile rows
  // with the same runs of marked tiles, one rectangle per run.
  const std::vector<TRect> &Parts() const { return parts_; }

 private:
  // Marks the tiles of the columns of tiles from `fromTile` on.
  void Mark(const TBitmap32 &source, int64_t fromTile);
  void FindParts();

  int64_t columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marks_;
  bool none_ = true;
  std::vector<TRect> parts_;
};

// Draws `source` into `dest` through `t`, with the source's resampler, draw mode, combine mode
// and master alpha, touching only pixels inside `destClip` (and `dest`, and `within` when given).
// `t` maps to picture pixels and `destClip` is in picture pixels: `dest` holds its PictureRect of
// the picture, and each pixel it holds gets exactly what a bitmap holding the whole picture would
// get there. With `visible` (made for the source as it is) a draw that blends passes over the
// parts of the source with nothing visible without reading them; the result is the same.
void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t,
               const TRect &destClip, const TRowSpans *within = nullptr,
               const TVisibleTiles *visible = nullptr);
void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t);
