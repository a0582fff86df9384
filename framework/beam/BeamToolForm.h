#pragma once
// TBeamToolForm: the main window of the two beam tools, the compass and the calipers, on the
// shared tool window (TToolMainForm). A beam tool is one turning axis: the base part (the needle
// leg, the fixed jaw) with a bar tile repeated along the beam as far as the opening, the slide
// part (the pencil leg, the sliding jaw) at the end of the opening, an upright panel hung on
// each of them, the readout and the skin's controls. Both parts turn about the base's pivot.
//
// What the two tools share is here: their state (Angle, Measurement, ExternalZoom), the layer
// stack and where each layer goes at every redraw, the reading skeleton, the 45-degree sticky
// angles, the re-centring, and the one-axis geometry (AddToMeasurement, DragLeg). What differs is
// stated by each tool through the hooks at the end: the layers it adds after the base, after the
// slide and after the controls; what it places after the readout (the compass's figure, the
// calipers' colour bars); the width the beam adds beyond the opening; and the reading's text.
//
// The interaction is shared too: the drag of the slide (with the locks) and of the base (Shift
// and Alt constrained), the drag start's hit order, the pointer shapes, the double click, the
// release of ColorBase, the steps on the one axis, the letters C, A and M, the typed and pasted
// radius, the locks and the base colour; a tool adds a part that counts as base, how its slide
// drags, its own release controls and letters, a zero offset and columns of its own for typed
// values, and may keep its state at every left press and every Enter (BeforeLeftPress,
// BeforeEnter of the shared window).
//
// Parts: BeamToolForm.cpp (state, geometry, reading), BeamLayers.cpp (the stack, controls),
// BeamRender.cpp (placing the layers), BeamInteraction.cpp (the pointer, the steps, the keys and
// the menus that the beam tools share), BeamGeometry.{h,cpp} (their arithmetic).

#include <cstdint>
#include <memory>

#include "framework/mainwindow/ToolMainForm.h"

class TBeamToolForm : public TToolMainForm {
 public:
  explicit TBeamToolForm(TProgramKind kind);
  ~TBeamToolForm() override;

  // ---- state (the fields of the beam tools' field tables)
  float Angle = 0;        // direction of the beam from the pivot, degrees, clockwise on the screen
  float ShownAngle = 0;   // Angle as drawn (sticky snapping while dragging)
  float Measurement = 0;  // the opening in pixels (the compass's radius)
  // The factor applied to the reading (the shown value is the opening in the unit times it, a
  // typed value is divided by it). 1.0 at every start; changed only by automation clients.
  float ExternalZoom = 1.0f;

  // ---- layers of the beam (nullptr when absent; BaseLayer and TextLayer are the base's)
  TRotLayer *SlideLayer = nullptr;
  TRotLayer *BasePanelLayer = nullptr;
  TRotLayer *SlidePanelLayer = nullptr;
  // Work bitmaps refilled by every rebuild and read by every redraw: the bar tile cut from
  // BarRect and the base cut from BaseRect.
  std::unique_ptr<TBitmap32> BaseImage;
  std::unique_ptr<TBitmap32> BarTile;

  // ---- layers
  // The window x and y of a control's top-left corner before rotation (rectangle I; a panel's
  // control always uses its placement), for the opening and panel positions of this redraw.
  float ItemX(TRectPlus &Control, int I) const;
  float ItemY(TRectPlus &Control, int I) const;
  // Places and turns a control's three layers (nothing when one of them is absent): on a panel
  // they stay upright, otherwise they turn about the pivot with the tool.
  void PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &Control);

  // ---- geometry
  // Adds Delta pixels to the opening (no limit here: the redraw clamps); ends typing and requests
  // a redraw once the tool has layers.
  void AddToMeasurement(float Delta);
  // The slide part follows the pointer from (LastMouseX, LastMouseY) to (X, Y): LockAngle keeps
  // the angle, LockMeasurement keeps the opening. Requests a redraw once the tool has layers.
  void DragLeg(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement);
  // Angle 0, opening 100, the pivot at the centre of the primary monitor.
  void CenterOnScreen() override;

  // ---- the pointer
  // Unless the press or hover before it was on a control: the angle becomes 90 when it is
  // exactly 0, else 0 (no hit test: anywhere on the window).
  void SrcDblClick() override;
  // The slide parts (the slide and its panel): Alt or the option LockMeasurement show the
  // rotate pointer (pressed 8, hover 7), else Shift or the option LockAngle the extend pointer
  // (6, 5), else the hand (2, 1). The base parts (the base and its panel): Alt the relative-move
  // pointer (12, 11), Shift the move pointer (10, 9), else the hand. A pointer on a control keeps
  // the control's shape.
  void UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) override;

  // ---- the steps on the one axis (the keys call them once, the controls with Repeat and Carry)
  void FlipAngle(bool Up, bool Repeat, bool Carry) { FlipAxis(0, Up, Repeat, Carry); }
  void RotateBy(int32_t Step, bool Repeat, bool Carry) { RotateAxis(0, Step, Repeat, Carry); }
  using TToolMainForm::SlideAlongAxis;
  void SlideAlongAxis(int32_t Step, bool Repeat, bool Carry) {
    SlideAlongAxis(0, Step, Repeat, Carry);
  }

  // ---- typed and pasted readings
  // A typed radius (a number in the selected unit, as the readout shows it) in pixels: the
  // number times PixelNum, divided by UnitNum and by ExternalZoom. Raises EConvertError for a
  // text that is not a number, EZeroDivide for a unit or zoom of 0, EOverflow beyond the range
  // of the opening.
  float TextToPixels(const QString &Text) const;
  // The pixels a typed, pasted or automation-put reading adds to the opening beyond the number
  // itself (the opening that reads as zero); supplied by each tool.
  virtual float ZeroOffsetTerm() const = 0;

  // ---- menus and option commands
  // The two locks of the slide drag: Lock Angle keeps the angle, Lock Measurement the opening.
  // They exclude each other: setting one on clears the other. Both are saved; neither redraws.
  TMenuItem *mnuLockAngle = nullptr, *mnuLockMeasurement = nullptr;
  void SetLockAngle(bool Value);
  void SetLockMeasurement(bool Value);
  void mnuLockAngleClick(TMenuItem *Sender);
  void mnuLockMeasurementClick(TMenuItem *Sender);
  // The base colour takes the skin's next colour (kept in the options, not saved here); the
  // layers are made again.
  void NextBaseColor();

 protected:
  // ---- the beam's part of the shared window
  void ReadToolState() override;
  void StoreToolState() override;
  // The locks' check marks from the options; a tool that overrides it calls it and adds its own.
  void ApplyToolChecks() override;
  void ForgetToolLayers() override;
  void BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part, const TBitmap32 &control) override;
  void CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const override;
  void ReadingStep() override;
  void PlaceLayers() override;
  int AxisCount() const override { return 1; }
  TToolAxis Axis(int i) override;
  float SnapAngle(float angle) const override;
  bool ControlCovered(int c, int X, int Y) const override;
  bool ControlOffered(int c) const override;
  void ControlReleased(int c) override;
  int PartAt(int X, int Y, int none) const override;
  void DragTo(TShiftState Shift, int X, int Y) override;
  std::span<const TRepeatKind> RepeatKinds() const override;
  bool ExtendControlRides(int axis, int32_t Step) const override;
  int KeyAxis(TShiftState Shift) const override;
  void LetterKey(uint16_t Key, TShiftState Shift) override;
  void ApplyEnter(const ToolKeys::TEnterForm &Form) override;
  void PasteValue(const QString &Text) override;
  void UnitChosen() override;

  // ================================ hooks: what each beam tool supplies ========================
  // Clears the tool's own layer fields (the layers themselves are freed by the base).
  virtual void ForgetBeamLayers() = 0;
  // Layers of the tool's own, made right after the base layer (before the base's controls), right
  // after the slide layer, and after the last group of controls.
  virtual void BuildAfterBase(TCaliperSkin &skin, const TBitmap32 &part) = 0;
  virtual void BuildAfterSlide(TCaliperSkin &skin, const TBitmap32 &part) = 0;
  virtual void BuildAfterControls(TCaliperSkin &skin) = 0;
  // Adds the pictures of those layers for `skin` to the budget.
  virtual void CountBeamLayers(TLayerBudget &budget, const TCaliperSkin &skin) const = 0;
  // How many pixels the base bitmap reaches beyond the opening and BaseEdge.
  virtual int32_t BaseWidthExtra(const TCaliperSkin &skin) const = 0;
  // Places (and draws) the tool's own layers, after the readout and before the controls.
  virtual void PlaceBeamLayers() = 0;
  // The reading of the shown state in the selected unit; empty when there is none (a unit that
  // cannot convert).
  virtual QString ReadingText() const = 0;
  // -- the pointer
  // A part of the tool's own that counts as the base where a drag starts (below the slide's
  // parts, beside the base's).
  virtual bool HitsBaseExtra(int X, int Y) const = 0;
  // One drag step of the slide part to (X, Y) with the locks the modifiers or options chose.
  virtual void DragSlidePart(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) = 0;
  // A release control that is the tool's own (not Close, Menu or ColorBase) was released.
  virtual void ToolControlReleased(int c) = 0;
  // -- keys and typed readings
  // A key that neither the shared keys nor the beam's letters (C, A, M) take.
  virtual void ToolLetterKey(uint16_t Key, TShiftState Shift) = 0;
  // Enter in a column of the tool's own (a typed value that is not a radius): applies `Op`
  // (0 set, 1 add, 2 subtract, 3 multiply, 4 divide; a divisor is above 0) with the number
  // `Number` and returns true; false leaves the radius row to the beam. Raises, changing
  // nothing, for a number that does not convert.
  virtual bool ColumnEnter(int Op, const QString &Number) = 0;

  // ---- helpers for the tools
  // The pivot on the window (OriginX, OriginY plus the base layer's pivot).
  long double PivotWindowX() const { return OriginX + PivotX(); }
  long double PivotWindowY() const { return OriginY + PivotY(); }

 private:
  void DrawBase(TCaliperSkin &skin);
  void PlaceSlide(TCaliperSkin &skin);
  void PlacePanels(TCaliperSkin &skin);
  void PlaceReadout(TCaliperSkin &skin);
  struct TPointL {
    long double x, y;
  };
  TPointL PanelOrigin(const TRectPlus &Control) const;

  // What the base bitmap was last drawn for: it is drawn again only when that changes, so that an
  // unchanged base does not make the next repaint compose its area again.
  struct TBaseDrawn {
    const TRotLayer *layer = nullptr;
    int64_t opening = -1;
  } baseDrawn_;
};
