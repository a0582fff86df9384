#pragma once
// TForm: a top-level window with the class library's events.
//
// The form's logic lives in plain C++: the Qt window only translates its events and calls the
// Dispatch* entry points, which tests call directly to drive a form without a real pointer or
// keyboard. Each Dispatch* runs the matching virtual (MouseDown, KeyDown, ...), whose default runs
// the assignable handler (OnMouseDown, OnKeyDown, ...). Errors escaping a handler go to the
// application's error handling (Application->HandleException) and the program goes on.
//
// Rules:
// - Mouse: down, up, then OnClick for a left press and release over the form; a double click
//   arrives as down, up, click, DblClick, down with ssDouble, up (no second click). Coordinates are form pixels. The shift state holds Shift/Alt/Ctrl and the buttons held
//   (the pressed button included on down). While a button is held the form keeps the pointer (moves
//   outside still arrive). A right-button release over the form opens PopupMenu at the pointer when
//   the menu's AutoPopup is set, after OnMouseUp has run.
// - Keys: KeyDown with a virtual-key code, then KeyPress with the character the key typed (none
//   with Alt held, or for keys that type nothing), KeyUp on release; the shift state of a key-up
//   no longer holds a modifier whose own key was released.
// - Close: CloseQuery (OnCloseQuery may refuse), then OnClose with the action caHide, which the
//   handler may change (caNone: nothing happens). When this is the application's main form any
//   other action terminates the program (unless a terminate query says no); other forms are hidden
//   (caHide), minimised (caMinimize) or freed later from the event loop (caFree). Inside ShowModal
//   a close ends the modal loop with mrCancel. A close request from the window system takes the
//   same path.
// - OnCreate runs once: from Application->CreateForm, or at the first Show for a form made with new.

#include <QChar>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/os/Input.h"
#include "platform/os/Prompts.h"

class QWidget;
class QPainter;
class QRegion;
class QEvent;
class TPopupMenu;
class TForm;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum class TFormStyle { fsNormal, fsStayOnTop };

using TNotifyEvent = std::function<void(TForm *Sender)>;
using TCloseEvent = std::function<void(TForm *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TForm *Sender, bool &CanClose)>;
using TKeyEvent = std::function<void(TForm *Sender, uint16_t &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TForm *Sender, QChar &Key)>;
using TMouseEvent =
    std::function<void(TForm *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TForm *Sender, TShiftState Shift, int X, int Y)>;

class TForm {
 public:
  explicit TForm(TForm *Owner = nullptr);
  virtual ~TForm();
  TForm(const TForm &) = delete;
  TForm &operator=(const TForm &) = delete;

  // Events.
  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnClick, OnDblClick;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  QString Name;
  int Tag = 0;
  TForm *Owner() const { return owner_; }
  // The menu a right click opens (not owned).
  TPopupMenu *PopupMenu = nullptr;
  TModalResult ModalResult = mrNone;

  // Window.
  QString Caption() const;
  void SetCaption(const QString &caption);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  QRect BoundsRect() const;
  void SetBounds(int left, int top, int width, int height);
  void SetBounds(const QRect &r) { SetBounds(r.left(), r.top(), r.width(), r.height()); }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);  // before the first Show
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  bool Visible() const;
  void SetVisible(bool visible) { visible ? Show() : Hide(); }
  void Show();
  void Hide();
  void BringToFront();
  // Whether this form is the active window of the desktop.
  bool Active() const;
  // Shows the form modally and waits until ModalResult is set (or the form is closed, which gives
  // mrCancel). Returns ModalResult.
  int ShowModal();
  // Asks to close (see the rules above).
  void Close();
  // Runs OnCloseQuery; true when the form may close.
  virtual bool CloseQuery();
  // Frees the form from the event loop, after the handler that asked has ended.
  void Release();
  // Runs OnDestroy and frees the form now (the forms it owns first). Deleting a form directly
  // frees it without OnDestroy.
  void Free();

  // OnCreate, once (Application->CreateForm calls it; Show calls it when nobody did).
  void Created();
  bool WasCreated() const { return created_; }

  // Entry points for input: the Qt window calls these, tests call them directly.
  void DispatchMouseDown(TMouseButton button, TShiftState shift, int X, int Y);
  void DispatchMouseUp(TMouseButton button, TShiftState shift, int X, int Y);
  void DispatchMouseMove(TShiftState shift, int X, int Y);
  // A double click of `button` (the second press): DblClick, then MouseDown with ssDouble.
  void DispatchDoubleClick(TMouseButton button, TShiftState shift, int X, int Y);
  // A key press: KeyDown, then KeyPress when `ch` is not null and Alt is not held.
  void DispatchKeyDown(uint16_t key, TShiftState shift, QChar ch = QChar());
  void DispatchKeyUp(uint16_t key, TShiftState shift);

  // The Qt window (created with the form; platform code only).
  QWidget *Widget() const;
  // Platform code only: paints the window (the layered window draws its picture through this).
  void SetPaintHandler(std::function<void(QPainter &, const QRegion &)> handler);
  // Platform code only: the window paints itself into its native window (no toolkit painting and
  // no backing store), `handler` being asked for every region to paint; set it before the native
  // window is made. An empty handler returns to the paint handler above.
  void SetNativePaintHandler(std::function<void(const QRegion &)> handler);

 protected:
  // The virtuals behind the events; the defaults run the handlers.
  virtual void DoCreate();
  virtual void DoClose(TCloseAction &action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int X, int Y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int X, int Y);
  virtual void MouseMove(TShiftState shift, int X, int Y);
  virtual void DblClick();
  virtual void Click();
  virtual void KeyDown(uint16_t &key, TShiftState shift);
  virtual void KeyUp(uint16_t &key, TShiftState shift);
  virtual void KeyPress(QChar &key);

 private:
  friend class TFormWidget;
  void ApplyFlags();
  void OpenPopupAt(int X, int Y);

  TForm *owner_;
  std::vector<TForm *> owned_;
  std::unique_ptr<class TFormWidget> widget_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  bool created_ = false;
  bool closing_ = false;
  bool inModal_ = false;
  bool leftDownInside_ = false;  // a left press began on the form (a click needs press + release)
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets deferred work see a freed form
};

// Translation of Qt input to the form's terms (used by the Qt window; exposed for tests).
namespace FormInput {
// Shift/Alt/Ctrl from Qt modifiers, buttons from Qt buttons.
TShiftState ShiftState(int qtModifiers, int qtButtons);
// The virtual-key code of a Qt key (0 when it has none). `keypad` marks keypad keys.
uint16_t VirtualKey(int qtKey, bool keypad);
// The character a key typed, from the event text: one character, none with Alt (or for text that
// is empty or longer). Control characters (Enter 13, Backspace 8, Ctrl+letter) pass.
QChar TypedChar(const QString &text, TShiftState shift);
// The shift state of a key-up: the modifier whose own key went up no longer counts.
TShiftState KeyUpShift(uint16_t key, TShiftState shift);
}  // namespace FormInput
