// The whole frame of the default calipers (with their colour bars), window system included: the
// real Qt presenter on the offscreen platform (painting into the window, the input-shape
// computation), on a 1920x1080 and a 3840x2160 desktop in one run.
//
// - BM_TurnFrame/<angle>: turned by one degree per frame from the angle given, with no button
//   held (as a key or an automation client turns them).
// - BM_DragTurnFrame: a paced drag of the sliding jaw through Qt (the button held) on an arc: the
//   calipers turn a quarter of a degree a frame from 10 degrees on.
// - BM_DragOpenFrame/<angle>: a paced drag of the sliding jaw along the beam at the angle given:
//   the calipers open and close by a pixel a frame. Upright (0) the sticky angle holds the beam
//   still; turned (30) every pointer position gives the beam a slightly different angle.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/BeamBench.h"
#include "calipers/MainForm.h"

namespace {

using TTool = Bench::TBeamTool<TfrmMain>;

std::unique_ptr<TTool> MakeTool(int width, int height, int angle) {
  auto tool = std::make_unique<TTool>(
      "calipers", "Caliper.ini", Bench::kQuietOptions + "Angle=" + QByteArray::number(angle) + "\n",
      width, height);
  if (!tool->Error().isEmpty()) return tool;
  tool->Create();
  tool->Show();
  return tool;
}

void TurnFrame(benchmark::State &state) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  for (auto _ : state) Bench::TurnFrameOf(*tool);
}

void DragTurnFrame(benchmark::State &state) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), 10);
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  Bench::SlideDrag(state, *tool, Bench::TDrag::Turn);
}

void DragOpenFrame(benchmark::State &state) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  Bench::SlideDrag(state, *tool, Bench::TDrag::Open);
}

}  // namespace

BENCHMARK(TurnFrame)->Name("BM_TurnFrame")->Args({1920, 1080, 0})->Args({3840, 2160, 0})
    ->Args({1920, 1080, 30})->Args({3840, 2160, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(DragTurnFrame)->Name("BM_DragTurnFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DragOpenFrame)->Name("BM_DragOpenFrame")->Args({1920, 1080, 0})->Args({3840, 2160, 0})
    ->Args({1920, 1080, 30})->Args({3840, 2160, 30})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return Bench::RunBenchmarks(argc, argv);
}
