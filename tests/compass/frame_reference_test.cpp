// The pictures the default compass hands to its window, pinned: a scripted sequence of frames
// (the turned beam with filtered and plain resampling, the readout on its panel in each measure
// type, inscribed and outscribed polygons, a drag of the pencil leg snapping to 45 degrees, a
// control's hover and press looks, the inactive fade, half transparency, a drag of the whole tool
// over the desktop's left edge, figures crossing the window's edges, the widest opening, another
// base colour) must give exactly the pictures of the reference file, which was recorded from the
// program before its drawing and presenting were made faster. (The reference's format and how to
// record a new one: support/FrameReference.h.)
#include "beam/frames_fixture.h"
#include "compass/MainForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"

namespace {

class CompassFrames : public TBeamFramesTest<TfrmMain> {
 protected:
  void Figure(int shape, int scribe) {
    form->Options->Shape = shape;
    form->Options->Scribe = scribe;
    Redraw();
  }
};

TEST_F(CompassFrames, TheDefaultToolPresentsTheRecordedPictures) {
  StartTool("compass", "Compass.ini");
  Idle();
  Take("start");

  // The beam turned and opened: filtered resampling between pixel centres; the readout on its
  // panel in the three measure types.
  Set(37.3f, 257.5f);
  Take("turned-37.3");
  form->mnuCircumference->Click();
  Idle();
  Take("circumference");
  form->mnuArea->Click();
  Idle();
  Take("area");
  form->mnuRadius->Click();
  Idle();
  Take("radius");

  // Polygons inscribed in the circle and drawn around it, at the turned angle.
  Figure(5, 1);
  Take("inscribed-5");
  Figure(3, 0);
  Take("outscribed-3");
  Figure(39, 1);
  Take("inscribed-39");
  Figure(6, 0);
  Take("outscribed-6");

  // A drag of the pencil leg, snapping to 45 degrees near it, and its release.
  Set(20, 200);
  Take("reset");
  const std::optional<double> r = SlideDistance();
  ASSERT_TRUE(r);
  Press(Around(*r, 20));
  Idle();
  for (double deg : {27.0, 41.5, 44.0, 63.2}) {
    Move(Around(*r, deg));
    Idle();
    Take(QString("drag-%1").arg(deg));
  }
  Move(Around(*r + 37, 63.2));
  Idle();
  Take("drag-open");
  Release(Around(*r + 37, 63.2));
  Idle();
  Take("released");

  // The pointer over a control on the base panel shows its hover look, a press its pressed look;
  // then the picture dimmed behind another window and half transparent in front.
  LooksAndFades(form->ButtonLayers[ccClose].Normal, QPoint(1500, 900));

  // The whole tool dragged by its needle leg, partly over the desktop's left edge.
  const QPoint onNeedle{int(PivotX()), int(PivotY())};
  DragOverTheLeftEdge(onNeedle);

  // Figures across the window: the needle at the desktop's centre, the opening a third of its
  // height, the corners of the triangle drawn around the circle beyond the top and bottom edges;
  // then the circle of the same opening, and a large circle over the top-left corner.
  form->OriginX = 960 - int(form->PivotX());
  form->OriginY = 540 - int(form->PivotY());
  Figure(3, 0);
  Set(12.5f, 360);
  Take("across-3");
  Set(13.5f, 360);
  Take("across-3-turned");
  Figure(0, 0);
  Take("across-circle");
  form->OriginX = 150 - int(form->PivotX());
  form->OriginY = 120 - int(form->PivotY());
  Set(200, 700);
  Take("corner-circle");
  Figure(4, 1);
  Take("corner-inscribed-4");

  // The widest opening with the triangle drawn around the circle: the figure lies wholly beyond
  // the window, the beam crosses the desktop.
  Figure(3, 0);
  Set(33.3f, float(form->MaxLength));
  Take("widest");

  // Plain resampling and an aliased outline at an odd angle.
  form->OriginX = 900;
  form->OriginY = 500;
  form->mnuLow->Click();
  Figure(7, 0);
  Set(201.9f, 180);
  Take("low-quality");

  // Another base colour: the figure takes it.
  form->mnuHigh->Click();
  form->NextBaseColor();
  Redraw();
  Take("base-colour");

  Check("tests/compass/frame_reference.txt");
}

}  // namespace
