// The turned draw of one layer's bitmap (what a beam tool's turn costs per layer): a jaw-like
// picture of 112 x 176 pixels (an opaque or a translucent block above a narrow jaw, transparent
// around them) turned by 30.5 degrees and merged into a transparent or a composed picture, with
// the draft (bilinear) and the nearest resampler. Counters: the destination pixels of the turned
// band per draw (band_px), and the time per band pixel.
#include <benchmark/benchmark.h>

#include "framework/gfx/GR32_RotLayer.h"

namespace {

// The jaw: a block of 112 x 72 and a jaw 30 wide below it, of alpha `alpha`, with a soft edge.
void Jaw(TBitmap32 &b, uint32_t alpha) {
  b.SetSize(112, 176);
  for (int y = 0; y < 176; ++y)
    for (int x = 0; x < 112; ++x) {
      const bool block = y < 72 && x >= 2 && x < 110;
      const bool jaw = y >= 72 && y < 170 && x >= 46 && x < 76 - (y - 72) / 8;
      uint32_t a = block || jaw ? alpha : 0;
      if (a && (x == 2 || x == 109 || y == 0)) a = alpha / 2;
      b.SetPixel(x, y, (a << 24) | 0x00D0D8E0u);
    }
  b.DrawMode = dmBlend;
  b.CombineMode = cmMerge;
  b.Changed();
}

void Turned(benchmark::State &state) {
  const bool draft = state.range(0) != 0, translucent = state.range(1) != 0,
             overPicture = state.range(2) != 0;
  TImage32 image;
  image.SetSize(400, 400);
  auto *layer = new TRotLayer(&image.Layers);
  Jaw(*layer->Bitmap(), translucent ? 215 : 255);
  if (draft) layer->Bitmap()->SetResamplerClassName("TDraftResampler");
  layer->SetPosition({150, 100});
  layer->SetPivot({56, 88});
  layer->SetAngle(-30.5f);
  image.Repaint();
  const TRect band = layer->PaintBounds();
  TBitmap32 dest, back;
  dest.SetSize(400, 400);
  back.SetSize(400, 400);
  back.Clear(overPicture ? 0xD7A0A8B0u : 0);
  int64_t pixels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dest.Assign(back);
    state.ResumeTiming();
    layer->Paint(dest, band);
    pixels += layer->PaintSpans(band).Area();
  }
  state.counters["band_px"] = double(layer->PaintSpans(band).Area());
  state.counters["per_px"] =
      benchmark::Counter(double(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Args: draft resampler, translucent jaw, over a composed (translucent) picture.
BENCHMARK(Turned)->Name("BM_TurnedJaw")
    ->Args({1, 1, 0})->Args({1, 1, 1})->Args({1, 0, 0})->Args({0, 1, 0})->Args({0, 0, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
