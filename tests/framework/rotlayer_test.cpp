/*
 * Places small bitmaps as layers in an image, repaints, and compares the layers' transform, hit
 * test and bounds with worked coordinates or with the painted pixels. The hit test uses the
 * transform of the last paint, so the tests set position, pivot and angle first, then repaint,
 * then query. Comparisons against the buffer take a pixel of 0 as not painted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/gfx/GR32_RotLayer.h"

namespace {
TRotLayer *NewLayer(TImage32 &img, int w, int h, TColor32 c = 0xFFFFFFFF) {
  auto *l = new TRotLayer(&img.Layers);
  l->Bitmap()->SetSize(w, h);
  l->Bitmap()->Clear(c);
  // Blending leaves the buffer at 0 under transparent bitmap pixels, which the pixel-by-pixel
  // comparisons below depend on.
  l->Bitmap()->DrawMode = dmBlend;
  l->Bitmap()->CombineMode = cmMerge;
  return l;
}
}  // namespace

TEST(RotLayer, TurnsAboutThePivotAndMovesByThePosition) {
  TImage32 img;
  img.SetSize(300, 300);
  TRotLayer *l = NewLayer(img, 40, 10);
  l->SetAngle(90);
  img.Repaint();
  double x, y;
  // Positive angles turn counter-clockwise on screen, where y grows downwards: at 90 degrees a
  // point 10 to the right of the origin lands 10 above it.
  l->Transformation()->Transform(10, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -10, 1e-9);
  for (float angle : {0.f, 33.f, -170.f, 271.5f}) {
    l->SetPosition({100, 50});
    l->SetPivot({20, 5});
    l->SetAngle(angle);
    img.Repaint();
    // The pivot is given in bitmap coordinates and stays put while the angle changes: (100, 50) +
    // (20, 5) = (120, 55).
    l->Transformation()->Transform(20, 5, x, y);
    EXPECT_NEAR(x, 120, 1e-9) << angle;
    EXPECT_NEAR(y, 55, 1e-9) << angle;
  }
  // Values that are not finite are refused.
  l->SetAngle(NAN);
  l->SetPosition({INFINITY, 0});
  // Both still hold what the last round of the loop set.
  EXPECT_EQ(l->Angle, 271.5f);
  EXPECT_EQ(l->Position.X, 100.f);
}

TEST(RotLayer, HitTestsUseTheLastPaintAndTheVisiblePixels) {
  TImage32 img;
  img.SetSize(100, 100);
  TRotLayer *l = NewLayer(img, 10, 10, 0x00000000);
  l->Bitmap()->SetPixel(5, 5, 0xFF000000);
  l->SetPosition({20, 20});
  EXPECT_FALSE(l->DoHitTest(25, 25));  // not painted yet: still the identity
  img.Repaint();
  // 25 - 20 = 5 in both directions, the one opaque pixel; (21, 21) falls on the transparent pixel
  // (1, 1).
  EXPECT_TRUE(l->DoHitTest(25, 25));
  EXPECT_TRUE(l->DoHitTest(21, 21));  // transparent, but AlphaHit is off
  l->AlphaHit = true;
  EXPECT_FALSE(l->DoHitTest(21, 21));
  EXPECT_TRUE(l->DoHitTest(25, 25));
  l->AlphaHit = false;
  EXPECT_TRUE(l->DoHitTest(29, 20));
  EXPECT_FALSE(l->DoHitTest(30, 20));  // one past the last column
  EXPECT_FALSE(l->DoHitTest(19, 20));
  // Hit and paint agree at an odd angle.
  l->Bitmap()->Clear(0xFFFFFFFF);
  l->AlphaHit = true;
  l->SetAngle(37);
  img.Repaint();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(l->DoHitTest(x, y), img.Buffer.Pixel(x, y) != 0) << x << "," << y;
}

TEST(RotLayer, AtHalfPixelsHitAndPaintAgreeAndExactHalvesGoToTheLowerPixel) {
  TImage32 img;
  img.SetSize(40, 40);
  TRotLayer *l = NewLayer(img, 10, 10, 0xFFFFFFFF);
  l->Bitmap()->SetPixel(0, 0, 0x00000000);  // the top-left pixel is transparent
  l->AlphaHit = true;
  // Window pixel x lies on bitmap column x - 20.5: every column boundary is an exact half.
  l->SetPosition({20.5f, 20.5f});
  img.Repaint();
  EXPECT_FALSE(l->DoHitTest(20, 25));  // -0.5 belongs to column -1
  EXPECT_FALSE(l->DoHitTest(21, 21));  // 0.5 belongs to column 0, the transparent one
  EXPECT_TRUE(l->DoHitTest(22, 21));   // 1.5: column 1
  EXPECT_TRUE(l->DoHitTest(30, 30));   // 9.5: the last column
  EXPECT_FALSE(l->DoHitTest(31, 30));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(l->DoHitTest(x, y), img.Buffer.Pixel(x, y) != 0) << x << "," << y;
}

TEST(RotLayer, TransformedBoundsFollowTheBitmapAndRoundHalfToEven) {
  TImage32 img;
  img.SetSize(100, 100);
  TRotLayer *l = NewLayer(img, 10, 4);
  l->SetPosition({2.5f, 3.5f});
  img.Repaint();
  // Each edge is rounded by itself: 2.5 and 12.5 go down to 2 and 12, while 3.5 and 7.5 go up to 4
  // and 8.
  EXPECT_EQ(l->GetTransformedBounds(), (TRect{2, 4, 12, 8}));
  l->Bitmap()->SetSize(20, 4);
  img.Repaint();
  EXPECT_EQ(l->GetTransformedBounds().Right, 22);
  TRotLayer *empty = new TRotLayer(&img.Layers);
  empty->SetPosition({7, 9});
  img.Repaint();
  // A layer without bitmap pixels still reports its position, but as a rectangle with no area that
  // cannot be hit.
  EXPECT_EQ(empty->GetTransformedBounds(), (TRect{7, 9, 7, 9}));
  EXPECT_FALSE(empty->DoHitTest(7, 9));
}

TEST(RotLayer, BitmapKindAndCommonSettings) {
  TImage32 img;
  TRotLayer plain(&img.Layers, false);
  TRotLayer ex(&img.Layers);
  EXPECT_EQ(plain.BitmapEx(), nullptr);
  ASSERT_NE(ex.BitmapEx(), nullptr);
  EXPECT_FALSE(ex.AlphaHit);
  EXPECT_EQ(ex.Bitmap()->ResamplerClassName(), "TNearestResampler");
  // Draft layers paint the same pixels as nearest ones.
  img.SetSize(60, 60);
  ex.Bitmap()->SetSize(20, 7);
  ex.Bitmap()->Clear(0xFF336699);
  ex.Bitmap()->DrawMode = dmBlend;
  ex.Bitmap()->CombineMode = cmMerge;
  ex.SetPosition({30, 30});
  ex.SetAngle(-61);
  img.Repaint();
  TBitmap32 nearest;
  // Copied because the next Repaint draws into the same buffer.
  nearest.Assign(img.Buffer);
  ex.Bitmap()->SetResamplerClassName("TDraftResampler");
  ex.Changed();
  img.Repaint();
  // Only covered against uncovered is compared here, not the colour values.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(nearest.Pixel(x, y) != 0, img.Buffer.Pixel(x, y) != 0);
}
