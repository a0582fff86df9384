// Fading the composed picture for the window, beside a plain copy of the same buffer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "framework/gfx/BmpRegionUtils.h"

namespace {
// Multiplying by an odd constant and keeping the low 32 bits gives each index its own value, so
// alpha and colours vary across the buffer instead of being uniform.
void Fill(TBitmap32 &b, int w, int h) {
  b.SetSize(w, h);
  TColor32 *p = b.Bits();
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) p[i] = TColor32(i * 2654435761u);
}

void BM_ApplyOpacityIntoPresentBuffer(benchmark::State &state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TBitmap32 src, dst;
  Fill(src, w, h);
  dst.SetSize(w, h);
  for (auto _ : state) {
    ApplyOpacity(src, dst, 217, src.BoundsRect());
    benchmark::DoNotOptimize(dst.Bits());
    // Makes the compiler treat the pixel writes as observed, so that it cannot drop them as
    // unused.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4);
}

void BM_ApplyOpacityInPlace(benchmark::State &state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TBitmap32 b;
  Fill(b, w, h);
  for (auto _ : state) {
    // Each pass takes the previous pass's result as its input, so a lower opacity would compound
    // from one iteration to the next.
    ApplyOpacity(b, 255);
    benchmark::DoNotOptimize(b.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4);
}

// The baseline for the fades: same pixel count, and bytes counted once per pixel as in the others,
// so the throughputs compare directly. 800 x 800 is 2,560,000 bytes a pass.
void BM_MemcpySameBuffer(benchmark::State &state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TBitmap32 src, dst;
  Fill(src, w, h);
  dst.SetSize(w, h);
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), size_t(w) * size_t(h) * 4);
    benchmark::DoNotOptimize(dst.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4);
}
}  // namespace

// A tool-sized region (800 x 800) and a whole 4K desktop.
BENCHMARK(BM_ApplyOpacityIntoPresentBuffer)->Args({800, 800})->Args({3840, 2160});
BENCHMARK(BM_MemcpySameBuffer)->Args({800, 800})->Args({3840, 2160});
BENCHMARK(BM_ApplyOpacityInPlace)->Args({800, 800})->Args({3840, 2160});
BENCHMARK_MAIN();
