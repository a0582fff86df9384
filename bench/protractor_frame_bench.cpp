// The whole frame of the default protractor, window system included: the real Qt presenter on the
// offscreen platform (painting into the window, the input-shape computation), on a 1920x1080 and a
// 3840x2160 desktop in one run.
//
// - BM_DragFrame: a paced drag of arm B. Each frame is one pointer move delivered through Qt (the
//   button held, as during a real drag) and the idle redraw it asks for.
// - BM_ScriptedFrame: arm B turned by one degree with no button held (as an automation client or
//   a key does) and the idle redraw.
// - BM_FirstFrame: a fresh process per run that makes the window and shows its first picture; the
//   time is that first frame (form creation to the picture shown), and the counters give the
//   process's memory afterwards (rss_MB, and the private part anon_MB).
//
// The cost of a frame should follow the tool's area, so the two desktop sizes should take about as
// long and the first frame's memory should hardly grow with the desktop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/ToolBench.h"
#include "platform/gui/LayeredWindow.h"
#include "protractor/MainForm.h"

namespace {

// A protractor in a temporary program folder on a fake desktop of one monitor, with the Qt
// presenter; the options keep the start quiet and put the vertex at (376, 168).
struct TTool : Bench::TShownTool<TfrmMain> {
  TTool(int width, int height)
      : TShownTool("protractor", "Protractor.ini", Bench::kQuietOptions, width, height) {}
  // Creates the window and shows its first picture.
  void Start() {
    Create();
    Show();
  }
  QWindow *Window() const { return form->Widget()->windowHandle(); }
};

// A point on arm B at `deg` degrees, 300 pixels from the vertex, 3 pixels to the arm's side.
QPoint ArmPoint(double deg) {
  const double r = deg * 3.14159265358979 / 180;
  return QPoint(int(std::lround(376 + 300 * std::cos(r) - 3 * std::sin(r))),
                int(std::lround(168 + 300 * std::sin(r) + 3 * std::cos(r))));
}

// One frame of each kind, out of line so that an instruction counter can be limited to them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*FrameOf*').
[[gnu::noinline]] void DragFrameOf(TTool &tool, QPoint to) {
  QTest::mouseMove(tool.Window(), to);
  tool.Idle();
}
[[gnu::noinline]] void ScriptedFrameOf(TTool &tool, float angle) {
  tool.form->AngleB = angle;
  tool.form->NeedsRender = true;
  tool.Idle();
}

void DragFrame(benchmark::State &state) {
  TTool tool(int(state.range(0)), int(state.range(1)));
  if (!tool.Error().isEmpty()) return state.SkipWithError(tool.Error().toStdString().c_str());
  tool.Start();
  QTest::mousePress(tool.Window(), Qt::LeftButton, {}, ArmPoint(10));
  tool.Idle();
  if (!tool.form->Dragging) return state.SkipWithError("the press did not take arm B");
  // Back and forth between 10 and 70 degrees, a quarter of a degree a frame.
  int step = 0;
  for (auto _ : state) {
    const int k = step++ % 480;
    DragFrameOf(tool, ArmPoint(10 + 0.25 * (k < 240 ? k : 480 - k)));
  }
  QTest::mouseRelease(tool.Window(), Qt::LeftButton, {}, ArmPoint(10));
  tool.Idle();
}

void ScriptedFrame(benchmark::State &state) {
  TTool tool(int(state.range(0)), int(state.range(1)));
  if (!tool.Error().isEmpty()) return state.SkipWithError(tool.Error().toStdString().c_str());
  tool.Start();
  int step = 0;
  for (auto _ : state) {
    const int k = step++ % 120;
    ScriptedFrameOf(tool, float(10 + (k < 60 ? k : 120 - k)));
  }
}

// In a fresh process (see main): creation, show and the first picture; prints the time and the
// memory afterwards.
int FirstFrameChild(int width, int height) {
  TTool tool(width, height);
  if (!tool.Error().isEmpty()) return 1;
  QElapsedTimer clock;
  clock.start();
  tool.Start();
  const double ms = clock.nsecsElapsed() / 1e6;
  std::printf("%.3f %.1f %.1f\n", ms, Bench::StatusMB("VmRSS:"), Bench::StatusMB("RssAnon:"));
  return 0;
}

void FirstFrame(benchmark::State &state) {
  const QString size = QString("%1x%2").arg(state.range(0)).arg(state.range(1));
  double rss = 0, anon = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--first-frame=" + size});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
      return state.SkipWithError("the first-frame process failed");
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 3) return state.SkipWithError("the first-frame process printed no figures");
    state.SetIterationTime(f[0].toDouble() / 1000);
    rss = f[1].toDouble();
    anon = f[2].toDouble();
  }
  state.counters["rss_MB"] = rss;
  state.counters["anon_MB"] = anon;
}

}  // namespace

BENCHMARK(DragFrame)->Name("BM_DragFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptedFrame)->Name("BM_ScriptedFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstFrame)->Name("BM_FirstFrame")->Args({1920, 1080})->Args({3840, 2160})
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    int w = 0, h = 0;
    if (std::sscanf(argv[i], "--first-frame=%dx%d", &w, &h) == 2) return FirstFrameChild(w, h);
  }
  return Bench::RunBenchmarks(argc, argv);
}
