// The pictures the default calipers hand to their window, pinned: a scripted sequence of frames
// (the turned beam with its colour bars under filtered and plain resampling, the readout on the
// slide's panel, a drag of the sliding jaw opening them at 30 degrees and turning them, snapping
// to 45 degrees, a control's hover and press looks, the inactive fade, half transparency, other
// bar colours, no bars, a drag of the whole tool over the desktop's left edge, the widest
// opening) must give exactly the pictures of the reference file, which was recorded from the
// program before its drawing and presenting were made faster. (The reference's format and how to
// record a new one: support/FrameReference.h.)
#include "beam/frames_fixture.h"
#include "calipers/MainForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"

namespace {

class CalipersFrames : public TBeamFramesTest<TfrmMain> {};

TEST_F(CalipersFrames, TheDefaultToolPresentsTheRecordedPictures) {
  StartTool("calipers", "Caliper.ini");
  Idle();
  Take("start");

  // Turned and opened: filtered resampling between pixel centres, the bars turning with their
  // jaws, the readout upright on its panel.
  Set(30, 180);
  Take("turned-30");
  Set(47.3f, 257.5f);
  Take("turned-47.3");
  Set(-121.7f, 333);
  Take("turned-minus-121.7");

  // A drag of the sliding jaw at 30 degrees: along the beam (it opens), then across (it turns,
  // snapping to 45 degrees near it), and its release.
  Set(30, 200);
  Take("reset");
  const std::optional<double> r = SlideDistance();
  ASSERT_TRUE(r);
  Press(Around(*r, 30));
  Idle();
  for (double d : {1.0, 2.0, 17.0, 40.0}) {
    Move(Around(*r + d, 30));
    Idle();
    Take(QString("open-%1").arg(d));
  }
  for (double deg : {33.5, 41.0, 44.0, 57.7}) {
    Move(Around(*r + 40, deg));
    Idle();
    Take(QString("turn-%1").arg(deg));
  }
  Release(Around(*r + 40, 57.7));
  Idle();
  Take("released");

  // The pointer over a control on the fixed jaw shows its hover look, a press its pressed look;
  // then the picture dimmed behind another window and half transparent in front.
  LooksAndFades(form->ButtonLayers[kcClose].Normal, QPoint(1500, 900));

  // Other colours on both bars; then no bars.
  form->NextBaseColor();
  form->NextSlideColor();
  Redraw();
  Take("other-colours");
  form->mnuColorBars->Click();
  Redraw();
  Take("no-bars");
  form->mnuColorBars->Click();
  Redraw();
  Take("bars-again");

  // The whole tool dragged by its fixed jaw, partly over the desktop's left edge.
  Set(0, 150);
  Skip();
  const TRect base = form->BaseLayer->GetTransformedBounds();
  QPoint onBase;
  for (int y = base.Top; y < base.Bottom && onBase.isNull(); ++y)
    for (int x = base.Left; x < base.Right && onBase.isNull(); ++x) {
      bool covered = !TfrmMain::Hit(form->BaseLayer, x, y);
      for (const auto &b : form->ButtonLayers) covered = covered || TfrmMain::Hit(b.Normal, x, y);
      if (!covered) onBase = QPoint(x, y);
    }
  ASSERT_FALSE(onBase.isNull());
  DragOverTheLeftEdge(onBase);

  // The widest opening, turned: the beam crosses the desktop.
  form->OriginX = 300;
  form->OriginY = 200;
  Set(21.1f, float(form->MaxLength));
  Take("widest");

  // Plain resampling at an odd angle.
  form->OriginX = 900;
  form->OriginY = 500;
  form->mnuLow->Click();
  Set(201.9f, 240);
  Take("low-quality");

  Check("tests/calipers/frame_reference.txt");
}

}  // namespace
