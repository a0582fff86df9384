// Full renders of the compass (layers placed, composed, faded and handed to a recording
// presenter, which copies the whole of every picture it is given: its own cost follows the
// tool's bounds), turning by one degree per frame, on a 3840x2160 desktop beside a 1920x1080 one:
// - the default compass (its circle of 100 px): the cost should follow the tool's area, so the
//   two desktops should take about as long;
// - the outscribed triangle at the largest opening (the drawn radius twice the opening, the
//   opening the desktop's diagonal and 200 px): at this opening the window lies wholly inside
//   the figure, whose outline then needs no picture;
// - an outscribed triangle whose sides cross the window (opening a third of the desktop's
//   height, the needle at the centre): the figure's cost follows its old and new outline;
// - the circle of that opening, which looks the same at every angle and is not drawn again.
// figure_px is the size of the figure's picture (a part of the window that holds the figure's
// square, kept while the figure moves and grows a little).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/ToolBench.h"
#include "compass/MainForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "platform/gui/LayeredWindow.h"

namespace {

enum TFigureCase { fcDefault, fcLargest, fcAcross, fcCircleAcross };

void RenderOn(benchmark::State &state, int width, int height, TFigureCase figure) {
  Bench::TProgramFolder folder("compass");
  if (!folder.error.isEmpty()) return state.SkipWithError(folder.error.toStdString().c_str());
  Bench::TFakeDesktop desktop(width, height);
  TRecordingPresenterGuard presenters;

  auto form = std::make_unique<TfrmMain>();
  form->SetProgramFolder(folder.Path());
  form->FormCreate();
  if (figure != fcDefault && figure != fcCircleAcross) {
    form->Options->Shape = 3;
    form->Options->Scribe = 0;
  }
  if (figure == fcLargest) form->Measurement = float(form->MaxLength);
  if (figure == fcAcross || figure == fcCircleAcross) {
    form->Measurement = float(height / 3);
    form->OriginX = width / 2;
    form->OriginY = height / 2;
  }
  TRecordingPresenter *presenter = presenters.Last();
  for (auto _ : state) {
    form->Angle = form->Angle + 1.0f;  // a change, so that the legs and the figure really turn
    form->NeedsRender = true;
    form->Render();
    if (presenter) presenter->shown.clear();  // keep the recorder from growing
  }
  state.counters["desktop_px"] = double(width) * height;
  state.counters["figure_px"] =
      double(form->ShapeLayer->Bitmap()->Width()) * form->ShapeLayer->Bitmap()->Height();
  Bench::DestroyForm(form);
}

void BM_Default_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, fcDefault); }
void BM_Default_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, fcDefault); }
void BM_LargestTriangle_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, fcLargest); }
void BM_LargestTriangle_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, fcLargest); }
void BM_TriangleAcross_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, fcAcross); }
void BM_TriangleAcross_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, fcAcross); }
void BM_CircleAcross_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, fcCircleAcross); }
void BM_CircleAcross_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, fcCircleAcross); }

}  // namespace

BENCHMARK(BM_Default_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Default_3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestTriangle_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestTriangle_3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleAcross_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleAcross_3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleAcross_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleAcross_3840x2160)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return Bench::RunBenchmarks(argc, argv);
}
