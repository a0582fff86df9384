#pragma once
// TToolMainForm: the main window the three tools share. A borderless layered tool window as large
// as the whole virtual desktop, on which the tool is drawn from rotating layers with per-pixel
// transparency. Every change only updates the fields and sets NeedsRender; the idle handler then
// redraws the whole tool once.
//
// The base owns what is the same in every tool, in a fixed order: the creation sequence and the
// options, units table and skin list it makes; the close and notification-area paths; the picture
// (Src, its faded copy, the tool's bounds) and the redraw skeleton; the layer helpers; the common
// menu tree and its commands; the press and hover passes over the skin's controls and the common
// end of a release; the step engine over a tool's axes with its auto-repeat; and the keyboard
// skeleton. Each program's TfrmMain derives from it, names its program (the identity table gives
// every per-program name and flag) and supplies what is its own through the hooks below. Every
// hook is pure (a tool states each of its differences, none is inherited by default), but the
// two moments at the end, which do nothing unless a tool keeps something there.
//
// Parts of this class, by concern: ToolMainForm.cpp (creation, closing, notification area, idle
// cycle), ToolMainLayers.cpp (picture, layers, redraw), ToolMainMouse.cpp, ToolMainSteps.cpp,
// ToolMainKeys.cpp, ToolMainMenus.cpp.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "framework/ProgramIdentity.h"
#include "framework/ToolMainBase.h"
#include "framework/mainwindow/ToolKeys.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Forms.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"

class TBitmap32;
class TCaliperSkin;
class TImage32;
class TLayerBudget;
class TRectPlus;
class TRotLayer;

// The blend description handed over with every picture: source-over, no flags, constant alpha 255,
// per-pixel source alpha.
struct TBlendFunction {
  uint8_t BlendOp = 0;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 1;
};

// A rectangle of four signed 32-bit numbers (right and bottom exclusive).
struct TToolRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TToolRect &) const = default;
};

// The three layers of one skin control (normal, pressed and hover look); absent (nullptr) for a
// control without a placement.
struct TButtonLayers {
  TRotLayer *Normal = nullptr;
  TRotLayer *Down = nullptr;
  TRotLayer *Over = nullptr;
};

// What pressing a skin control does. The release controls act when the button goes up: Close
// (hide or exit), Menu (the popup menu) and the tool's own (ControlReleased); the others step at
// the press and repeat while held.
enum TPressAction { paClose, paMenu, paRelease, paFlipUp, paFlipDown, paRotate, paSlide, paExtend,
                    paMoveH, paMoveV };

// One skin control of a tool, in skin order (the order of every pass).
struct TControlInfo {
  std::string_view Name;  // as in the skin's control list (TSkinLayout::Controls)
  TPressAction Action = paRelease;
  int Sign = 0;             // +1 or -1: the direction of the step
  int Axis = 0;             // the axis the step acts on
  bool Modifier = false;    // a modifier key makes the step 10 and shows the "plus" cursors
  const char *Tip = nullptr;  // the tooltip; none for Close, whose tip follows the tray options
};

// Whether a control table lists the skin's controls, all of them and in their order. A tool
// checks its table with it at compile time.
constexpr bool MatchesSkinControls(std::span<const TControlInfo> table,
                                   std::span<const std::string_view> names) {
  if (table.size() != names.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].Name != names[i]) return false;
  return true;
}

// One turning part of a tool (an arm, a beam): its stored direction, the direction as drawn
// (sticky snapping) and its length, all fields of the tool.
struct TToolAxis {
  float &Angle;
  float &ShownAngle;
  float &Length;
};

// The step a held control repeats (timMover), and the tool's code for it in RepeatKind.
enum class TStepKind { Move, Slide, Extend, Rotate };
struct TRepeatKind {
  int32_t Code;
  TStepKind Step;
  int Axis;  // unused for Move
};

class TToolMainForm : public TForm, public TToolMainBase {
 public:
  // The main window of program `kind`; it becomes `frmMain` and the running program.
  explicit TToolMainForm(TProgramKind kind);
  ~TToolMainForm() override;

  const TProgramIdentity &Identity() const { return identity_; }
  // The program folder, ending in '/' (the folder of the running program unless set).
  QString ProgramFolder() const override { return programFolder_; }
  void SetProgramFolder(const QString &folder);

  // ---- shared state (the programs' field tables hold these under the same names)
  intptr_t LayeredDC = 0;  // not used on this platform: the picture goes through the presenter
  TBlendFunction BlendFunction;
  bool ButtonVisualsChanged = false;
  bool DrawnInactive = false;
  bool Typing = false;
  QString ShownText;
  float ShownValue = 0;
  int32_t MouseDownX = 0, MouseDownY = 0;
  int32_t OriginAtDownX = 0, OriginAtDownY = 0;
  int32_t LastMouseX = 0, LastMouseY = 0;
  bool Dragging = false;
  int32_t DragPart = -1;  // -1 none; the tool's parts; Identity().ControlDragPart a control
  bool MouseIsDown = false;
  int32_t OriginX = 0, OriginY = 0;
  int32_t RepeatStep = 0;
  int32_t MoveStep = 0;
  bool MoveHorizontal = false;
  int32_t MaxLength = 0;
  bool CloseExits = true;
  bool SuppressHoverReset = false;
  QPoint CursorPos;
  int32_t SlideOriginX = 0, SlideOriginY = 0;
  int32_t SlideDistance = 0;
  TToolRect ToolBounds;  // union of the visible layers' bounds; right and bottom size the picture
  float CursorRadius = 0;
  float CursorAngle = 0;
  int32_t RepeatKind = 0;
  uint32_t LastRepeatTick = 0;
  QString LastHint;

  // ---- components
  TLayeredWindow Layered{*this};
  std::unique_ptr<TImage32> Src;  // carries every layer; its paint buffer is the picture
  TPopupMenu PopupMenu1;
  TImageList ImageList1;
  TTimer timStart{1, true};
  TTimer timMover{10, false};
  TTrayIcon CoolTrayIcon1;
  // The common menu tree (a tool inserts its own items after these, InsertMenuItemAfter).
  TMenuItem *mnuUnits = nullptr, *mnuSkins = nullptr, *mnuQuality = nullptr, *mnuLow = nullptr,
            *mnuHigh = nullptr, *mnuDefaultSkin = nullptr, *mnuAboutThisSkin = nullptr,
            *MoreSkins1 = nullptr, *mnuOptions = nullptr, *mnuStayOnTop = nullptr,
            *mnuShowTooltips = nullptr, *mnuRunatStartUp = nullptr, *mnuHideSplash = nullptr,
            *mnuTransparency = nullptr, *mnuMagnifier = nullptr, *mnuCenterOnScreen = nullptr,
            *mnuHelp = nullptr, *mnuWebLink = nullptr, *mnuStickyAngle = nullptr;
  TMenuItem *mnuExit = nullptr;
  TMenuItem *mnuOpen = nullptr;  // "Show <tool>", hidden while the tool is shown

  // ---- the layers every tool has (nullptr when absent) and the controls' layers, in skin order
  TRotLayer *BaseLayer = nullptr;
  TRotLayer *TextLayer = nullptr;
  std::vector<TButtonLayers> ButtonLayers;

  // ---- the global alpha of the picture (0..255)
  int MasterAlpha = 255;
  void SetMasterAlpha(int Value);

  // ---- creation and lifecycle
  // The creation sequence: desktop, picture and layered style; then, guarded (an error skips the
  // rest of this part and is raised at the end), the options, units table and Units menu, the
  // check marks, the alpha, the notification area, the first-start placement, the tool's state,
  // the skin list and Skins menu, MaxLength, the layers; then always the cursors, the hint pauses
  // and the idle handler.
  void FormCreate();
  // What closing the window does: exit (save, OnQuit, Action caFree) while CloseExits is set,
  // otherwise hide into the notification area (Action caNone).
  void FormClose(TCloseAction &Action);
  void mnuExitClick(TMenuItem *Sender);
  void mnuOpenClick(TMenuItem *Sender);
  void CoolTrayIcon1DblClick(TTrayIcon *Sender) { mnuOpenClick(nullptr); }
  void CoolTrayIcon1MinimizeToTray(TTrayIcon *Sender);
  void timStartTimer(TTimer *Sender);
  void HideToTray();
  void ShowFromTray() { mnuOpenClick(nullptr); }
  // True when hiding into the notification area leaves the tool reachable: the icon can be seen
  // and used, and its menu is there.
  bool TrayUsable() const;
  // The reading as the window lists show it: the main window's title := `title`. (The
  // application's title stays the program's name, and no other window carries the reading.)
  void SetReadingTitle(const QString &title);
  // The reading as the window title and the tray hint show it: the tool's prefix, the text, the
  // unit's name.
  QString ReadingCaption(const QString &text, const QString &unitName) const;

  // ---- the idle cycle and the picture
  void AppIdle(bool &Done);
  // The full redraw: the tool's layers placed (PlaceLayers) and composed, the tool's bounds, the
  // re-centring of a tool that left the window, the fade, the state copied into the options, and
  // the OnUpdate event last. No messages are processed inside; a render that is running (or its
  // event) starts no other.
  void Render();
  // Fades the composed picture by the opacity (dimmed behind another window) and shows it.
  void ApplyAlpha();
  bool IsForeground();
  bool Rendering() const { return rendering_; }
  bool LayersEmpty() const;
  // Sizes Src (and the faded picture) to the virtual desktop, cleared.
  void PrepareSrc();
  // Composes the layers again into the paint buffer.
  void RepaintSrc();
  // Scales the composed picture's alpha by MasterAlpha into the picture handed to the window,
  // over the tool's bounds (and what the repaints recomposed since the last fade) only, and
  // presents it.
  void FadeAndPresent();
  // The options' transparency percent (the picture's opacity is 100 minus it).
  int TransparencyPercent() const;
  // Hooks for automation: raised after every complete redraw and when the program really quits.
  std::function<void()> OnUpdateEvent;
  std::function<void()> OnQuitEvent;
  // The Ctrl key, as the redraw reads it for sticky angles (replaceable for tests).
  std::function<bool()> CtrlDown;

  // ---- layers
  // Rebuilds every layer from the current skin: the skin's memory need is checked and its image
  // read first (when it asks for too much or cannot be read, the old layers stay as they were),
  // then the old layers go and the tool makes its own
  // (BuildToolLayers); the tool's vertex stays on the same screen point when the new skin's base
  // centre differs. Requests a redraw.
  void BuildLayers();
  // BuildLayers for the skin that the skin list has just put in use by a Select or Reload. When
  // that skin is refused, the skin the layers stay from is put back in use, so that the tool is
  // still drawn from one skin, and the refusal goes on.
  void BuildLayersForNewSkin();
  TCaliperSkin *CurrentSkin() const;
  // The skin control `c` of the current skin, in skin order (nullptr without one).
  TRectPlus *Control(int c) const;
  // The base layer's pivot (the vertex relative to OriginX, OriginY); (0, 0) without a base.
  long double PivotX() const;
  long double PivotY() const;

  // ---- geometry
  // The direction of a window point seen from the vertex (radians, as ToolMath::AngleOfOffset).
  float AngleOf(float X, float Y) const;
  float NormalizeAngle(float A) const;
  float ClampToOne(float V) const;
  // Adds Delta to an axis' length (no limit here: the redraw clamps); ends typing and requests a
  // redraw once the tool has layers.
  void AddToLength(int axis, float Delta);

  // ---- mouse (the events of Src, which covers the whole window)
  void SrcMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SrcMouseMove(TShiftState Shift, int X, int Y);
  void SrcMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void SrcDblClick() = 0;
  // The press landed on control `c`: its pressed look, the pressed cursor, DragPart.
  bool PressButton(int c, int X, int Y, bool Modifier);
  // The pointer is on control `c`: lights it and shows its tooltip; `Reset` puts its looks back.
  bool HoverButton(int c, int X, int Y, const QString &Tip, bool Reset, bool Modifier);
  // Chooses the pointer shape for the part under (X, Y).
  virtual void UpdateCursor(TShiftState Shift, int X, int Y, bool Pressed) = 0;
  // The tooltip of control `c` (Close's follows the tray options).
  QString ControlTip(int c) const;
  QString ReadoutTip() const { return identity_.ReadoutTip; }
  // Src's cursor slot, hint and hint display (Src is the window's client area).
  TCursor SrcCursor = crDefault;
  void SetSrcCursor(TCursor slot);
  QString SrcHint;
  bool SrcShowHint = false;
  // Whether a layer exists and is hit at the window point.
  static bool Hit(TRotLayer *Layer, int X, int Y);
  // Window points to screen points (the window covers the desktop from its corner).
  QPoint WindowToScreen(int X, int Y) const;
  // The middle of the primary monitor in window pixels (its corner's place in the window plus
  // half its width and height, truncated): where Center On Screen puts the tool's vertex.
  QPoint PrimaryCentre() const;

  // ---- the step engine over an axis, and the auto-repeat of a held control (Repeat) with the
  // pointer carried along with the part (Carry)
  void FlipAxis(int axis, bool Up, bool Repeat, bool Carry);
  void RotateAxis(int axis, int32_t Step, bool Repeat, bool Carry);
  void SlideAlongAxis(int axis, int32_t Step, bool Repeat, bool Carry);
  void ExtendAxis(int axis, int32_t Step, bool Repeat, bool Carry);
  void MoveBy(int32_t Step, bool Horizontal, bool Repeat, bool Carry);
  void timMoverTimer(TTimer *Sender);

  // ---- keyboard and typed numbers
  // The keys every tool has: the pointer shape first; Ctrl+C copies the reading, Ctrl+V pastes,
  // Ctrl makes steps 10; Shift + arrows extend, Shift + "," / "." rotate, the arrows move; R
  // reloads the skin, F and L flip, S sticky angles, Q quits, H hides (with a usable tray), N
  // starts another copy, F1 help; other keys go to the tool (LetterKey). Always requests a redraw.
  void FormKeyDown(uint16_t &Key, TShiftState Shift);
  void FormKeyUp(uint16_t &Key, TShiftState Shift);
  // The readout's typing; Enter while typing hands the typed form to the tool (ApplyEnter) and
  // ends typing, unless the text is an operator alone. A form that does not convert raises and
  // leaves everything as it was.
  void FormKeyPress(QChar &Key);
  // The clipboard's text to the tool (PasteValue); anything that is not a number is ignored.
  void PasteFromClipboard();

  // ---- menus and option commands
  void BuildUnitsMenu() override;
  void BuildSkinsMenu(TSkinList *List);
  void ApplyStayOnTop();
  void ChooseUnit(TMenuItem *Sender);
  void ChooseSkin(TMenuItem *Sender);
  // False when the skin or its picture cannot be read: the skin in use stays with its layers and
  // its menu check (the reason is in Skins->Problem).
  bool SelectSkin(int32_t index);
  void ShowCustomUnits();
  void SetStayOnTop(bool Value);
  void SetStickyAngle(bool Value);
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
  void mnuShowTooltipsClick(TMenuItem *Sender);
  void mnuRunatStartUpClick(TMenuItem *Sender);
  void mnuHideSplashClick(TMenuItem *Sender);
  void mnuTransparencyClick(TMenuItem *Sender);
  void mnuMagnifierClick(TMenuItem *Sender);
  void mnuCenterOnScreenClick(TMenuItem *Sender);
  void mnuHelpClick(TMenuItem *Sender);
  void mnuWebLinkClick(TMenuItem *Sender);
  void mnuStickyAngleClick(TMenuItem *Sender);
  // The Units menu's zero item (the identity's ZeroItemCaption; nullptr for a tool without one).
  TMenuItem *ZeroItem() const;
  // Replaces the skin list (the old one is freed).
  void SetSkinList(std::unique_ptr<TSkinList> list);
  // How the dialog commands open their dialogs (the framework's dialogs unless replaced, so that
  // tests see the commands without a display).
  std::function<void()> OpenCustomUnitsDialog, OpenTransparencyDialog, OpenAboutThisSkinDialog,
      OpenHelpWindow;

  // Puts the tool back on the primary monitor in its start position (also when a redraw finds it
  // off the window).
  virtual void CenterOnScreen() = 0;

 protected:
  // ================================ hooks: what each tool supplies =============================
  // -- creation
  // Check marks of the tool's own menu items from the options (after the common ones).
  virtual void ApplyToolChecks() = 0;
  // The tool's state from the options (after OriginX, OriginY), and back into them after every
  // redraw (after X, Y).
  virtual void ReadToolState() = 0;
  virtual void StoreToolState() = 0;
  // -- layers
  // Clears every layer field of the tool's own (the layers themselves are freed by the base).
  virtual void ForgetToolLayers() = 0;
  // Makes the tool's layers from the skin's part and control images, BaseLayer first, with the
  // helpers below.
  virtual void BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part,
                               const TBitmap32 &control) = 0;
  // Adds the pictures of the tool's own layers for `skin` (its parts, bars, arc) to `budget`; the
  // controls and the readout are counted by the base.
  virtual void CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const = 0;
  // -- the redraw
  // The reading of the shown state (ShownValue, ShownText, the title and the tray hint).
  virtual void ReadingStep() = 0;
  // Places and turns every layer for the shown state (inside an update of Src).
  virtual void PlaceLayers() = 0;
  // The tool's turning parts, and how a dragged angle snaps (sticky angles).
  virtual int AxisCount() const = 0;
  virtual TToolAxis Axis(int i) = 0;
  virtual float SnapAngle(float angle) const = 0;
  // -- mouse
  virtual std::span<const TControlInfo> ControlTable() const = 0;
  // A part of the tool lies above control `c` at (X, Y) and takes the press or the hover instead.
  virtual bool ControlCovered(int c, int X, int Y) const = 0;
  // Whether control `c` takes part in the press and hover passes now.
  virtual bool ControlOffered(int c) const = 0;
  // A release control of the tool's own (paRelease) was released.
  virtual void ControlReleased(int c) = 0;
  // The tool's part under (X, Y) in its hit order; `none` where no part's visible pixel lies.
  virtual int PartAt(int X, int Y, int none) const = 0;
  // One drag step of DragPart to (X, Y) (the pointer moved since LastMouseX, LastMouseY).
  virtual void DragTo(TShiftState Shift, int X, int Y) = 0;
  // -- steps
  virtual std::span<const TRepeatKind> RepeatKinds() const = 0;
  // The control that extends axis `axis` in the direction of `Step` rides on the moving part.
  virtual bool ExtendControlRides(int axis, int32_t Step) const = 0;
  // -- keys
  // The axis the keys step (modifiers may choose another).
  virtual int KeyAxis(TShiftState Shift) const = 0;
  // A key the common keys do not take (letters of the tool's own).
  virtual void LetterKey(uint16_t Key, TShiftState Shift) = 0;
  // Enter of a typed form (not an operator alone): compute everything first, then apply.
  virtual void ApplyEnter(const ToolKeys::TEnterForm &Form) = 0;
  // The clipboard's text pasted as a reading; raises when it is not a number.
  virtual void PasteValue(const QString &Text) = 0;
  // -- menus
  // A unit was chosen (under the hourglass, after the selection).
  virtual void UnitChosen() = 0;
  // The zero item of the Units menu was clicked.
  virtual void ZeroItemClick(TMenuItem *Sender) = 0;
  // Before the menu opens: the current skin's colour indices from the options.
  virtual void SyncSkinColors() = 0;
  // -- moments a tool may keep something at (nothing unless a tool says so)
  // The very first step of every left press, before the press looks at anything.
  virtual void BeforeLeftPress() {}
  // Enter while typing, before the typed text is looked at (also for an operator alone and for a
  // text that does not convert).
  virtual void BeforeEnter() {}

  // ================================ helpers for the tools ======================================
  // A new menu item after `after` (in its parent menu), with a component name.
  TMenuItem *InsertMenuItemAfter(TMenuItem *after, const char *name, const QString &caption);
  // Attaches a handler of the tool to an item.
  template <class T>
  void OnMenuClick(TMenuItem *item, void (T::*handler)(TMenuItem *)) {
    T *self = static_cast<T *>(this);
    item->OnClick = [self, handler](TMenuItem *s) { (self->*handler)(s); };
  }
  // A new layer on Src: blend, merge, hit on visible pixels; the fast resampler when `resampled`
  // and the skin quality is high.
  TRotLayer *NewLayer(bool resampled);
  // The same settings for a layer of the tool's own kind, made on Src's layers.
  void PrepareLayer(TRotLayer *layer, bool resampled);
  // The three layers of every control in `inGroup`, in skin order, cut from `image`.
  void CreateButtonGroup(const TBitmap32 &image, const std::function<bool(const TRectPlus &)> &inGroup,
                         bool resampled);
  // TextLayer sized from the skin's SizeRect with the skin's font, when SizeRect is not empty.
  void CreateReadoutLayer(TCaliperSkin &skin, bool resampled);
  // ShownText into TextLayer (unless the same text is drawn on it already).
  void DrawReadoutText();
  // Sets a layer's position, pivot or angle only when it changes: a layer that did not move must
  // not make the next repaint compose its area again.
  static void SetLayerPosition(TRotLayer *l, TFloatPoint p);
  static void SetLayerPivot(TRotLayer *l, TFloatPoint p);
  static void SetLayerAngle(TRotLayer *l, float a);
  // The base drag: free (the pointer's offset) or along the nearest of the 45-degree directions
  // offset by `gridOffset` from the press.
  void MoveBaseFree(int X, int Y);
  void MoveBaseConstrained(int X, int Y, long double gridOffset);

  // ---- internals shared by the parts
  void DoClose(TCloseAction &action) override { FormClose(action); }
  // The unit's file and the options are saved at exit.
  void SaveAtExit();
  const TControlInfo *ControlInfo(int c) const;
  const TRepeatKind *RepeatKindOf(int32_t code) const;
  int32_t RepeatCode(TStepKind step, int axis) const;
  bool ExtendCarries(int axis, int32_t Step);
  void CarryAroundVertex();
  void ResetCloseLooks();

 private:
  void BuildCommonMenu();
  void WireHandlers();
  void CreateWindowCommon();
  void LoadCursors();
  void CreateButtonLayers(TButtonLayers &L, TRectPlus &Control, const TBitmap32 &Image,
                          const std::function<bool(const TRectPlus &)> &inGroup, bool resampled);
  void LoadSkinImages(TCaliperSkin &skin, TBitmap32 &part, TBitmap32 &control);
  // The pictures all the layers of `skin` will take; a skin that asks for more than a skin may use
  // is refused (EGraphicsError) before anything is loaded or freed.
  void CheckLayerBudget(TCaliperSkin &skin);
  void ComputeToolBounds();
  // The axes' shown angles from the stored ones: snapped while dragging (sticky angles, Ctrl
  // inverting the option), as they are otherwise.
  void ComputeShownAngles();
  std::unique_ptr<TSkinList> NewSkinList() const;
  void CheckShownSkinItem();  // the Skins menu's check on the current skin
  // After the monitors changed: the tool keeps its place on the monitor it lies on when that one
  // moved (the desktop's corner stays where the top-left monitor is, so the others may move), and
  // its place on the screen otherwise (its origin counts from the desktop's corner, which may
  // have moved); a tool that no monitor shows then is re-centred by the next redraw.
  void FollowMonitors();

  const TProgramIdentity &identity_;
  QString programFolder_;
  bool closing_ = false;
  bool rendering_ = false;
  bool dragStepUndrawn_ = false;  // a drag step changed the tool since the last redraw
  QPoint desktopOrigin_;            // the desktop's corner the tool's origin counts from
  std::vector<TMonitor> monitors_;  // ... and the monitors it was placed on
  std::unique_ptr<TCaliperOptions> options_;
  std::unique_ptr<TMeasurements> units_;
  std::unique_ptr<TSkinList> skins_;
  std::unique_ptr<TBitmap32> picture_;  // the faded, premultiplied picture handed to the window
  TRowSpans unfaded_;                   // recomposed since the last fade, row by row
  int fadedAlpha_ = -1;                 // the alpha the faded picture carries
  const TRotLayer *readoutFor_ = nullptr;  // the readout layer as last drawn, and its text
  QString readoutText_;
};
