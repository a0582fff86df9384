#pragma once
// TfrmMain: the protractor's main window. A borderless layered tool window as large as the whole
// virtual desktop, on which the protractor (a base and two arms turning about one vertex) is drawn
// with per-pixel transparency. Every change only updates the fields below and sets NeedsRender;
// the idle handler then redraws the whole tool once.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "framework/mainwindow/ToolMainForm.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gui/Cursors.h"
#include "platform/os/Input.h"
#include "protractor/AngleText.h"

class TSkinList;
class TCaliperSkin;
class TRectPlus;
class TRotLayer;
class TImage32;
class TBitmap32;

// The three layers of one skin control (normal, pressed and hover look).
struct TButtonLayers {
  TRotLayer *Normal = nullptr;
  TRotLayer *Down = nullptr;
  TRotLayer *Over = nullptr;
};

// The 24 controls of a skin, in skin order.
enum TProtractorControl {
  pcClose, pcColorSlideA, pcColorSlideB, pcMenu, pcFlipA, pcFlipMinusA, pcAngleA, pcAngleMinusA,
  pcLeftA, pcRightA, pcInA, pcOutA, pcFlipB, pcFlipMinusB, pcAngleB, pcAngleMinusB, pcLeftB,
  pcRightB, pcInB, pcOutB, pcMoveLeft, pcMoveUp, pcMoveRight, pcMoveDown,
  pcControlCount
};

class TfrmMain : public TToolMainForm {
 public:
  TfrmMain();
  ~TfrmMain() override;

  static const TProgramIdentity &ProtractorIdentity();

  // ---- fields, in order (LayeredDC, BlendFunction, NeedsRender, ButtonVisualsChanged,
  // DrawnInactive, Options, Skins, Units, CloseExits and ToolBounds live in the shared base)
  bool Typing = false;
  float AngleA = 0;
  float AngleB = 0;
  float ShownAngleA = 0;
  float ShownAngleB = 0;
  float MeasurementA = 0;
  float MeasurementB = 0;
  float ZeroOffset = 0;
  QString ShownText;
  float ShownValue = 0;
  int32_t MouseDownX = 0, MouseDownY = 0;
  int32_t OriginAtDownX = 0, OriginAtDownY = 0;
  int32_t LastMouseX = 0, LastMouseY = 0;
  bool Dragging = false;
  int32_t DragPart = -1;  // -1 none, 0 base, 1 arm A, 2 arm B, 3 colour bar A, 4 colour bar B, 5 a control
  bool MouseIsDown = false;
  int32_t OriginX = 0, OriginY = 0;
  int32_t RepeatStep = 0;
  int32_t MoveStep = 0;
  bool MoveHorizontal = false;
  int32_t MaxLength = 0;
  bool SuppressHoverReset = false;
  QPoint CursorPos;
  int32_t SlideOriginX = 0, SlideOriginY = 0;
  int32_t SlideDistance = 0;
  float CursorRadius = 0;
  float CursorAngle = 0;
  int32_t RepeatKind = 0;
  uint32_t LastRepeatTick = 0;
  QString LastHint;

  // ---- components
  std::unique_ptr<TImage32> Src;  // carries every layer; its paint buffer is the picture
  TMenuItem *mnuUnits = nullptr, *mnuSkins = nullptr, *mnuQuality = nullptr, *mnuLow = nullptr,
            *mnuHigh = nullptr, *mnuDefaultSkin = nullptr, *mnuAboutThisSkin = nullptr,
            *MoreSkins1 = nullptr, *mnuOptions = nullptr, *mnuStayOnTop = nullptr,
            *mnuThinColorBars = nullptr, *mnuShowTooltips = nullptr, *mnuRunatStartUp = nullptr,
            *mnuHideSplash = nullptr, *mnuTransparency = nullptr, *mnuMagnifier = nullptr,
            *mnuCenterOnScreen = nullptr, *mnuHelp = nullptr, *mnuWebLink = nullptr,
            *mnuStickyAngle = nullptr, *mnuLinkAngles = nullptr, *mnuSwapAngles = nullptr;

  // ---- layers (nullptr when absent)
  TRotLayer *BaseLayer = nullptr;
  TRotLayer *CurveLayer = nullptr;
  TRotLayer *TextLayer = nullptr;
  TRotLayer *SlideALayer = nullptr;
  TRotLayer *ColorBarALayer = nullptr;
  TRotLayer *SlideBLayer = nullptr;
  TRotLayer *ColorBarBLayer = nullptr;
  std::array<TButtonLayers, pcControlCount> ButtonLayers{};

  // ---- creation and lifecycle
  void FormCreate();
  // Sizes Src (and the faded picture) to the virtual desktop, cleared.
  void PrepareSrc();
  // The Ctrl key, as the redraw reads it for sticky angles (replaceable for tests).
  std::function<bool()> CtrlDown;

  // ---- layers
  void BuildLayers();
  void FreeLayer(TRotLayer *&Layer);
  void CreateButtonGroup(const TBitmap32 &Image, bool OnBase, bool OnArmA);
  void CreateButtonLayers(TButtonLayers &L, TRectPlus &Control, const TBitmap32 &Image,
                          bool OnBase, bool OnArmA);
  float ItemX(TRectPlus &Control, int I) const;
  float ItemY(TRectPlus &Control, int I) const;
  void PlaceButton(TRotLayer *Normal, TRotLayer *Over, TRotLayer *Down, TRectPlus &Control);
  // The skin control of `c` in the current skin (nullptr without a skin).
  TRectPlus *Control(TProtractorControl c) const;
  TCaliperSkin *CurrentSkin() const;

  // ---- the redraw
  void Render() override;
  bool LayersEmpty() const override;
  void RepaintSrc() override;
  void FadeAndPresent() override;
  void CenterOnScreen();
  // The base layer's pivot (the vertex relative to OriginX, OriginY); (0, 0) without a base.
  long double PivotX() const;
  long double PivotY() const;

  // ---- reading
  Protractor::TAngleUnitFormat SelectedUnitFormat() const;

  // ---- geometry
  float AngleOf(float X, float Y) const;
  float NormalizeAngle(float A) const;
  float ClampToOne(float V) const;
  void AddToMeasurement(bool ArmA, float Delta);
  void DragArm(int32_t X, int32_t Y, bool LengthOnly, bool KeepLength, bool ArmA);

  // ---- mouse (the events of Src, which covers the whole window)
  void SrcMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SrcMouseMove(TShiftState Shift, int X, int Y);
  void SrcMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SrcDblClick();
  // The press landed on this control (its three layers and skin control).
  bool PressButton(TRotLayer *Normal, TRotLayer *Down, TRotLayer *Over, int X, int Y,
                   bool Modifier, TRectPlus *Control);
  // The pointer is on this control; lights it and shows its tooltip.
  bool HoverButton(TRotLayer *Normal, TRotLayer *Down, TRotLayer *Over, int X, int Y,
                   const QString &Tip, bool Reset, bool Modifier, TRectPlus *Control);
  // Chooses the pointer shape for the part under (X, Y).
  void UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed);
  // The tooltip of a control (Close follows the tray options).
  QString ControlTip(TProtractorControl c) const;
  static QString ReadoutTip();
  // Src's cursor slot, hint and hint display (Src is the window's client area).
  TCursor SrcCursor = crDefault;
  void SetSrcCursor(TCursor slot);
  QString SrcHint;
  bool SrcShowHint = false;
  // Whether a layer exists and is hit at the window point.
  static bool Hit(TRotLayer *Layer, int X, int Y);
  int PartAt(int X, int Y, int none) const;
  // Window points to screen points and back (the window covers the desktop from its corner).
  QPoint WindowToScreen(int X, int Y) const;

  // ---- step actions and auto-repeat
  void FlipArm(bool Up, bool Repeat, bool Carry, bool ArmA);
  void RotateArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);
  void SlideAlongArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);
  void ExtendArm(int32_t Step, bool Repeat, bool Carry, bool ArmA);
  void MoveBy(int32_t Step, bool Horizontal, bool Repeat, bool Carry);
  void timMoverTimer(TTimer *Sender);

  // ---- keyboard and the typed calculator
  void FormKeyDown(uint16_t &Key, TShiftState Shift);
  void FormKeyUp(uint16_t &Key, TShiftState Shift);
  void FormKeyPress(QChar &Key);
  // A number in the current unit, in degrees; raises a conversion or arithmetic error.
  float TextToDegrees(const QString &Text) const;
  void PasteFromClipboard();

  // ---- menus and option commands
  void BuildUnitsMenu() override;
  void BuildSkinsMenu(TSkinList *List);
  void ApplyStayOnTop();
  void ChooseUnit(TMenuItem *Sender);
  void ChooseSkin(TMenuItem *Sender);
  void SelectSkin(int32_t index);
  void ShowCustomUnits();
  void SetStayOnTop(bool Value);
  void SetStickyAngle(bool Value);
  void SetLinkAngles(bool Value);
  void SwapAngles();
  void NextSlideAColor();
  void NextSlideBColor();
  void SetOpacity(int Value);
  int GetOpacity() const;
  void ShowHelp();
  void VisitWebsite();
  void OfferMagnifierDownload();
  void PopupMenu1Popup(TPopupMenu *Sender);
  void mnuLowClick(TMenuItem *Sender);
  void mnuHighClick(TMenuItem *Sender);
  void mnuAboutThisSkinClick(TMenuItem *Sender);
  void MoreSkins1Click(TMenuItem *Sender);
  void mnuStayOnTopClick(TMenuItem *Sender);
  void mnuThinColorBarsClick(TMenuItem *Sender);
  void mnuShowTooltipsClick(TMenuItem *Sender);
  void mnuRunatStartUpClick(TMenuItem *Sender);
  void mnuHideSplashClick(TMenuItem *Sender);
  void mnuTransparencyClick(TMenuItem *Sender);
  void mnuMagnifierClick(TMenuItem *Sender);
  void mnuCenterOnScreenClick(TMenuItem *Sender);
  void mnuHelpClick(TMenuItem *Sender);
  void mnuWebLinkClick(TMenuItem *Sender);
  void mnuStickyAngleClick(TMenuItem *Sender);
  void mnuLinkAnglesClick(TMenuItem *Sender);
  void mnuSwapAnglesClick(TMenuItem *Sender);
  // The menu items of the Units menu that the handlers look at.
  TMenuItem *mnuSetZeroAngle() const;
  // How the dialog commands open their dialogs (the framework's dialogs unless replaced, so that
  // tests see the commands without a display).
  std::function<void()> OpenCustomUnitsDialog, OpenTransparencyDialog, OpenAboutThisSkinDialog,
      OpenHelpWindow;


 protected:
  void ResetAfterShow() override;

 private:
  // Attaches the window's, the menu's and the timer's events to their handlers.
  void WireHandlers();

 private:
  void ReadingStep();
  void PlaceArm(TRotLayer *Arm, float L, float Shown);
  void DrawColorBar(TRotLayer *Bar, TRotLayer *Arm, float L, float Shown, int32_t Color);
  void DrawReadout();
  void DrawArc();
  void ComputeToolBounds();
  void LoadSkinImages(TCaliperSkin &skin, TBitmap32 &part, TBitmap32 &control);
  std::unique_ptr<TBitmap32> picture_;  // the faded, premultiplied picture handed to the window
  TRect unfaded_;        // recomposed since the last fade
  int fadedAlpha_ = -1;  // the alpha the faded picture carries
  const TRotLayer *readoutFor_ = nullptr;  // the readout layer as last drawn, and its text
  QString readoutText_;
};

