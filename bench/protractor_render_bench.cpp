// One full render of the default protractor (layers placed, composed, faded and handed to a
// recording presenter) on a 3840x2160 desktop beside a 1920x1080 one. The render's cost should
// follow the tool's area, so the two should take about as long.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/ToolBench.h"
#include "framework/ToolMainBase.h"
#include "platform/gui/LayeredWindow.h"
#include "protractor/MainForm.h"

namespace {

void RenderOn(benchmark::State &state, int width, int height) {
  Bench::TProgramFolder folder("protractor");
  if (!folder.error.isEmpty()) return state.SkipWithError(folder.error.toStdString().c_str());
  Bench::TFakeDesktop desktop(width, height);
  TRecordingPresenterGuard presenters;

  auto form = std::make_unique<TfrmMain>();
  form->SetProgramFolder(folder.Path());
  form->FormCreate();
  TRecordingPresenter *presenter = presenters.Last();
  for (auto _ : state) {
    form->AngleB = form->AngleB + 1.0f;  // a change, so that the arms really move
    form->NeedsRender = true;
    form->Render();
    if (presenter) presenter->shown.clear();  // keep the recorder from growing
  }
  state.counters["desktop_px"] = double(width) * height;
  Bench::DestroyForm(form);
}

void BM_Render_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080); }
void BM_Render_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160); }

}  // namespace

BENCHMARK(BM_Render_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render_3840x2160)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return Bench::RunBenchmarks(argc, argv);
}
