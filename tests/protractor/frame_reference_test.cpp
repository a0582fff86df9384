// The pictures the default protractor hands to its window, pinned: a scripted sequence of frames
// (turned arms with filtered and plain resampling, crossing arms, a snapping drag of arm B, a
// control's hover and press looks, the inactive fade, half transparency, a drag of the whole tool
// over the desktop's left edge, thick colour bars) must give exactly the pictures of the reference
// file, which was recorded from the program before its drawing and presenting were made faster.
// (The reference's format and how to record a new one: support/FrameReference.h.)
#include <cmath>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "protractor/MainForm.h"
#include "support/FrameReference.h"

namespace {

class FrameReference : public TFrameReferenceTest<TfrmMain> {
 protected:
  // A point `d` px from the vertex along `deg` (clockwise on the screen), 3 px to the arm's side.
  QPoint ArmPoint(double deg, double d) const {
    const double r = deg * M_PI / 180;
    const double vx = form->OriginX + form->PivotX(), vy = form->OriginY + form->PivotY();
    return QPoint(int(std::lround(vx + d * std::cos(r) - 3 * std::sin(r))),
                  int(std::lround(vy + d * std::sin(r) + 3 * std::cos(r))));
  }
};

TEST_F(FrameReference, TheDefaultToolPresentsTheRecordedPictures) {
  StartTool("protractor", "Protractor.ini");
  Idle();
  Take("start");

  // Arm B turned and longer: filtered resampling between pixel centres.
  form->AngleB = 47.3f;
  form->MeasurementB = 257.5f;
  form->NeedsRender = true;
  Idle();
  Take("armB-47.3");

  // The arms cross: their semi-transparent edges merge over each other.
  form->AngleA = 120.7f;
  form->AngleB = 118.2f;
  form->NeedsRender = true;
  Idle();
  Take("crossing");

  // A drag of arm B, snapping to 15-degree steps near them, and its release.
  form->AngleA = 0;
  form->AngleB = 10;
  form->MeasurementB = 200;
  form->NeedsRender = true;
  Idle();
  Take("reset");
  Press(ArmPoint(10, 300));
  Idle();
  for (double deg : {17.0, 29.5, 44.0, 63.2}) {
    Move(ArmPoint(deg, 300));
    Idle();
    Take(QString("drag-%1").arg(deg));
  }
  Release(ArmPoint(63.2, 300));
  Idle();
  Take("released");

  // The pointer over a control on the base shows its hover look, a press its pressed look; then
  // the picture dimmed behind another window and half transparent in front.
  LooksAndFades(form->ButtonLayers[pcClose].Normal, QPoint(900, 900));

  // The whole tool dragged by its base, partly over the desktop's left edge.
  const QPoint onBase(form->OriginX + int(form->PivotX()) - 60, form->OriginY + int(form->PivotY()) + 60);
  DragOverTheLeftEdge(onBase);

  // Plain resampling at an odd angle.
  form->mnuLow->Click();
  form->AngleA = 201.9f;
  form->AngleB = 333.3f;
  form->NeedsRender = true;
  Idle();
  Take("low-quality");

  // Thick colour bars.
  form->mnuHigh->Click();
  form->mnuThinColorBars->Click();
  form->NeedsRender = true;
  Idle();
  Take("thick-bars");

  // No colour bars and no arc: the empty arc layer keeps the window's corner in the tool's bounds.
  form->Options->ThinColorBars = false;
  form->mnuHigh->Click();  // the layers again, without the bars
  form->OriginX = 900;
  form->OriginY = 500;
  form->NeedsRender = true;
  Idle();
  Take("no-bars");

  Check("tests/protractor/frame_reference.txt");
}

}  // namespace
