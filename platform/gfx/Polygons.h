#pragma once
// Polylines and polygon fills on a TBitmap32, with points in 16.16 fixed point (bitmap pixel
// coordinates; integer coordinates are pixel centres, see Transforms.h). Work is limited to the
// part of the figure that lies on the bitmap, whatever the coordinates.
//
// Every pixel of a polyline is written once, also where segments meet; the colour's alpha is
// scaled by the pixel's coverage and combined with the bitmap's combine mode. Fully opaque
// plain outlines and plain fills copy the colour. The work and the memory of a call follow the
// pixels it draws, not the figure's bounding box. Each routine adds the pixels it may have
// changed (bitmap pixels) to `written` when one is given.

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RowSpans.h"

enum TPolyFillMode { pfAlternate = 0, pfWinding = 1 };

// Aliased polyline through the vertices rounded to whole pixels.
void PolylinePlain(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
                   bool closed, TRowSpans *written = nullptr);
// Anti-aliased polyline, one pixel wide: through the vertices rounded to whole pixels, or
// (subPixel) through the fixed-point vertices as they are.
void PolylineAA(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color, bool closed,
                bool subPixel, TRowSpans *written = nullptr);
// Aliased fill: a pixel is inside when its centre is.
void PolygonPlain(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
                  TPolyFillMode mode, TRowSpans *written = nullptr);
// Anti-aliased fill with subSamples x subSamples samples per pixel (1..16): the pixel's alpha is
// the colour's alpha times the share of samples inside.
void PolygonAA(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
               TPolyFillMode mode, int subSamples = 8, TRowSpans *written = nullptr);
