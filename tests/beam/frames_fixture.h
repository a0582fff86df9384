#pragma once
// The frame references of the beam tools (support/FrameReference.h) with what their scripts
// share: points around the pivot, a free point of the slide part on the beam's axis, and a state
// set and drawn.
#include <cmath>
#include <optional>

#include "framework/gfx/GR32_RotLayer.h"
#include "support/FrameReference.h"

template <class TForm>
class TBeamFramesTest : public TFrameReferenceTest<TForm> {
 protected:
  using TFrameReferenceTest<TForm>::form;
  double PivotX() const { return form->OriginX + double(form->PivotX()); }
  double PivotY() const { return form->OriginY + double(form->PivotY()); }
  // The point `r` px from the pivot along `deg` (clockwise on the screen).
  QPoint Around(double r, double deg) const {
    const double a = deg * M_PI / 180;
    return QPoint(int(std::lround(PivotX() + r * std::cos(a))), int(std::lround(PivotY() + r * std::sin(a))));
  }
  // A distance from the pivot along the beam where the slide part shows and nothing above it.
  std::optional<double> SlideDistance() const {
    for (int d = 0; d < 80; ++d)
      for (int sign : {1, -1}) {
        const double r = form->Measurement + sign * d;
        const QPoint p = Around(r, form->Angle);
        bool covered = !TForm::Hit(form->SlideLayer, p.x(), p.y()) ||
                       TForm::Hit(form->SlidePanelLayer, p.x(), p.y()) ||
                       TForm::Hit(form->TextLayer, p.x(), p.y());
        for (const auto &b : form->ButtonLayers) covered = covered || TForm::Hit(b.Normal, p.x(), p.y());
        if (!covered) return r;
      }
    return std::nullopt;
  }
  void Set(float angle, float opening) {
    form->Angle = angle;
    form->Measurement = opening;
    this->Redraw();
  }
};
