// Composing a tool-sized scene (a base, two turning arms, 30 controls) into a desktop-sized
// paint buffer and fading the changed region for the window, on 1920x1080 and 3840x2160.
#include <benchmark/benchmark.h>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"

namespace {
// Draws an ellipse inscribed in the w x h picture. Only the low 24 bits of `c` count: its alpha is
// replaced by 255 inside, 128 at the rim and 0 outside, so composing meets opaque, blended and
// empty pixels alike.
void Picture(TBitmap32 &b, int w, int h, TColor32 c) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A disc-ish shape with a soft edge and transparent corners.
      const int dx = 2 * x - w, dy = 2 * y - h;
      // The ellipse test is scaled by w²h² to stay in integers. The leading casts make the whole
      // product 64-bit: at 500 x 300, `r` is 22,500,000,000, too large for 32 bits.
      const int64_t d = int64_t(dx) * dx * h * h + int64_t(dy) * dy * w * w;
      const int64_t r = int64_t(w) * w * h * h;
      // The limit applies to the squared distance, so the soft rim starts at about 95% of the
      // radius.
      const uint32_t a = d > r ? 0 : d > r * 9 / 10 ? 128 : 255;
      b.SetPixel(x, y, (a << 24) | (c & 0xFFFFFF));
    }
  b.DrawMode = dmBlend;
  b.CombineMode = cmMerge;
  b.Changed();
}

struct Scene {
  TImage32 image;
  TBitmap32 present;
  TRotLayer *armA, *armB;
  std::vector<TRotLayer *> controls;

  Scene(int w, int h) {
    image.SetSize(w, h);
    image.Bitmap.SetSize(w, h);
    auto *base = new TRotLayer(&image.Layers);
    Picture(*base->Bitmap(), 500, 300, 0xFF3070B0);
    base->SetPosition({200, 150});
    for (TRotLayer **arm : {&armA, &armB}) {
      *arm = new TRotLayer(&image.Layers);
      Picture(*(*arm)->Bitmap(), 420, 40, 0xFFE0E0E0);
      (*arm)->Bitmap()->SetResamplerClassName("TDraftResampler");
      (*arm)->SetPosition({450, 280});
      (*arm)->SetPivot({0, 20});
    }
    for (int i = 0; i < 30; ++i) {
      auto *c = new TRotLayer(&image.Layers);
      Picture(*c->Bitmap(), 20, 20, 0xFF202020);
      c->SetPosition({float(450 + 13 * i), 280});
      // Position plus pivot comes to (450, 300) for each control, the same sum as the arms'; i = 2
      // gives 476 - 26 = 450.
      c->SetPivot({float(-13 * i), 20});
      c->SetVisible(i % 3 == 0);  // a control's normal look shows, its other looks are hidden
      controls.push_back(c);
    }
    present.SetSize(w, h);
    image.Repaint();
  }

  // Turns both arms and their controls inside one update, then fades only the rectangle that
  // Repaint reports as changed. Controls 0 to 14 take arm A's angle, the others arm B's: 30 gives
  // -30 and -70.
  void Frame(float angle) {
    image.BeginUpdate();
    armA->SetAngle(-angle);
    armB->SetAngle(-angle * 2 - 10);
    for (size_t i = 0; i < controls.size(); ++i) controls[i]->SetAngle(i < 15 ? -angle : -angle * 2 - 10);
    image.EndUpdate();
    const TRect dirty = image.Repaint();
    ApplyOpacity(image.Buffer, present, 217, dirty);
  }
};

void BM_ComposeToolScene(benchmark::State &state) {
  Scene scene(int(state.range(0)), int(state.range(1)));
  float angle = 0;
  for (auto _ : state) {
    scene.Frame(angle);
    angle += 1.5f;
    // 90 itself is still drawn, so the cycle has 61 angles, and consecutive frames differ.
    if (angle > 90) angle = 0;
    benchmark::DoNotOptimize(scene.present.Bits());
  }
  state.counters["layers"] = double(scene.image.Layers.Count());
}
}  // namespace

BENCHMARK(BM_ComposeToolScene)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
