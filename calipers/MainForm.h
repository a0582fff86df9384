#pragma once
// TfrmMain: the calipers' main window, on the beam tools' window (TBeamToolForm). What is the
// calipers' own: the fixed jaw (the base) and the sliding jaw (the slide) with a colour bar over
// each, laid on the skin's pads and cut to the jaw's visible pixels; the reading measured from a
// zero point (ZeroOffset, in pixels); the one saved state of the undo key; the beam's outer end
// as the skin's OuterSlideEdge sets it; its 16 skin controls and its menu items.
//
// Parts: MainForm.cpp (creation, state, reading, the slide drag), MainLayers.cpp (the colour
// bars' layers), ColorBars.{h,cpp} (painting a colour bar).

#include <QString>
#include <cstdint>

#include "framework/beam/BeamToolForm.h"

// The 16 controls of a calipers skin, in skin order.
enum TCalipersControl {
  kcClose, kcColorBase, kcColorSlide, kcMenu, kcFlip, kcFlipMinus, kcAngle, kcAngleMinus, kcLeft,
  kcRight, kcIn, kcOut, kcMoveLeft, kcMoveUp, kcMoveRight, kcMoveDown,
  kcControlCount
};

class TfrmMain : public TBeamToolForm {
 public:
  TfrmMain();

  // ---- fields of the calipers' own (the shared ones live in the beam and the base)
  // The opening that reads as zero (pixels): the reading is the opening minus it. 0 at every
  // start, never saved.
  float ZeroOffset = 0;
  // The one saved state that the undo key swaps with the present one: Angle, Measurement,
  // ZeroOffset, OriginX and OriginY as last copied. All 0 until the first copy; never saved.
  float SavedAngle = 0;
  float SavedMeasurement = 0;
  float SavedZeroOffset = 0;
  int32_t SavedOriginX = 0;
  int32_t SavedOriginY = 0;

  // ---- layers of the calipers' own: a colour bar over each jaw, present only while the bars
  // are shown ("ColorBars"); never hit (nullptr when absent)
  TRotLayer *BaseColorLayer = nullptr;
  TRotLayer *SlideColorLayer = nullptr;

  // ---- menu items of the calipers' own
  TMenuItem *mnuColorBars = nullptr, *mnuSetAngle = nullptr;

  // ---- reading
  // The readout of the current opening minus the zero point in the selected unit, times the
  // external zoom; empty for a unit that cannot convert.
  QString FormatMeasurement() const;

  // ---- geometry
  // The sliding jaw follows the pointer as DragLeg has it, after an angle of 360 or more was
  // first lowered by 360 (once).
  void DragSlide(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement);

 protected:
  // ---- the calipers' part of the shared and the beam window
  void ApplyToolChecks() override;
  void ForgetBeamLayers() override;
  void BuildAfterBase(TCaliperSkin &skin, const TBitmap32 &part) override;
  void BuildAfterSlide(TCaliperSkin &skin, const TBitmap32 &part) override;
  void BuildAfterControls(TCaliperSkin &skin) override {}
  void CountBeamLayers(TLayerBudget &budget, const TCaliperSkin &skin) const override;
  int32_t BaseWidthExtra(const TCaliperSkin &skin) const override;
  void PlaceBeamLayers() override;
  QString ReadingText() const override { return FormatMeasurement(); }
  std::span<const TControlInfo> ControlTable() const override;
  void ZeroItemClick(TMenuItem *Sender) override;
  // The colour bars take their colours from the options at every rebuild: nothing to copy when
  // the menu opens.
  void SyncSkinColors() override {}
  // The beam's interaction: no part of the calipers' own counts as base, the sliding jaw drags
  // through DragSlide, and a typed or pasted plain number is the reading above the zero point.
  // Nothing else is read from a typed number.
  bool HitsBaseExtra(int, int) const override { return false; }
  void DragSlidePart(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) override {
    DragSlide(X, Y, LockAngle, LockMeasurement);
  }
  float ZeroOffsetTerm() const override { return ZeroOffset; }
  bool ColumnEnter(int, const QString &) override { return false; }
  // Not yet the calipers' own: the ColorSlide control and the letters K and Z do nothing so far.
  void ToolControlReleased(int) override {}
  void ToolLetterKey(uint16_t, TShiftState) override {}

 private:
  // A colour bar's layer over a jaw whose picture is `mask`.
  TRotLayer *NewColorLayer(const TBitmap32 &mask, const TRect &part, const std::vector<TRect> &pads,
                           TColor color);
};
