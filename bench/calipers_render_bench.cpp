// Full renders of the default calipers with both colour bars at a wide opening (1500 px; layers
// placed, composed, faded and handed to a recording presenter) on a 3840x2160 desktop beside a
// 1920x1080 one, in two motions:
// - turning by one degree per frame between 0 and 10 degrees (the whole tool turns: the beam,
//   both jaws and their bars; within this range it stays whole on both desktops);
// - opening by one pixel per frame at angle 0 (the beam's picture is drawn again, the sliding jaw
//   and its bar move along it).
// The render's cost should follow the tool's area, not the desktop's, so the two desktops should
// take about as long.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/ToolBench.h"
#include "calipers/MainForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "platform/gui/LayeredWindow.h"

namespace {

enum TMotion { mTurn, mOpen };
constexpr float kOpening = 1500;

void RenderOn(benchmark::State &state, int width, int height, TMotion motion) {
  Bench::TProgramFolder folder("calipers");
  if (!folder.error.isEmpty()) return state.SkipWithError(folder.error.toStdString().c_str());
  Bench::TFakeDesktop desktop(width, height);
  TRecordingPresenterGuard presenters;

  auto form = std::make_unique<TfrmMain>();
  form->SetProgramFolder(folder.Path());
  form->FormCreate();
  if (!form->BaseColorLayer || !form->SlideColorLayer) {
    state.SkipWithError("the default calipers have no colour bars");
    Bench::DestroyForm(form);  // also takes the form's idle handler away
    return;
  }
  form->Measurement = kOpening;
  form->NeedsRender = true;
  form->Render();
  TRecordingPresenter *presenter = presenters.Last();
  int64_t step = 0;
  for (auto _ : state) {
    // A change, so that the layers really move.
    if (motion == mTurn)
      form->Angle = float(++step % 11);
    else
      form->Measurement = kOpening + float(++step % 2);
    form->NeedsRender = true;
    form->Render();
    if (presenter) presenter->shown.clear();  // keep the recorder from growing
  }
  state.counters["desktop_px"] = double(width) * height;
  Bench::DestroyForm(form);
}

void BM_Turn_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, mTurn); }
void BM_Turn_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, mTurn); }
void BM_Open_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080, mOpen); }
void BM_Open_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160, mOpen); }

}  // namespace

BENCHMARK(BM_Turn_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Turn_3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_3840x2160)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return Bench::RunBenchmarks(argc, argv);
}
