// The layered window's shape work per frame on a real X server, with and without a compositing
// manager. The benchmark starts an X server of its own (Xvfb, 3840 x 2160) and, for the rows that
// want one, xcompmgr; the window covers a desktop of the given size and shows the default
// protractor's skin picture (premultiplied, as a tool's faded picture is), moved one pixel right
// and down each frame, so that every row of it and its shape change.
//
// - BM_ShapeOfFrame: the shape alone: the picture's rows scanned, its region built, the bounding
//   and input shapes sent, the server's answer waited for.
// - BM_PresentFrame: the whole frame as the presenter shows it: the shape, then the picture put
//   (in its own colours, opaque, when no compositing manager runs), the server's answer waited for
//   and the events it sent handled.
//
// Arguments: desktop width and height, compositing manager (0 none, 1 xcompmgr). Counters: rects
// (the shape's rectangles), server_us and compositor_us (CPU time per frame of the X server and of
// the compositing manager, whose drawing the X server does as well).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <memory>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/X11Compositor.h"
#include "platform/gui/X11Shape.h"
#include "platform/os/Monitors.h"

namespace {

QProcess *xServer = nullptr;
QProcess *compositor = nullptr;
std::unique_ptr<TCompositorWatch> watch;  // sees the changes when the windows' presenters do

// CPU time so far of a process (every thread), in nanoseconds.
double CpuNs(const QProcess *p) {
  if (!p || p->state() != QProcess::Running) return 0;
  double ns = 0;
  const QString task = QString("/proc/%1/task").arg(p->processId());
  for (const QString &t : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(task + "/" + t + "/schedstat");
    if (f.open(QIODevice::ReadOnly)) ns += f.readAll().split(' ').value(0).toDouble();
  }
  return ns;
}

// Waits (with a bound) until `done`, serving the event loop meanwhile.
bool Await(const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

// The compositing manager running or not, as the argument asks; false when it cannot be had.
bool UseCompositor(bool on) {
  if (on && !compositor) {
    if (QStandardPaths::findExecutable("xcompmgr").isEmpty()) return false;
    compositor = new QProcess;
    compositor->start("xcompmgr", {});
    if (!compositor->waitForStarted()) return false;
  } else if (!on && compositor) {
    compositor->terminate();
    compositor->waitForFinished();
    delete compositor;
    compositor = nullptr;
  }
  return Await([on] { return watch->Running() == on; });
}

void SyncWithServer() {
  xcb_connection_t *c = X11Shape::Connection();
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A window covering a desktop of the given size with the real presenter, and the picture.
struct TScene {
  TFakeMonitorsGuard monitors;
  TForm form;
  std::unique_ptr<TLayeredWindow> layered;
  QImage picture;
  int step = 0;

  TScene(int width, int height) {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, width, height, true)});
    layered = std::make_unique<TLayeredWindow>(form);
    layered->MakeLayered();
    layered->CoverDesktop();
    form.Show();
    picture = QImage(QCoreApplication::applicationDirPath() + "/../protractor/default/default.png")
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Await([this] { return form.Widget()->windowHandle() && form.Widget()->windowHandle()->isVisible(); });
  }
  // The picture's place in the next frame: one pixel right and down, back and forth.
  QRect Next() {
    const int k = step++ % 400;
    const int d = k < 200 ? k : 400 - k;
    return QRect(QPoint(200 + d, 150 + d), picture.size());
  }
  TLayeredFrame Frame(const QRect &at) const {
    TLayeredFrame f;
    f.Bits = reinterpret_cast<const uint32_t *>(picture.constBits());
    f.Width = picture.width();
    f.Height = picture.height();
    f.Bounds = at;
    f.Origin = at.topLeft();
    return f;
  }
};

// Runs `frame` once per iteration in the scene asked for, with the counters.
template <typename Frame>
void Run(benchmark::State &state, Frame frame) {
  if (!xServer) return state.SkipWithError("no X server (Xvfb) to run on");
  if (!UseCompositor(state.range(2) != 0)) return state.SkipWithError("xcompmgr did not start");
  TScene scene(int(state.range(0)), int(state.range(1)));
  if (scene.picture.isNull()) return state.SkipWithError("no protractor skin: build the data first");
  const double server0 = CpuNs(xServer), compositor0 = CpuNs(compositor);
  for (auto _ : state) {
    frame(scene);
    SyncWithServer();
    // What the frame made the server send (its exposures) is handled as the event loop would.
    QCoreApplication::processEvents();
  }
  const double frames = double(state.iterations());
  state.counters["rects"] = double(X11Shape::InputShape(scene.form.Widget()).size());
  state.counters["server_us"] = (CpuNs(xServer) - server0) / frames / 1e3;
  state.counters["compositor_us"] = (CpuNs(compositor) - compositor0) / frames / 1e3;
}

void BM_ShapeOfFrame(benchmark::State &state) {
  TShapeRows rows;
  std::unique_ptr<TOwnExposures> own;  // the window's repaints are not the shape's work
  Run(state, [&](TScene &scene) {
    if (!own) own = std::make_unique<TOwnExposures>(scene.form.Widget());
    const QRect at = scene.Next();
    const TLayeredFrame f = scene.Frame(at);
    rows.Update(f.Bits, f.RowPixels(), f.Origin, at, at);
    X11Shape::SetShape(scene.form.Widget(), rows.Rects(), own.get());
  });
}

void BM_PresentFrame(benchmark::State &state) {
  Run(state, [](TScene &scene) {
    scene.layered->UpdateLayered(scene.Frame(scene.Next()));
  });
}

}  // namespace

BENCHMARK(BM_ShapeOfFrame)->ArgsProduct({{1920}, {1080}, {0, 1}})->Args({3840, 2160, 0})->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFrame)->ArgsProduct({{1920}, {1080}, {0, 1}})->Args({3840, 2160, 0})->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  // An X server of our own, on the first free display.
  if (!QStandardPaths::findExecutable("Xvfb").isEmpty()) {
    xServer = new QProcess;
    xServer->start("Xvfb", {"-displayfd", "1", "-screen", "0", "3840x2160x24", "-nolisten", "tcp", "-noreset"});
    QByteArray display;
    QElapsedTimer clock;
    clock.start();
    while (display.isEmpty() && clock.elapsed() < 10000 && xServer->waitForReadyRead(1000))
      display = xServer->readAllStandardOutput().trimmed();
    if (display.isEmpty()) {
      delete xServer;
      xServer = nullptr;
    } else {
      qputenv("DISPLAY", ":" + display);
    }
  }
  qputenv("QT_QPA_PLATFORM", xServer ? "xcb" : "offscreen");
  TApplicationHost::PrepareEnvironment();
  QApplication app(argc, argv);
  if (xServer) watch = std::make_unique<TCompositorWatch>(0, nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UseCompositor(false);
  watch.reset();
  if (xServer) {
    xServer->terminate();
    xServer->waitForFinished();
  }
  return 0;
}
