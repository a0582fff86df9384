#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Transforms.h"

namespace {
TAffineTransformation Rotation(double angle, double px, double py, double tx, double ty) {
  TAffineTransformation t;
  t.Rotate(px, py, angle);
  t.Translate(tx, ty);
  return t;
}
}  // namespace

TEST(Transforms, PositiveAnglesTurnCounterClockwiseOnAYDownScreen) {
  TAffineTransformation t;
  t.Rotate(0, 0, 90);
  double x, y;
  t.Transform(10, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -10, 1e-9);
  double u, v;
  ASSERT_TRUE(t.ReverseTransform(x, y, u, v));
  EXPECT_NEAR(u, 10, 1e-9);
  EXPECT_NEAR(v, 0, 1e-9);
}

TEST(Transforms, SingularOrNonFiniteTransformationsDrawAndMapNothing) {
  TAffineTransformation t;
  t.Scale(0, 1);
  EXPECT_FALSE(t.IsInvertible());
  TAffineTransformation n;
  n.Translate(std::nan(""), 0);
  EXPECT_FALSE(n.IsInvertible());
  TBitmap32 src, dst;
  src.SetSize(4, 4);
  src.Clear(0xFFFFFFFF);
  dst.SetSize(8, 8);
  Transform(dst, src, n);
  EXPECT_EQ(dst.Pixel(0, 0), 0u);
  EXPECT_TRUE(TransformedPixelBounds(src, n).IsEmpty());
}

// What the nearest resampler paints is exactly what mapping a pixel back finds, at any angle; the
// draft resampler paints the same pixels; and the bounds hold every painted pixel.
TEST(Transforms, PaintedPixelsAgreeWithTheInverseMappingAtEveryAngle) {
  TBitmap32 src;
  src.SetSize(23, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 23; ++x) src.SetPixel(x, y, 0xFF000000u | uint32_t(y * 23 + x + 1));
  for (double angle = -180; angle <= 180; angle += 7.5) {
    const TAffineTransformation t = Rotation(angle, 11.3, 4.1, 40.25, 37.5);
    TBitmap32 dst;
    dst.SetSize(80, 80);
    Transform(dst, src, t);
    TBitmap32 smooth;
    smooth.SetSize(80, 80);
    src.SetResampler(TResamplerKind::Draft);
    Transform(smooth, src, t);
    src.SetResampler(TResamplerKind::Nearest);
    const TRect bounds = TransformedPixelBounds(src, t);
    int painted = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        TPoint p;
        ASSERT_TRUE(t.ReverseTransformPixel(x, y, p));
        const bool inside = p.X >= 0 && p.Y >= 0 && p.X < 23 && p.Y < 9;
        const TColor32 expected = inside ? src.Pixel(p.X, p.Y) : 0u;
        ASSERT_EQ(dst.Pixel(x, y), expected) << "angle " << angle << " at " << x << "," << y;
        ASSERT_EQ(smooth.Pixel(x, y) != 0, inside) << "angle " << angle;
        if (inside) {
          ++painted;
          ASSERT_TRUE(x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom);
        }
      }
    // The rotated picture keeps (about) its area.
    EXPECT_NEAR(painted, 23 * 9, 23 * 9 * 0.1) << angle;
  }
}

TEST(Transforms, DraftFiltersStraightColoursIncludingTransparentOnes) {
  TBitmap32 src;
  src.SetSize(2, 1);
  src.SetPixel(0, 0, 0xFFFF0000);
  src.SetPixel(1, 0, 0x00FF0000);  // transparent, but red: no dark fringe
  src.SetResampler(TResamplerKind::Draft);
  TAffineTransformation t;
  t.Scale(4, 1);
  TBitmap32 dst;
  dst.SetSize(8, 1);
  Transform(dst, src, t);
  for (int x = 0; x < 6; ++x) {
    if (dst.Pixel(x, 0) == 0) continue;
    EXPECT_EQ(dst.Pixel(x, 0) & 0x00FFFFFFu, 0x00FF0000u) << x;
  }
  EXPECT_GT(AlphaComponent(dst.Pixel(2, 0)), AlphaComponent(dst.Pixel(5, 0)));
}

TEST(Transforms, FixedPointRoundingSendsHalvesDown) {
  EXPECT_EQ(FixedRound(Fixed(0.5)), 0);
  EXPECT_EQ(FixedRound(Fixed(-0.5)), -1);
  EXPECT_EQ(FixedRound(Fixed(0.50002)), 1);
  EXPECT_EQ(Fixed(1e20), 2147483647);
  EXPECT_EQ(Fixed(std::nan("")), 0);
}

namespace {
// The transforming draw stated pixel by pixel: every destination pixel inside the clip is mapped
// back; a pixel that lands in the source takes the source pixel found (nearest) or the bilinear
// filter of the four around the mapped point (draft, with the weights in 1/256 steps and the
// edge pixels repeated), scaled by the master alpha and combined with the destination.
TColor32 Lerp(TColor32 a, TColor32 b, uint32_t w) {
  TColor32 out = 0;
  for (int shift : {0, 8, 16, 24}) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= (((ca * (256 - w) + cb * w) >> 8) & 0xFF) << shift;
  }
  return out;
}
void ReferenceTransform(TBitmap32 &dest, const TBitmap32 &src, const TAffineTransformation &t,
                        const TRect &clip) {
  const TRect area = IntersectRect(clip, dest.BoundsRect());
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      double u, v;
      if (!t.ReverseTransform(x, y, u, v)) return;
      const int px = FixedRound(FixedInline(u)), py = FixedRound(FixedInline(v));
      if (px < 0 || py < 0 || px >= src.Width() || py >= src.Height()) continue;
      TColor32 c = src.Pixel(px, py);
      if (src.Resampler() == TResamplerKind::Draft) {
        const double fu = std::floor(u), fv = std::floor(v);
        auto at = [&](double sx, double sy) {
          return src.Pixel(int(std::clamp(sx, 0.0, src.Width() - 1.0)), int(std::clamp(sy, 0.0, src.Height() - 1.0)));
        };
        const uint32_t wx = uint32_t((u - fu) * 256), wy = uint32_t((v - fv) * 256);
        c = Lerp(Lerp(at(fu, fv), at(fu + 1, fv), wx), Lerp(at(fu, fv + 1), at(fu + 1, fv + 1), wx), wy);
      }
      TColor32 &d = dest.ScanLine(y)[x];
      if (src.DrawMode == dmOpaque) {
        d = c;
        continue;
      }
      c = ScaleFrontAlpha(c, src.MasterAlpha);
      if ((c >> 24) != 0) d = CombinePixel(c, d, src.CombineMode);
    }
}
}  // namespace

// The fast draw paints exactly what the rules above give, for turned, stretched, sub-pixel and
// whole-pixel placements, both resamplers, every draw and combine mode, a master alpha, and
// fronts and backs that are opaque, transparent and in between; a bitmap that holds only part of
// the picture gets the same pixels there, and so does a draw that passes over the source's
// transparent parts (its visible tiles), whose spans hold every pixel it changed.
TEST(Transforms, TheDrawEqualsItsPixelByPixelRules) {
  uint32_t seed = 12345;
  auto rnd = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // Alpha is often 0 or 255, as in skins; colours are arbitrary.
  auto pixel = [&] {
    const uint32_t r = rnd();
    const uint32_t a = (r >> 28) < 6 ? 0 : (r >> 28) < 11 ? 255 : (r >> 20) & 0xFF;
    return (a << 24) | (rnd() & 0xFFFFFF);
  };
  const struct {
    const char *name;
    double angle, sx, sy, tx, ty;
  } placements[] = {
      {"turned", 33.3, 1, 1, 40.37, 21.8},        {"turned back", -147.25, 1, 1, 52.5, 60.5},
      {"quarter turn", 90, 1, 1, 30, 10},         {"stretched", 0, 1.7, 0.6, 12.25, 9.75},
      {"sub-pixel move", 0, 1, 1, 10.5, 20.25},   {"whole pixels", 0, 1, 1, 17, -3},
      {"moved between pixels", 0, 1, 1, 10.37, 20.81}, {"moved off the top", 0, 1, 1, 41.123, -7.7},
      {"off the left edge", 12, 1, 1, -20.4, 30}, {"nearly flat", 0.01, 1, 1, 5.1, 5.9},
  };
  for (const auto &p : placements)
    for (TResamplerKind res : {TResamplerKind::Nearest, TResamplerKind::Draft})
      for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(std::string(p.name) + (res == TResamplerKind::Draft ? " draft" : " nearest") +
                     " mode " + std::to_string(mode));
        TBitmap32 src;
        src.SetSize(37, 23);
        // Visible pixels in a few small islands, the rest transparent (as a skin part is around its
        // shape), so that the draw passes over much of it.
        TRect islands[5];
        for (TRect &r : islands) {
          r.Left = int32_t(rnd() % 37);
          r.Top = int32_t(rnd() % 23);
          r.Right = r.Left + 1 + int32_t(rnd() % 6);
          r.Bottom = r.Top + 1 + int32_t(rnd() % 6);
        }
        for (int y = 0; y < 23; ++y)
          for (int x = 0; x < 37; ++x) {
            bool in = false;
            for (const TRect &r : islands) in |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            src.SetPixel(x, y, in ? pixel() : pixel() & 0xFFFFFF);
          }
        src.SetResampler(res);
        src.DrawMode = mode == 0 ? dmOpaque : dmBlend;
        src.CombineMode = mode == 2 ? cmBlend : cmMerge;
        src.MasterAlpha = mode == 3 ? 200 : 255;
        TAffineTransformation t;
        t.SrcRect = TFloatRect{0, 0, 37, 23};
        t.Scale(p.sx, p.sy);
        t.Rotate(18, 11, p.angle);
        t.Translate(p.tx, p.ty);
        TBitmap32 fast, slow;
        fast.SetSize(96, 90);
        for (int y = 0; y < 90; ++y)
          for (int x = 0; x < 96; ++x) fast.SetPixel(x, y, pixel());
        slow.Assign(fast);
        TBitmap32 part;
        part.SetSize(50, 40);
        part.Origin = TPoint{29, 41};
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 50; ++x) part.SetPixel(x, y, fast.Pixel(x + 29, y + 41));
        const TRect clip{3, 2, 91, 87};
        TBitmap32 before, tiled;
        before.Assign(fast);
        tiled.Assign(fast);
        const TVisibleTiles tiles(src);
        Transform(fast, src, t, clip);
        Transform(part, src, t, clip);
        Transform(tiled, src, t, clip, nullptr, &tiles);
        ReferenceTransform(slow, src, t, clip);
        const TRowSpans changes = TransformedPixelSpans(src, t, clip, mode == 0 ? nullptr : &tiles);
        for (int y = 0; y < 90; ++y)
          for (int x = 0; x < 96; ++x) {
            ASSERT_EQ(tiled.Pixel(x, y), slow.Pixel(x, y)) << "tiled " << x << "," << y;
            if (slow.Pixel(x, y) != before.Pixel(x, y))
              ASSERT_TRUE(changes.Contains(TRowSpans(TRect{x, y, x + 1, y + 1}))) << x << "," << y;
          }
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 50; ++x)
            ASSERT_EQ(part.Pixel(x, y), slow.Pixel(x + 29, y + 41)) << "part " << x << "," << y;
        int wrong = 0;
        for (int y = 0; y < 90; ++y)
          for (int x = 0; x < 96; ++x)
            if (fast.Pixel(x, y) != slow.Pixel(x, y) && ++wrong <= 3)
              ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << fast.Pixel(x, y)
                            << " instead of " << slow.Pixel(x, y);
        EXPECT_EQ(wrong, 0);
      }
}

// A turned bitmap's runs: every pixel the draw changes lies in the run TransformedPixelSpans gives
// for its row, a long bar's runs are a band far smaller than its bounding box, and a draw kept to
// other runs paints exactly the full draw's pixels inside them and nothing outside; for long and
// short bitmaps, steep, shallow and right angles, whole-pixel and sub-pixel places, both
// resamplers.
TEST(Transforms, ATurnedDrawKeepsToTheRunsOfItsRows) {
  uint32_t seed = 4242;
  auto rnd = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const struct {
    const char *name;
    int w, h;
    double angle, x, y;
    bool band;  // the runs are well under the bounding box
  } cases[] = {
      {"long bar, steep", 600, 7, 37, 40, 420, true},
      {"long bar, sub-pixel", 600, 7, 52.5, 40.5, 440.25, true},
      {"long bar, nearly flat", 600, 7, 0.5, 20.73, 200.1, false},
      {"long bar, right angle", 400, 9, 90, 250, 480, false},
      {"long bar, backwards", 600, 12, -141, 560.37, 100.6, true},
      {"square, whole pixels", 60, 60, 0, 100, 100, false},
      {"square, turned", 60, 60, 200.3, 300.5, 300.5, false},
  };
  for (const auto &c : cases)
    for (TResamplerKind res : {TResamplerKind::Nearest, TResamplerKind::Draft}) {
      SCOPED_TRACE(std::string(c.name) + (res == TResamplerKind::Draft ? " draft" : " nearest"));
      TBitmap32 src;
      src.SetSize(c.w, c.h);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) src.SetPixel(x, y, 0xFF000000u | (rnd() & 0xFFFFFF));
      src.SetResampler(res);
      TAffineTransformation t;
      t.SrcRect = TFloatRect{0, 0, double(c.w), double(c.h)};
      t.Rotate(0, c.h / 2.0, c.angle);
      t.Translate(c.x, c.y);
      TBitmap32 blank, full;
      blank.SetSize(640, 520);
      blank.Clear(0x00000000);
      full.Assign(blank);
      Transform(full, src, t, full.BoundsRect());
      const TRowSpans runs = TransformedPixelSpans(src, t, full.BoundsRect());
      int outside = 0;
      for (int y = 0; y < full.Height(); ++y)
        for (int x = 0; x < full.Width(); ++x) {
          const auto run = runs.Row(y);
          if (full.Pixel(x, y) != 0 && (x < run.first || x >= run.second)) ++outside;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_FALSE(runs.IsEmpty());
      if (c.band) EXPECT_LT(runs.Area() * 5, runs.Bounds().Width() * runs.Bounds().Height());
      // Kept to rows of uneven runs (some rows without one).
      std::vector<std::pair<int32_t, int32_t>> other(520);
      for (auto &r : other) {
        const int32_t a = int32_t(rnd() % 700) - 30, n = int32_t(rnd() % 300);
        r = rnd() % 5 == 0 ? std::pair<int32_t, int32_t>{0, 0} : std::pair{a, a + n};
      }
      const TRowSpans within(0, other);
      TBitmap32 kept;
      kept.Assign(blank);
      Transform(kept, src, t, kept.BoundsRect(), &within);
      int wrong = 0;
      for (int y = 0; y < kept.Height(); ++y)
        for (int x = 0; x < kept.Width(); ++x) {
          const auto run = within.Row(y);
          const bool in = x >= run.first && x < run.second;
          if (kept.Pixel(x, y) != (in ? full.Pixel(x, y) : 0u)) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
    }
}
