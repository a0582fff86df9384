#pragma once
// TBitmap32Ex: the bitmap of a rotating layer, with a canvas, a default readout font, a drawing
// offset and one routine for polylines and polygons chosen by flag bits; cubic Bezier chains and
// an ellipse of four Bezier quarters flattened into that routine's polylines (G32_Bezier.cpp).

#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Polygons.h"

// A rectangle in 16.16 fixed point (Left, Top, Right, Bottom).
struct TFixedRect {
  TFixed Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TFixedRect &) const = default;
};

class TBitmap32Ex : public TBitmap32 {
 public:
  // Offset (0, 0); font "Tahoma", 24 points, black, bold.
  TBitmap32Ex();
  ~TBitmap32Ex() override;

  // A canvas on the bitmap's own pixels (its handle is the bitmap's, through every resize).
  TBitmapCanvas *Canvas() const { return canvas_.get(); }
  // Drawing offset, in the 16.16 units of the points.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  // While set, every polyline and fill drawn adds the pixels it may have changed to it.
  TRowSpans *Written = nullptr;

  // Flags (low four bits; higher bits are ignored), tested in this order:
  //   (Flags & 3) == 3: outline: anti-aliased polyline at sub-pixel precision;
  //                     fill: (Flags & 15) == 15: plain fill plus a closed anti-aliased sub-pixel
  //                     outline in the same colour, else an anti-aliased fill (8 x 8 samples);
  //   (Flags & 1) == 1: outline: anti-aliased polyline through the rounded vertices;
  //                     fill: anti-aliased fill (8 x 8 samples);
  //   otherwise:        outline: plain polyline through the rounded vertices; fill: plain fill.
  // Bit 2 (4) selects a fill. Closed applies to outlines only, FillMode (0 alternate, 1 winding)
  // to fills only.
  void DrawPoly(const TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                int32_t FillMode);
  // DrawPoly with every point shifted by minus the offset; the caller's list is left as it was.
  void DrawPolyOffset(TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                      int32_t FillMode);

  // A Bezier chain (1 + 3k points, k >= 1: the start point, then two control points and the end
  // point of each segment) flattened within BezierTolerance and drawn by DrawPoly through the
  // start point and the end point of every flattened piece. Other lengths draw nothing, and so
  // does a chain whose points all lie beyond one side of the bitmap. Leaves the flattened chain
  // in PointBuffer.
  void PolyBezier(const TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                  int32_t FillMode);
  // PolyBezier after subtracting the drawing offset from every point of the caller's list, in
  // place (the list keeps the shifted points; a result beyond the 32-bit range saturates).
  void PolyBezierOffset(TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                        int32_t FillMode);
  // The closed ellipse fitting Rect, drawn as four Bezier quarters (left to top, top to right,
  // right to bottom, bottom to left) whose control arms are EllipseFactor times the width
  // horizontally and times the height vertically, through PolyBezierOffset with FillMode 0.
  void Ellipse(const TFixedRect &Rect, TColor32 Color, int32_t Flags);

 private:
  std::unique_ptr<TBitmapCanvas> canvas_;
};

// Work list for curve flattening shared by the program's bitmaps: 512 entries at start.
extern TArrayOfFixedPoint PointBuffer;
extern int32_t PointCount;
void ResetPointBuffer();

// ---- Bezier flattening (G32_Bezier.cpp) ------------------------------------------------------
// Every routine accepts any 32-bit input: sums and distances are taken in 64 bits, so large
// coordinates give the exact result, and the work of a flattening is bounded (see FlattenBezier).

// Flatness of the flattened pieces, in pixels (the flattening uses BezierTolerance * 65536).
constexpr uint16_t BezierTolerance = 8;
// The control arm of a quarter ellipse per unit of the rectangle's width or height.
constexpr long double EllipseFactor = 0.2753905L;
// The smallest tolerance FlattenBezier works with (one pixel); a smaller one counts as this.
constexpr int64_t MinBezierTolerance = FixedOne;
// PointBuffer grows 512 entries at a time, and no further than this many: beyond, a piece that
// would need splitting is taken as a straight line, as when memory runs out.
constexpr size_t MaxPointBufferLength = size_t(1) << 20;

// Each side shifted left by 16 (a whole-pixel rectangle in fixed point), saturated to 32 bits.
TFixedRect RectToFixed(const TRect &Rect);
// All four numbers 0.
bool IsEmptyFixedRect(const TFixedRect &Rect);
// |b.X - a.X| + |b.Y - a.Y|, exact (up to 2^33).
int64_t ManhattanDistance(TFixedPoint a, TFixedPoint b);
// ((a.X + b.X) div 2, (a.Y + b.Y) div 2), truncated toward zero; the sums cannot overflow.
TFixedPoint MidPoint(TFixedPoint a, TFixedPoint b);
// The fixed point (x, y) of two values already in fixed point.
TFixedPoint FixedPointOf(TFixed x, TFixed y);
// Where a point lies against a rectangle, by the first test that holds: 1 right of it
// (X > Right), 3 below it (Y > Bottom), 0 left of it (X < Left), 2 above it (Y < Top), 4 inside
// or on its border.
int Outcode(TFixedPoint p, const TFixedRect &Rect);
// True for an empty list, or when the first point is not inside and every point has its outcode.
bool AllOutsideOneSide(const TArrayOfFixedPoint &Points, const TFixedRect &Rect);
// p0 is not inside and p1, p2, p3 have p0's outcode.
bool FourOutsideOneSide(TFixedPoint p0, TFixedPoint p1, TFixedPoint p2, TFixedPoint p3,
                        const TFixedRect &Rect);
// PointBuffer[PointCount] := p; PointCount + 1 (the buffer grows by 512 when it is full).
void AppendPoint(TFixedPoint p);
// The Manhattan length of the control polygon p0-p1-p2-p3.
int64_t ControlPolygonLength(TFixedPoint p0, TFixedPoint p1, TFixedPoint p2, TFixedPoint p3);
// Flattens a Bezier chain into PointBuffer from index 0: the start point, then one triple
// (control point, control point, end point) per accepted piece in curve order, so every third
// entry lies on the curve. Each segment is split at its middle with integer midpoints, and each
// half again while its control polygon is longer than Tolerance (fixed units, at least
// MinBezierTolerance). A piece whose two ends coincide with their control points is a straight
// line and is taken whole, and so, unless Rect is empty (all four numbers 0), is a piece whose
// four points lie beyond one side of Rect. A trailing incomplete segment is ignored; an empty
// list leaves PointBuffer empty.
void FlattenBezier(const TArrayOfFixedPoint &Points, int64_t Tolerance, const TFixedRect &Rect);
// The 13 points of the Bezier chain of TBitmap32Ex::Ellipse: with (cx, cy) the MidPoint of the
// rectangle's corners, dx = Trunc(width * EllipseFactor), dy = Trunc(height * EllipseFactor):
// (L, cy), (L, cy - dy), (cx - dx, T), (cx, T), (cx + dx, T), (R, cy - dy), (R, cy),
// (R, cy + dy), (cx + dx, B), (cx, B), (cx - dx, B), (L, cy + dy), (L, cy).
TArrayOfFixedPoint EllipseBezierPoints(const TFixedRect &Rect);
