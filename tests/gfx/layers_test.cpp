#include <gtest/gtest.h>

#include "platform/gfx/Layers.h"

namespace {
TBitmapLayer *Square(TImage32 &img, float x, float y, int size, TColor32 c) {
  auto *l = new TBitmapLayer(&img.Layers);
  l->Bitmap()->SetSize(size, size);
  l->Bitmap()->Clear(c);
  l->Bitmap()->DrawMode = dmBlend;
  l->Bitmap()->CombineMode = cmMerge;
  l->SetLocation(TFloatRect{x, y, x + size, y + size});
  return l;
}
}  // namespace

TEST(Layers, CollectionOrdersOwnsAndForgetsLayers) {
  TImage32 img;
  img.SetSize(10, 10);
  TBitmapLayer *a = Square(img, 0, 0, 2, 0xFFFF0000);
  TBitmapLayer *b = Square(img, 0, 0, 2, 0xFF00FF00);
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(b->Index(), 1);
  b->SendToBack();
  EXPECT_EQ(img.Layers[0], b);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(1, 1), 0xFFFF0000u);  // a is on top now
  delete a;                                        // removes itself
  EXPECT_EQ(img.Layers.Count(), 1);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(1, 1), 0xFF00FF00u);
  const uint64_t gen = img.Layers.Generation();
  img.Layers.Clear();
  EXPECT_EQ(img.Layers.Count(), 0);
  EXPECT_GT(img.Layers.Generation(), gen);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(1, 1), 0u);
}

TEST(Layers, AStretchedBitmapMapsPixelCentresOntoItsLocation) {
  // Two pixels (red, green) stretched over six: each covers three window pixels, the centre of
  // window pixel x mapping back to (x + 0.5) / 3 - 0.5.
  TImage32 img;
  img.SetSize(8, 1);
  auto *l = new TBitmapLayer(&img.Layers);
  l->Bitmap()->SetSize(2, 1);
  l->Bitmap()->SetPixel(0, 0, 0xFFFF0000);
  l->Bitmap()->SetPixel(1, 0, 0xFF00FF00);
  l->SetLocation(TFloatRect{0, 0, 6, 1});
  img.Repaint();
  const TColor32 expected[] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00,
                               0xFF00FF00, 0xFF00FF00, 0, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(img.Buffer.Pixel(x, 0), expected[x]) << x;
    EXPECT_EQ(l->DoHitTest(x, 0), expected[x] != 0) << x;
  }
}

TEST(Layers, RepaintComposesOnlyTheOldAndNewAreaOfWhatChanged) {
  TImage32 img;
  img.SetSize(400, 300);
  TBitmapLayer *still = Square(img, 300, 200, 20, 0xFF0000FF);
  TBitmapLayer *moving = Square(img, 10, 10, 10, 0xFFFF0000);
  const TRect first = img.Repaint();
  EXPECT_EQ(first, (TRect{0, 0, 400, 300}));  // the first picture is complete
  EXPECT_TRUE(img.Repaint().IsEmpty());       // nothing changed
  moving->SetLocation(TFloatRect{50, 20, 60, 30});
  const TRect r = img.Repaint();
  EXPECT_LE(r.Left, 10);
  EXPECT_GE(r.Right, 60);
  EXPECT_LT(r.Width() * r.Height(), 80 * 40);  // far from the whole buffer
  EXPECT_EQ(img.Buffer.Pixel(12, 12), 0u);     // the old place is cleared
  EXPECT_EQ(img.Buffer.Pixel(55, 25), 0xFFFF0000u);
  EXPECT_EQ(img.Buffer.Pixel(310, 210), 0xFF0000FFu);
  // Hiding and content changes count too.
  still->SetVisible(false);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(310, 210), 0u);
  moving->Bitmap()->Clear(0xFF00FF00);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(55, 25), 0xFF00FF00u);
  // Overlapping layers blend in order where only part of them is recomposed.
  still->SetVisible(true);
  still->SetLocation(TFloatRect{52, 22, 72, 42});
  still->Bitmap()->Clear(0x80FFFFFF);
  still->BringToFront();
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(53, 23), MergePixel(0x80FFFFFF, 0xFF00FF00));
}

TEST(Layers, BackgroundBitmapAndBatchedChangeNotification) {
  TImage32 img;
  img.SetSize(4, 4);
  img.Bitmap.SetSize(2, 2);
  img.Bitmap.Clear(0xFF112233);
  img.BackgroundColor = 0xFFFFFFFF;
  int changes = 0;
  img.OnChange = [&] { ++changes; };
  img.BeginUpdate();
  Square(img, 3, 3, 1, 0xFF000000);
  Square(img, 0, 3, 1, 0xFF000000);
  img.EndUpdate();
  EXPECT_EQ(changes, 1);
  img.Repaint();
  EXPECT_EQ(img.Buffer.Pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(img.Buffer.Pixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(img.Buffer.Pixel(3, 3), 0xFF000000u);
  EXPECT_TRUE(img.Layers[0]->HitTest(3, 3));
  EXPECT_FALSE(img.Layers[0]->HitTest(2, 3));
}
