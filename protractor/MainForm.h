#pragma once
// TfrmMain: the protractor's main window, on the shared tool window (TToolMainForm). What is the
// protractor's own: the two arms A and B turning about one vertex, with their colour bars and the
// arc between them, the zero angle, linked and swapped arms, its 24 skin controls, its drag and
// pointer rules, its keys and typed calculator, and its menu items.
//
// Parts: MainForm.cpp (state, reading, geometry), MainLayers.cpp, MainMouse.cpp, MainSteps.cpp,
// MainKeys.cpp, MainMenus.cpp.

#include <QString>
#include <cstdint>

#include "framework/mainwindow/ToolMainForm.h"
#include "protractor/AngleText.h"

// The 24 controls of a skin, in skin order: each index is its place in the skin's control list.
constexpr int ProtractorControl(std::string_view name) {
  return SkinControlIndex(kProtractorControls, name);
}
enum TProtractorControl {
  pcClose = ProtractorControl("Close"),
  pcColorSlideA = ProtractorControl("ColorSlideA"),
  pcColorSlideB = ProtractorControl("ColorSlideB"),
  pcMenu = ProtractorControl("Menu"),
  pcFlipA = ProtractorControl("FlipA"),
  pcFlipMinusA = ProtractorControl("FlipMinusA"),
  pcAngleA = ProtractorControl("AngleA"),
  pcAngleMinusA = ProtractorControl("AngleMinusA"),
  pcLeftA = ProtractorControl("LeftA"),
  pcRightA = ProtractorControl("RightA"),
  pcInA = ProtractorControl("InA"),
  pcOutA = ProtractorControl("OutA"),
  pcFlipB = ProtractorControl("FlipB"),
  pcFlipMinusB = ProtractorControl("FlipMinusB"),
  pcAngleB = ProtractorControl("AngleB"),
  pcAngleMinusB = ProtractorControl("AngleMinusB"),
  pcLeftB = ProtractorControl("LeftB"),
  pcRightB = ProtractorControl("RightB"),
  pcInB = ProtractorControl("InB"),
  pcOutB = ProtractorControl("OutB"),
  pcMoveLeft = ProtractorControl("MoveLeft"),
  pcMoveUp = ProtractorControl("MoveUp"),
  pcMoveRight = ProtractorControl("MoveRight"),
  pcMoveDown = ProtractorControl("MoveDown"),
  pcControlCount = int(kProtractorControls.size())
};

class TfrmMain : public TToolMainForm {
 public:
  TfrmMain();

  // ---- fields of the protractor's own (the shared ones live in the base)
  float AngleA = 0;
  float AngleB = 0;
  float ShownAngleA = 0;
  float ShownAngleB = 0;
  float MeasurementA = 0;
  float MeasurementB = 0;
  float ZeroOffset = 0;

  // ---- menu items of the protractor's own
  TMenuItem *mnuThinColorBars = nullptr, *mnuLinkAngles = nullptr, *mnuSwapAngles = nullptr;

  // ---- layers of the protractor's own (nullptr when absent)
  TRotLayer *CurveLayer = nullptr;
  TRotLayer *SlideALayer = nullptr;
  TRotLayer *ColorBarALayer = nullptr;
  TRotLayer *SlideBLayer = nullptr;
  TRotLayer *ColorBarBLayer = nullptr;

  // ---- layers
  float ItemX(TRectPlus &Control, int I) const;
  float ItemY(TRectPlus &Control, int I) const;
  void PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &Control);

  // ---- reading
  Protractor::TAngleUnitFormat SelectedUnitFormat() const;

  // ---- geometry
  void AddToMeasurement(bool ArmA, float Delta);
  void DragArm(int32_t X, int32_t Y, bool LengthOnly, bool KeepLength, bool ArmA);
  void CenterOnScreen() override;

  // ---- mouse
  void SrcDblClick() override;
  void UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) override;
  // The part under (X, Y) in hit order: arm B, colour bar B, arm A, colour bar A, the base; `none`
  // when no part's visible pixel lies there.
  int PartAt(int X, int Y, int none) const override;

  // ---- step actions on arm A or B
  void FlipArm(bool Up, bool Repeat, bool Carry, bool ArmA);
  void RotateArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);
  void SlideAlongArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);
  void ExtendArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);

  // ---- the typed calculator
  // A number in the current unit, in degrees; raises a conversion or arithmetic error.
  float TextToDegrees(const QString &Text) const;

  // ---- menus and option commands of the protractor's own
  void SetLinkAngles(bool Value);
  void SwapAngles();
  void NextSlideAColor();
  void NextSlideBColor();
  void mnuThinColorBarsClick(TMenuItem *Sender);
  void mnuLinkAnglesClick(TMenuItem *Sender);
  void mnuSwapAnglesClick(TMenuItem *Sender);
  // The Units menu's "Set Zero Angle" item.
  TMenuItem *mnuSetZeroAngle() const { return ZeroItem(); }

 protected:
  // ---- the protractor's part of the shared window
  void ApplyToolChecks() override;
  void ReadToolState() override;
  void StoreToolState() override;
  void ForgetToolLayers() override;
  void BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part, const TBitmap32 &control) override;
  void CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const override;
  void ReadingStep() override;
  void PlaceLayers() override;
  int AxisCount() const override { return 2; }
  TToolAxis Axis(int i) override;
  float SnapAngle(float angle) const override;
  std::span<const TControlInfo> ControlTable() const override;
  bool ControlCovered(int c, int X, int Y) const override;
  bool ControlOffered(int c) const override { return true; }
  void ControlReleased(int c) override;
  void DragTo(TShiftState Shift, int X, int Y) override;
  std::span<const TRepeatKind> RepeatKinds() const override;
  bool ExtendControlRides(int axis, int32_t Step) const override;
  int KeyAxis(TShiftState Shift) const override;
  void LetterKey(uint16_t Key, TShiftState Shift) override;
  void ApplyEnter(const ToolKeys::TEnterForm &Form) override;
  void PasteValue(const QString &Text) override;
  void UnitChosen() override;
  void ZeroItemClick(TMenuItem *Sender) override;
  void SyncSkinColors() override;

 private:
  void PlaceArm(TRotLayer *Arm, float L, float Shown);
  void DrawColorBar(TRotLayer *Bar, TRotLayer *Arm, float L, float Shown, int32_t Color);
  void DrawReadout();
  void DrawArc();
};
