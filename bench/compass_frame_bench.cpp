// The whole frame of the compass, window system included: the real Qt presenter on the offscreen
// platform (painting into the window, the input-shape computation), turning by one degree per
// frame with no button held (as a key or an automation client turns it), on a 1920x1080 and a
// 3840x2160 desktop in one run.
//
// - BM_DefaultFrame: the default compass (opening 100, its circle).
// - BM_LargestFrame: the largest opening (the desktop's diagonal and 200 px) with the outscribed
//   triangle, whose picture lies wholly outside the window there: what is left is the long turned
//   beam (the base with its bar tiled along the opening) and what rides on it. Its cost should
//   follow the pixels the beam covers, not its bounding box on the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/ToolBench.h"
#include "compass/MainForm.h"
#include "framework/model/CaliperOptions.h"

namespace {

// A compass in a temporary program folder on a fake desktop of one monitor, with the Qt
// presenter, shown.
struct TTool : Bench::TShownTool<TfrmMain> {
  TTool(int width, int height, bool largest)
      : TShownTool("compass", "Compass.ini",
                   Bench::kQuietOptions + (largest ? "Shape=3\nScribe=0\n" : ""), width, height) {
    if (!Error().isEmpty()) return;
    Create();
    if (largest) form->Measurement = float(form->MaxLength);
    Show();
  }
};

// One frame, out of line so that an instruction counter can be limited to it
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CompassFrameOf*').
[[gnu::noinline]] void CompassFrameOf(TTool &tool) {
  tool.form->Angle = tool.form->Angle + 1.0f;
  tool.form->NeedsRender = true;
  tool.Idle();
}

void Turning(benchmark::State &state, bool largest) {
  TTool tool(int(state.range(0)), int(state.range(1)), largest);
  if (!tool.Error().isEmpty()) return state.SkipWithError(tool.Error().toStdString().c_str());
  for (auto _ : state) CompassFrameOf(tool);
  state.counters["opening"] = tool.form->Measurement;
}

void DefaultFrame(benchmark::State &state) { Turning(state, false); }
void LargestFrame(benchmark::State &state) { Turning(state, true); }

}  // namespace

BENCHMARK(DefaultFrame)->Name("BM_DefaultFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LargestFrame)->Name("BM_LargestFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return Bench::RunBenchmarks(argc, argv);
}
