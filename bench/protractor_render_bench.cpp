// One full render of the default protractor (layers placed, composed, faded and handed to a
// recording presenter) on a 3840x2160 desktop beside a 1920x1080 one. The render's cost should
// follow the tool's area, so the two should take about as long.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bench/ShippedFolder.h"
#include "framework/ToolMainBase.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "protractor/MainForm.h"

namespace {

void RenderOn(benchmark::State &state, int width, int height) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  if (!Bench::CopyShippedFolder("protractor", dir.path())) {
    state.SkipWithError("build/protractor/ is missing: build the data first");
    return;
  }
  QDir().mkpath(folder + "skins");
  TFakeMonitorsGuard monitors;
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, width, height, true)});
  TRecordingPresenterGuard presenters;
  TFakeInputGuard input;

  auto form = std::make_unique<TfrmMain>();
  form->SetProgramFolder(folder);
  form->FormCreate();
  TRecordingPresenter *presenter = presenters.Last();
  for (auto _ : state) {
    form->AngleB = form->AngleB + 1.0f;  // a change, so that the arms really move
    form->NeedsRender = true;
    form->Render();
    if (presenter) presenter->shown.clear();  // keep the recorder from growing
  }
  state.counters["desktop_px"] = double(width) * height;
  form.reset();
  Application->OnIdle = nullptr;
}

void BM_Render_1920x1080(benchmark::State &state) { RenderOn(state, 1920, 1080); }
void BM_Render_3840x2160(benchmark::State &state) { RenderOn(state, 3840, 2160); }

}  // namespace

BENCHMARK(BM_Render_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render_3840x2160)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
