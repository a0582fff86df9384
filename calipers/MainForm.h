#pragma once
// TfrmMain: the calipers' main window, on the beam tools' window (TBeamToolForm). What is the
// calipers' own: the fixed jaw (the base) and the sliding jaw (the slide) with a colour bar over
// each, laid on the skin's pads and cut to the jaw's visible pixels; the reading measured from a
// zero point (ZeroOffset, in pixels); the one saved state of the undo key; the beam's outer end
// as the skin's OuterSlideEdge sets it; its 16 skin controls and its menu items.
//
// Parts: MainForm.cpp (creation, state, reading, the slide drag), MainLayers.cpp (the colour
// bars' layers), MainMouse.cpp (the calipers' part of the pointer), MainKeys.cpp (the saved
// state, the undo key and the calipers' letters), MainMenus.cpp (the zero point, the colour bars'
// commands, Set Angle), ColorBars.{h,cpp} (painting a colour bar).

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/beam/BeamToolForm.h"

// The 16 controls of a calipers skin, in skin order: each index is its place in the skin's
// control list.
constexpr int CalipersControl(std::string_view name) {
  return SkinControlIndex(kCalipersControls, name);
}
enum TCalipersControl {
  kcClose = CalipersControl("Close"),
  kcColorBase = CalipersControl("ColorBase"),
  kcColorSlide = CalipersControl("ColorSlide"),
  kcMenu = CalipersControl("Menu"),
  kcFlip = CalipersControl("Flip"),
  kcFlipMinus = CalipersControl("FlipMinus"),
  kcAngle = CalipersControl("Angle"),
  kcAngleMinus = CalipersControl("AngleMinus"),
  kcLeft = CalipersControl("Left"),
  kcRight = CalipersControl("Right"),
  kcIn = CalipersControl("In"),
  kcOut = CalipersControl("Out"),
  kcMoveLeft = CalipersControl("MoveLeft"),
  kcMoveUp = CalipersControl("MoveUp"),
  kcMoveRight = CalipersControl("MoveRight"),
  kcMoveDown = CalipersControl("MoveDown"),
  kcControlCount = int(kCalipersControls.size())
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

  // ---- the saved state (undo)
  // Copies Angle, Measurement, ZeroOffset, OriginX and OriginY into the saved fields: the first
  // step of every left press and of every Enter while typing, whether or not it then changes
  // anything.
  void SaveState();
  // Exchanges the five fields with the saved ones (so that a second swap redoes what the first
  // undid) and requests a redraw; the zero item's check mark follows the zero point it brings.
  void SwapSavedState();

  // ---- menus and option commands of the calipers' own
  // The Units menu, with the zero item checked while a zero point is set.
  void BuildUnitsMenu() override;
  // The zero item's check mark := whether a zero point is set (ZeroOffset not 0).
  void SyncZeroItem();
  // The slide's colour bar takes the skin's next slide colour (not saved here).
  void NextSlideColor();
  // "Show Color Bars": flips the item, saves the option and rebuilds the layers.
  void mnuColorBarsClick(TMenuItem *Sender);
  // "Set Angle": asks for an angle in degrees; a number that fits the angle turns the calipers to
  // it as typed (no range is imposed), anything else is refused with a message. Nothing happens
  // when the window was closed (or freed) while the question was open.
  void mnuSetAngleClick(TMenuItem *Sender);

  // ---- steps
  // Opens (Step > 0) or closes the jaws by Step pixels; a held control repeats it, and the
  // pointer follows when the control rides on the sliding jaw's side.
  void ExtendSlide(int32_t Step, bool Repeat, bool Carry) { ExtendAxis(0, Step, Repeat, Carry); }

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
  // The bars show the colours of the options (a rebuild takes them from there), and the next
  // colour steps on from the skin's: when the menu has read the skins anew, the new current skin
  // learns the shown colours, so that C and K go on from them and do not start over.
  void SyncSkinColors() override;
  // Notes an exit, so that a command whose question outlived it does nothing afterwards.
  void DoClose(TCloseAction &action) override;
  // -- the pointer and the keys (MainMouse.cpp, MainKeys.cpp)
  void BeforeLeftPress() override { SaveState(); }
  void BeforeEnter() override { SaveState(); }
  bool HitsBaseExtra(int X, int Y) const override;
  void DragSlidePart(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) override {
    DragSlide(X, Y, LockAngle, LockMeasurement);
  }
  void ToolControlReleased(int c) override;
  void ToolLetterKey(uint16_t Key, TShiftState Shift) override;
  float ZeroOffsetTerm() const override { return ZeroOffset; }
  // The calipers read one column: every typed value is an opening.
  bool ColumnEnter(int, const QString &) override { return false; }

 private:
  // A colour bar's layer over a jaw whose picture is `mask`.
  TRotLayer *NewColorLayer(const TBitmap32 &mask, const TRect &part, const std::vector<TRect> &pads,
                           TColor color);

  // Expires with the window: a nested loop (the Set Angle question) sees whether the window it
  // was asked for still exists when it returns.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool exited_ = false;  // the window was closed to exit
};
