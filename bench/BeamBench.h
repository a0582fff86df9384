#pragma once
// What the frame benchmarks of the two beam tools (the compass and the calipers) share: the tool
// shown with the Qt presenter on a fake desktop, a drag of its slide part through Qt with the
// button held (as a real drag), turning it on an arc or opening it along the beam, and a step
// that turns it by one degree with no button held (as a key or an automation client turns it).
#include <benchmark/benchmark.h>

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <cmath>
#include <optional>

#include "bench/ToolBench.h"
#include "framework/gfx/GR32_RotLayer.h"

namespace Bench {

constexpr double kDegree = 3.14159265358979323846 / 180;

// A beam tool made and shown in its own program folder on a fake desktop of one monitor.
template <class TForm>
struct TBeamTool : TShownTool<TForm> {
  using TShownTool<TForm>::TShownTool;
  using TShownTool<TForm>::form;
  QWindow *Window() const { return form->Widget()->windowHandle(); }

  // A window point on the slide part that no control, panel or readout covers, on the beam's
  // axis as near to the opening as there is one; none when the slide shows nothing there.
  std::optional<QPoint> SlidePoint() const {
    const double a = form->Angle * kDegree;
    const double px = form->OriginX + double(form->PivotX()), py = form->OriginY + double(form->PivotY());
    auto free = [&](QPoint p) {
      if (!TForm::Hit(form->SlideLayer, p.x(), p.y())) return false;
      if (TForm::Hit(form->SlidePanelLayer, p.x(), p.y()) || TForm::Hit(form->TextLayer, p.x(), p.y()))
        return false;
      for (const auto &b : form->ButtonLayers)
        if (TForm::Hit(b.Normal, p.x(), p.y())) return false;
      return true;
    };
    for (int d = 0; d < 80; ++d)
      for (int sign : {1, -1}) {
        const double r = form->Measurement + sign * d;
        const QPoint p(int(std::lround(px + r * std::cos(a))), int(std::lround(py + r * std::sin(a))));
        if (free(p)) return p;
      }
    return std::nullopt;
  }
  // The point at distance `r` from the pivot in the direction `deg`.
  QPoint Around(double r, double deg) const {
    const double px = form->OriginX + double(form->PivotX()), py = form->OriginY + double(form->PivotY());
    return QPoint(int(std::lround(px + r * std::cos(deg * kDegree))),
                  int(std::lround(py + r * std::sin(deg * kDegree))));
  }
};

// One frame of each kind, out of line so that an instruction counter can be limited to them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*FrameOf*').
template <class TTool>
[[gnu::noinline]] void DragFrameOf(TTool &tool, QPoint to) {
  QTest::mouseMove(tool.Window(), to);
  tool.Idle();
}
template <class TTool>
[[gnu::noinline]] void TurnFrameOf(TTool &tool) {
  tool.form->Angle = tool.form->Angle + 1.0f;
  tool.form->NeedsRender = true;
  tool.Idle();
}

// How the pointer moves while the slide is held: on an arc about the pivot (the tool turns by a
// quarter of a degree a frame, its opening kept), or along the beam (the opening grows and
// shrinks by a pixel a frame).
enum class TDrag { Turn, Open };

// A paced drag of the slide part of `tool` (made and shown, at the angle it has): back and forth
// over 40 frames each way.
template <class TTool>
void SlideDrag(benchmark::State &state, TTool &tool, TDrag kind) {
  const std::optional<QPoint> grab = tool.SlidePoint();
  if (!grab) return state.SkipWithError("no free point on the slide");
  const double angle = tool.form->Angle;
  const double r = std::hypot(grab->x() - (tool.form->OriginX + double(tool.form->PivotX())),
                              grab->y() - (tool.form->OriginY + double(tool.form->PivotY())));
  QTest::mousePress(tool.Window(), Qt::LeftButton, {}, *grab);
  tool.Idle();
  if (!tool.form->Dragging) return state.SkipWithError("the press did not take the slide");
  int step = 0;
  for (auto _ : state) {
    const int k = step++ % 80, d = k < 40 ? k : 80 - k;
    DragFrameOf(tool, kind == TDrag::Turn ? tool.Around(r, angle + 0.25 * d)
                                          : tool.Around(r + d, angle));
  }
  QTest::mouseRelease(tool.Window(), Qt::LeftButton, {}, *grab);
  tool.Idle();
  state.counters["opening"] = tool.form->Measurement;
}

}  // namespace Bench
