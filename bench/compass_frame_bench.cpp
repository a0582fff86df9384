// The whole frame of the compass, window system included: the real Qt presenter on the offscreen
// platform (painting into the window, the input-shape computation), on a 1920x1080 and a
// 3840x2160 desktop in one run.
//
// - BM_DefaultFrame: the default compass (opening 100, its circle) turned by one degree per frame
//   with no button held (as a key or an automation client turns it).
// - BM_DragTurnFrame, BM_DragOpenFrame/<angle>: a paced drag of the pencil leg through Qt (the
//   button held): on an arc (the compass turns a quarter of a degree a frame from 10 degrees on)
//   or along the leg (it opens and closes by a pixel a frame) at the angle given.
// - BM_FigureAcrossFrame: the figure across the desktop, the worst case of the figure: the needle
//   at the desktop's centre, the opening a third of its height, the triangle drawn around the
//   circle (its corners twice the opening away, beyond the window's edges), turned by one degree
//   per frame. Its cost should follow the pixels of the figure's old and new outline, not its
//   bounding box.
// - BM_LargestFrame: the largest opening (the desktop's diagonal and 200 px) with the outscribed
//   triangle, whose picture lies wholly outside the window there: what is left is the long turned
//   beam (the base with its bar tiled along the opening) and what rides on it. Its cost should
//   follow the pixels the beam covers, not its bounding box on the window.
// - BM_MemoryAfterFigure: a fresh process per run that shows the default compass (its resident
//   memory then is rss_start_MB), draws the figure across the desktop for a few frames
//   (rss_across_MB) and closes it back to the opening of 100 px (rss_after_MB); growth_MB is the
//   difference to the start, what the large figure left behind.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <memory>

#include "bench/BeamBench.h"
#include "compass/MainForm.h"
#include "framework/model/CaliperOptions.h"

namespace {

using TTool = Bench::TBeamTool<TfrmMain>;

enum TFigureCase { fcDefault, fcAcross, fcLargest };

QByteArray OptionsFor(TFigureCase figure, int angle) {
  QByteArray options = Bench::kQuietOptions + "Angle=" + QByteArray::number(angle) + "\n";
  if (figure != fcDefault) options += "Shape=3\nScribe=0\n";
  return options;
}

// A compass with the figure asked for, shown.
std::unique_ptr<TTool> MakeTool(int width, int height, TFigureCase figure, int angle = 0) {
  auto tool = std::make_unique<TTool>("compass", "Compass.ini", OptionsFor(figure, angle), width, height);
  if (!tool->Error().isEmpty()) return tool;
  tool->Create();
  if (figure == fcLargest) tool->form->Measurement = float(tool->form->MaxLength);
  if (figure == fcAcross) {
    tool->form->Measurement = float(height / 3);
    tool->form->OriginX = width / 2 - int(tool->form->PivotX());
    tool->form->OriginY = height / 2 - int(tool->form->PivotY());
  }
  tool->Show();
  return tool;
}

void Turning(benchmark::State &state, TFigureCase figure) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), figure);
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  for (auto _ : state) Bench::TurnFrameOf(*tool);
  state.counters["opening"] = tool->form->Measurement;
}

void DefaultFrame(benchmark::State &state) { Turning(state, fcDefault); }
void FigureAcrossFrame(benchmark::State &state) { Turning(state, fcAcross); }
void LargestFrame(benchmark::State &state) { Turning(state, fcLargest); }

void DragTurnFrame(benchmark::State &state) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), fcDefault, 10);
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  Bench::SlideDrag(state, *tool, Bench::TDrag::Turn);
}

void DragOpenFrame(benchmark::State &state) {
  auto tool = MakeTool(int(state.range(0)), int(state.range(1)), fcDefault, int(state.range(2)));
  if (!tool->Error().isEmpty()) return state.SkipWithError(tool->Error().toStdString().c_str());
  Bench::SlideDrag(state, *tool, Bench::TDrag::Open);
}

// In a fresh process (see main): the memory after the start, and after the figure across the
// desktop was drawn and closed back to an opening of 100.
int MemoryChild(int width, int height) {
  auto tool = MakeTool(width, height, fcDefault);
  if (!tool->Error().isEmpty()) return 1;
  const double start = Bench::StatusMB("VmRSS:");
  tool->form->Options->Shape = 3;
  tool->form->Options->Scribe = 0;
  const int x = tool->form->OriginX, y = tool->form->OriginY;
  tool->form->Measurement = float(height / 3);
  tool->form->OriginX = width / 2 - int(tool->form->PivotX());
  tool->form->OriginY = height / 2 - int(tool->form->PivotY());
  for (int i = 0; i < 10; ++i) Bench::TurnFrameOf(*tool);
  const double across = Bench::StatusMB("VmRSS:");
  tool->form->Measurement = 100;
  tool->form->OriginX = x;
  tool->form->OriginY = y;
  for (int i = 0; i < 10; ++i) Bench::TurnFrameOf(*tool);
  std::printf("%.1f %.1f %.1f\n", start, across, Bench::StatusMB("VmRSS:"));
  return 0;
}

void MemoryAfterFigure(benchmark::State &state) {
  const QString size = QString("%1x%2").arg(state.range(0)).arg(state.range(1));
  double start = 0, across = 0, after = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--memory=" + size});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
      return state.SkipWithError("the memory process failed");
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 3) return state.SkipWithError("the memory process printed no figures");
    start = f[0].toDouble();
    across = f[1].toDouble();
    after = f[2].toDouble();
  }
  state.counters["rss_start_MB"] = start;
  state.counters["rss_across_MB"] = across;
  state.counters["rss_after_MB"] = after;
  state.counters["growth_MB"] = after - start;
}

}  // namespace

BENCHMARK(DefaultFrame)->Name("BM_DefaultFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DragTurnFrame)->Name("BM_DragTurnFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DragOpenFrame)->Name("BM_DragOpenFrame")->Args({1920, 1080, 0})->Args({3840, 2160, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FigureAcrossFrame)->Name("BM_FigureAcrossFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LargestFrame)->Name("BM_LargestFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryAfterFigure)->Name("BM_MemoryAfterFigure")->Args({1920, 1080})->Args({3840, 2160})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    int w = 0, h = 0;
    if (std::sscanf(argv[i], "--memory=%dx%d", &w, &h) == 2) return MemoryChild(w, h);
  }
  return Bench::RunBenchmarks(argc, argv);
}
