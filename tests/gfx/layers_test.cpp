#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

namespace {
// A layer that draws its bitmap through any transformation, as the tools' turning layers do.
class TTurnedLayer : public TCustomLayer {
 public:
  explicit TTurnedLayer(TLayerCollection *c) : TCustomLayer(c) {}
  TBitmap32 bitmap;
  TAffineTransformation t;
  void Place(double angle, double x, double y) {
    t.Clear();
    t.Rotate(bitmap.Width() / 2.0, bitmap.Height() / 2.0, angle);
    t.Translate(x, y);
    Changed();
  }
  TRect PaintBounds() override { return TransformedPixelBounds(bitmap, t); }
  void Paint(TBitmap32 &buffer, const TRect &clip) override { Transform(buffer, bitmap, t, clip); }
};

// Every layer drawn anew over the background, into a bitmap of the whole image.
void Compose(TImage32 &img, TBitmap32 &all) {
  all.SetSize(img.Width(), img.Height());
  all.Clear(img.BackgroundColor);
  for (int i = 0; i < img.Layers.Count(); ++i)
    if (img.Layers[i]->Visible()) img.Layers[i]->Paint(all, all.BoundsRect());
}
}  // namespace

// Whatever changes between repaints (moves and turns, mostly of the upper layers so that the
// lower ones stay as they are for a while, looks, visibility, order, layers made and freed, the
// background, the whole group of layers dragged far), the buffer holds exactly what drawing every
// layer anew gives, with the buffer over the whole image and with one that follows the layers;
// and each repaint reports every pixel whose picture changed.
TEST(Layers, RepaintsEqualDrawingEveryLayerAnew) {
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "buffer follows the layers" : "buffer over the image");
    uint32_t seed = 99;
    auto rnd = [&seed](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    TImage32 img;
    img.SetBufferFollowsLayers(follow);
    img.SetSize(640, 400);
    // The layers lie about a point of the image that moves now and then (a tool dragged).
    int gx = 100, gy = 80;
    std::vector<TTurnedLayer *> layers;
    auto place = [&](TTurnedLayer *l) {
      l->Place(rnd(2) ? 0 : rnd(360) * 0.37, gx + int(rnd(120)) - 40, gy + int(rnd(80)) - 30);
    };
    auto add = [&] {
      auto *l = new TTurnedLayer(&img.Layers);
      l->bitmap.SetSize(20 + rnd(60), 10 + rnd(40));
      for (int y = 0; y < l->bitmap.Height(); ++y)
        for (int x = 0; x < l->bitmap.Width(); ++x) {
          const uint32_t a = rnd(4) == 0 ? 0 : rnd(3) == 0 ? rnd(256) : 255;
          l->bitmap.SetPixel(x, y, (a << 24) | (rnd(256) << 16) | (rnd(256) << 8) | rnd(256));
        }
      l->bitmap.DrawMode = rnd(5) == 0 ? dmOpaque : dmBlend;
      l->bitmap.CombineMode = rnd(4) == 0 ? cmBlend : cmMerge;
      l->bitmap.SetResampler(rnd(2) ? TResamplerKind::Draft : TResamplerKind::Nearest);
      place(l);
      layers.push_back(l);
    };
    for (int i = 0; i < 9; ++i) add();
    TBitmap32 before, now;
    Compose(img, before);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const uint32_t what = rnd(100);
      TTurnedLayer *top = layers.back(), *any = layers[rnd(uint32_t(layers.size()))];
      if (what < 40) {
        place(top);  // the upper layer moves
      } else if (what < 50) {
        // nothing changes
      } else if (what < 58) {
        place(any);
      } else if (what < 64) {
        gx = 40 + int(rnd(520));
        gy = 30 + int(rnd(320));
        for (TTurnedLayer *l : layers) place(l);
      } else if (what < 70) {
        any->SetVisible(!any->Visible());
      } else if (what < 76) {
        any->bitmap.FillRect(0, 0, 8, 8, 0x80FF8000);
        any->Changed();
      } else if (what < 80) {
        rnd(2) ? any->SendToBack() : any->BringToFront();
        layers.clear();
        for (int i = 0; i < img.Layers.Count(); ++i) layers.push_back(static_cast<TTurnedLayer *>(img.Layers[i]));
      } else if (what < 84 && layers.size() > 3) {
        layers.erase(std::find(layers.begin(), layers.end(), any));
        delete any;
      } else if (what < 88) {
        add();
      } else if (what < 91) {
        img.BackgroundColor = rnd(2) ? 0 : 0x40102030;
        img.Invalidate();
      } else {
        top->SetVisible(true);
      }
      const TRect changed = img.Repaint();
      Compose(img, now);
      const TRect held = img.Buffer.PictureRect();
      int wrong = 0, unreported = 0, outside = 0;
      for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
          const bool inBuffer = x >= held.Left && x < held.Right && y >= held.Top && y < held.Bottom;
          const TColor32 p = now.Pixel(x, y);
          if (inBuffer && img.Buffer.Pixel(x - held.Left, y - held.Top) != p) ++wrong;
          if (!inBuffer && p != img.BackgroundColor) ++outside;
          const bool reported = x >= changed.Left && x < changed.Right && y >= changed.Top && y < changed.Bottom;
          if (p != before.Pixel(x, y) && !reported) ++unreported;
        }
      ASSERT_EQ(wrong, 0);
      ASSERT_EQ(outside, 0) << "a layer's pixels lie outside the buffer";
      ASSERT_EQ(unreported, 0);
      if (follow) {
        EXPECT_LT(held.Width() * held.Height(), 640 * 400 / 2) << "the buffer is not the layers' size";
      }
      before.Assign(now);
    }
  }
}

namespace {
// A turning layer that tells the runs of each row it covers and keeps to the runs it is given, as
// the tools' turned layers do.
class TBandLayer : public TTurnedLayer {
 public:
  using TTurnedLayer::TTurnedLayer;
  TRowSpans PaintSpans(const TRect &bounds) override { return TransformedPixelSpans(bitmap, t, bounds); }
  void PaintWithin(TBitmap32 &buffer, const TRowSpans &area) override {
    Transform(buffer, bitmap, t, IntersectRect(PaintedRect(), area.Bounds()), &area);
  }
};

void Fill(TBitmap32 &b, int w, int h, uint32_t &seed) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t a = (seed >> 29) == 0 ? 0 : (seed >> 29) == 1 ? (seed >> 8) & 0xFF : 255;
      b.SetPixel(x, y, (a << 24) | (seed & 0xFFFFFF));
    }
}
}  // namespace

// A long bar turning over a still picture (a layer under it kept merged, a plain rectangular
// layer across it that does not tell its runs, a small turned layer riding on it): each repaint
// composes only the bar's slanted band, and the buffer holds exactly what drawing every layer anew
// gives, at steep and shallow angles, sub-pixel places and both resamplers; every pixel that
// changed lies in the runs the repaint reports.
TEST(Layers, ALongTurnedLayerIsComposedOnlyInItsBandAndEqualsDrawingEveryLayerAnew) {
  const struct {
    const char *name;
    int width, height;
    double angle, step, x, y;
    TResamplerKind resampler;
    bool narrow;  // the band is well under the bounding box
  } cases[] = {
      {"steep, whole pixels", 820, 9, 40, 1, 40, 300, TResamplerKind::Nearest, true},
      {"steep, sub-pixel, draft", 820, 9, 50, 1, 40.5, 300.25, TResamplerKind::Draft, true},
      {"shallow", 820, 12, 2, 0.5, 30.25, 280.75, TResamplerKind::Draft, false},
      {"through a quarter turn", 500, 7, 85, 2.5, 200.73, 250.1, TResamplerKind::Nearest, false},
      {"backwards, thick", 700, 40, -30, -1.5, 100.37, 100.6, TResamplerKind::Draft, true},
      {"past the image's edge", 1100, 9, 20, 1, -150.5, 200.5, TResamplerKind::Nearest, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t seed = 7;
    TImage32 img;
    img.SetBufferFollowsLayers(true);
    img.SetSize(900, 600);
    auto *under = new TTurnedLayer(&img.Layers);
    Fill(under->bitmap, 300, 200, seed);
    under->bitmap.DrawMode = dmBlend;
    under->Place(0, 520, 150);
    auto *bar = new TBandLayer(&img.Layers);
    Fill(bar->bitmap, c.width, c.height, seed);
    bar->bitmap.DrawMode = dmBlend;
    bar->bitmap.SetResampler(c.resampler);
    auto *across = new TTurnedLayer(&img.Layers);
    Fill(across->bitmap, 120, 400, seed);
    across->bitmap.DrawMode = dmBlend;
    across->bitmap.CombineMode = cmBlend;
    across->Place(0, 300, 60);
    auto *rider = new TBandLayer(&img.Layers);
    Fill(rider->bitmap, 40, 25, seed);
    rider->bitmap.DrawMode = dmBlend;
    rider->bitmap.SetResampler(TResamplerKind::Draft);
    // The bar turns about its left end; the rider lies on it near the far end.
    auto turn = [&](double angle) {
      bar->t.Clear();
      bar->t.Rotate(0, c.height / 2.0, angle);
      bar->t.Translate(c.x, c.y);
      bar->Changed();
      const double r = angle * 3.14159265358979323846 / 180, d = c.width * 0.8;
      rider->Place(angle, c.x + d * std::cos(r) - 20, c.y - d * std::sin(r) - 12);
    };
    turn(c.angle);
    img.Repaint();
    img.Repaint();  // the layers under the bar are kept merged from here on
    TBitmap32 before, now;
    Compose(img, before);
    for (int step = 1; step <= 12; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      turn(c.angle + step * c.step);
      img.Repaint();
      Compose(img, now);
      const TRowSpans &spans = img.LastRepaintSpans();
      const TRect held = img.Buffer.PictureRect();
      int wrong = 0, unreported = 0;
      for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
          const TColor32 p = now.Pixel(x, y);
          if (x >= held.Left && x < held.Right && y >= held.Top && y < held.Bottom &&
              img.Buffer.Pixel(x - held.Left, y - held.Top) != p)
            ++wrong;
          const auto run = spans.Row(y);
          if (p != before.Pixel(x, y) && (x < run.first || x >= run.second)) ++unreported;
        }
      ASSERT_EQ(wrong, 0);
      ASSERT_EQ(unreported, 0);
      if (c.narrow) {
        const TRect box = spans.Bounds();
        EXPECT_LT(spans.Area() * 3, box.Width() * box.Height()) << "the band is its bounding box";
      }
      before.Assign(now);
    }
  }
}
