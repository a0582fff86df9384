#pragma once
// TfrmMain: the compass's main window, on the beam tools' window (TBeamToolForm). What is the
// compass's own: the figure its pencil describes around the needle point (the circle, or a
// regular polygon of 3 to 39 sides inscribed in the circle or drawn around it) on ShapeLayer,
// the reading as the radius, the circumference or the area of that figure, the three
// measure-type controls stacked with the current type on top, its 18 skin controls, the Shape
// submenu and its menu items.
//
// Parts: MainForm.cpp (state, reading, the re-fit of the opening, the typed circumference and
// area), MainLayers.cpp (the figure's layer, the measure-type stacking and controls),
// MainMenus.cpp (the Shape submenu and its commands),
// Figure.{h,cpp} (the figure's arithmetic), FigureDrawing.{h,cpp} (drawing it clipped to the
// window).

#include <QString>
#include <cstdint>

#include "compass/Figure.h"
#include "framework/beam/BeamToolForm.h"

// The 18 controls of a compass skin, in skin order: each index is its place in the skin's
// control list.
constexpr int CompassControl(std::string_view name) {
  return SkinControlIndex(kCompassControls, name);
}
enum TCompassControl {
  ccClose = CompassControl("Close"),
  ccColorBase = CompassControl("ColorBase"),
  ccMenu = CompassControl("Menu"),
  ccFlip = CompassControl("Flip"),
  ccFlipMinus = CompassControl("FlipMinus"),
  ccAngle = CompassControl("Angle"),
  ccAngleMinus = CompassControl("AngleMinus"),
  ccLeft = CompassControl("Left"),
  ccRight = CompassControl("Right"),
  ccIn = CompassControl("In"),
  ccOut = CompassControl("Out"),
  ccMoveLeft = CompassControl("MoveLeft"),
  ccMoveUp = CompassControl("MoveUp"),
  ccMoveRight = CompassControl("MoveRight"),
  ccMoveDown = CompassControl("MoveDown"),
  ccRadius = CompassControl("Radius"),
  ccCircumference = CompassControl("Circumference"),
  ccArea = CompassControl("Area"),
  ccControlCount = int(kCompassControls.size())
};

class TfrmMain : public TBeamToolForm {
 public:
  TfrmMain();

  // ---- the compass's own layer: the figure, topmost, hit on its whole picture (nullptr when
  // absent)
  TRotLayer *ShapeLayer = nullptr;

  // ---- menu items of the compass's own
  TMenuItem *mnuShape = nullptr, *mnuRadius = nullptr, *mnuCircumference = nullptr,
            *mnuArea = nullptr;

  // ---- reading
  // The readout of the current opening in the selected unit and measure type: the radius, or
  // the figure's circumference or area; empty for a unit that cannot convert.
  QString FormatMeasurement() const;
  // The figure as the options choose it, and the selected unit.
  Compass::TFigure CurrentFigure() const;
  Compass::TUnit SelectedUnit() const;
  // The largest distance of the figure from the needle point (the opening, or the corners'
  // distance of a polygon drawn around the circle).
  float DrawnRadius() const;

  // ---- the figure and the measure types
  // (Re)builds the Shape submenu: Circle, the polygons 3 to 9, the submenus 10s, 20s, 30s, and
  // Outscribe / Inscribe Polygons, checked from the options.
  void BuildShapeMenu();
  static QString PolygonName(int n);
  void ChooseShape(TMenuItem *Sender);
  void ChooseScribe(TMenuItem *Sender);
  // Sets the figure (saved). When a circumference or an area is shown, the opening changes so
  // that the readout keeps showing it for the new figure; a readout that is not a number (a unit
  // that cannot convert) leaves the opening as it is. SetShape unchecks every shape item and
  // checks none; SetInscribe leaves the check marks alone.
  void SetShape(int32_t n);
  void SetInscribe(bool Value);
  // The current measure type's control above the other two (their layers' order), the other
  // two's pressed and hover looks hidden, and its menu item checked.
  void ApplyMeasureType();
  // A measure-type item: the type of its tag (not saved).
  void mnuMeasureTypeClick(TMenuItem *Sender);

  // ---- steps
  // Opens (Step > 0) or closes the compass by Step pixels; a held control repeats it, and the
  // pointer follows when the control rides on the pencil leg's side.
  void ExtendLeg(int32_t Step, bool Repeat, bool Carry) { ExtendAxis(0, Step, Repeat, Carry); }

  // ---- the readout's inverses (a value in the unit to whole pixels of opening)
  // Pixels of `Value` units in the selected unit at the current zoom, rounded (halves away from
  // zero); raises EConvertError beyond the 32-bit range and for a value that is not a number.
  int32_t UnitsToPixels(long double Value) const;
  // Changes the opening so that the figure's circumference (area) is set to, increased by,
  // decreased by, multiplied by or divided by `Value` (Op 0 to 4). A computation that fails
  // leaves the opening as it was; either way typing ends and a redraw is requested.
  void ApplyCircumferenceInput(int Op, long double Value);
  void ApplyAreaInput(int Op, long double Value);

 protected:
  // ---- the compass's part of the shared and the beam window
  void ApplyToolChecks() override;
  void ForgetBeamLayers() override;
  void BuildAfterBase(TCaliperSkin &skin, const TBitmap32 &part) override {}
  void BuildAfterSlide(TCaliperSkin &skin, const TBitmap32 &part) override {}
  void BuildAfterControls(TCaliperSkin &skin) override;
  void CountBeamLayers(TLayerBudget &budget, const TCaliperSkin &skin) const override {}
  int32_t BaseWidthExtra(const TCaliperSkin &) const override { return 2; }
  void PlaceBeamLayers() override;
  QString ReadingText() const override { return FormatMeasurement(); }
  std::span<const TControlInfo> ControlTable() const override;
  void ZeroItemClick(TMenuItem *Sender) override {}  // the compass has no zero item
  void SyncSkinColors() override;
  // Of the three measure-type controls only the current type's takes part in the press and the
  // hover (they may lie on one spot, the current one on top).
  bool ControlOffered(int c) const override;
  bool HitsBaseExtra(int X, int Y) const override { return Hit(ShapeLayer, X, Y); }
  void DragSlidePart(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) override {
    DragLeg(X, Y, LockAngle, LockMeasurement);
  }
  // A measure-type control on top: the next type (radius, circumference, area, radius).
  void ToolControlReleased(int c) override;
  void ToolLetterKey(uint16_t, TShiftState) override {}
  float ZeroOffsetTerm() const override { return 0; }
  // A circumference or an area, as the measure type reads out.
  bool ColumnEnter(int Op, const QString &Number) override;

 private:
  void ApplyInput(const Compass::TOpening &opening);
  void Refit(const QString &shownBefore);

  // What the figure's picture was last drawn for, and where it lies: an unchanged figure is not
  // drawn again, and the next drawing clears only what the last one changed (the layer's Drawn).
  struct TFigureDrawn {
    const TRotLayer *layer = nullptr;
    TRect picture;          // the window pixels the picture holds: the square's part on the window
    int64_t dx = 0, dy = 0;  // the picture's corner in the figure's square
    float opening = -1, radius = -1, angle = 0;
    Compass::TFigure figure;
    TColor32 color = 0;
    int32_t flags = -1;
    bool operator==(const TFigureDrawn &) const = default;
  } figureDrawn_;
};
