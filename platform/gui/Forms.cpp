/*
 * Turns Qt window events into form events: a private widget translates modifiers, buttons and key
 * codes into virtual-key terms and hands them to the form's Dispatch methods. Those call small
 * forwarding methods, which run the program's handlers, inside Application->Guard. A form owns its
 * widget and deletes the forms registered under it. Because a handler may destroy the form it was
 * called from, code that touches members after a handler first copies alive_ into a weak_ptr and
 * stops once that has expired. Close, ShowModal and Release cooperate through ModalResult,
 * inModal_ and the event loop.
 */
#include "platform/gui/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/gui/Application.h"
#include "platform/gui/Menus.h"

// ---------------------------------------------------------------------------------------------
// Input translation

namespace FormInput {

TShiftState ShiftState(int qtModifiers, int qtButtons) {
  TShiftState s;
  if (qtModifiers & Qt::ShiftModifier) s |= ssShift;
  if (qtModifiers & Qt::AltModifier) s |= ssAlt;
  if (qtModifiers & Qt::ControlModifier) s |= ssCtrl;
  if (qtButtons & Qt::LeftButton) s |= ssLeft;
  if (qtButtons & Qt::RightButton) s |= ssRight;
  if (qtButtons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Letters and digits pass through because Qt's codes for them equal their character codes. The
// keypad flag matters for digits and for the punctuation keys that also exist on the keypad: Key_5
// gives '5' on the main block and VK_NUMPAD0 + 5 on the keypad. Unlisted keys give 0, which
// DispatchKeyDown and DispatchKeyUp take as no key event.
uint16_t VirtualKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16_t(qtKey);  // 'A'..'Z'
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? uint16_t(VK_NUMPAD0 + (qtKey - Qt::Key_0)) : uint16_t(qtKey);
  // Both ranges are contiguous, so an offset is enough: Key_F5 gives VK_F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return uint16_t(VK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; the shift state still tells the two apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    // Punctuation: the key's code, whichever of its two characters it typed (US layout).
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Period:
    case Qt::Key_Greater: return keypad ? uint16_t(VK_DECIMAL) : uint16_t(VK_OEM_PERIOD);
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return keypad ? uint16_t(VK_SUBTRACT) : uint16_t(VK_OEM_MINUS);
    case Qt::Key_Plus: return keypad ? uint16_t(VK_ADD) : uint16_t(VK_OEM_PLUS);
    case Qt::Key_Equal: return VK_OEM_PLUS;
    // On the main block the asterisk is Shift+8, so it reports the digit key; the keypad has a key
    // of its own for it.
    case Qt::Key_Asterisk: return keypad ? uint16_t(VK_MULTIPLY) : uint16_t('8');
    case Qt::Key_Slash:
    case Qt::Key_Question: return keypad ? uint16_t(VK_DIVIDE) : uint16_t(VK_OEM_2);
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    // Shifted digits report their digit key.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

// Gives the single character a key press types, or a null QChar for none. Text of any length but 1
// is refused, which covers keys without text and characters that need a surrogate pair.
QChar TypedChar(const QString &text, TShiftState shift) {
  if (shift.Contains(ssAlt) || text.size() != 1) return QChar();
  const QChar c = text[0];
  if (c.unicode() == 0x7F) return QChar();  // Delete types nothing
  // With Ctrl only control characters are typed (Ctrl+C is 3); Ctrl+digit types nothing.
  if (shift.Contains(ssCtrl) && c.unicode() >= 0x20) return QChar();
  return c;
}

// Drops the modifier whose own key is being released, in case the event's flags still list it.
// Releasing Shift while Ctrl is held therefore reports ssCtrl alone.
TShiftState KeyUpShift(uint16_t key, TShiftState shift) {
  switch (key) {
    case VK_SHIFT: return shift.Without(ssShift);
    case VK_CONTROL: return shift.Without(ssCtrl);
    case VK_MENU: return shift.Without(ssAlt);
    default: return shift;
  }
}

}  // namespace FormInput

// ---------------------------------------------------------------------------------------------
// The Qt window of a form

namespace {

// When this returns false, out is left unset, so callers must return before reading it.
bool toButton(Qt::MouseButton b, TMouseButton &out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

// Forwards its events to the form through a plain back pointer. The form owns this widget and
// destroys it, so the pointer stays valid for the widget's whole life. A handler may delete the
// form and this widget with it, so the event methods touch no member after dispatching.
class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TForm *form) : form_(form) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Right-button presses and releases reach the form; it opens its menu after the release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
  }

  std::function<void(QPainter &, const QRegion &)> paint;
  std::function<void(const QRegion &)> nativePaint;

  // Painted by the native handler: no paint engine, so the toolkit neither keeps a backing store
  // for the window nor clears it.
  QPaintEngine *paintEngine() const override { return nativePaint ? nullptr : QWidget::paintEngine(); }

 protected:
  // Qt's buttons() includes the button of a press but no longer the button of a release: a plain
  // left click arrives as a down with ssLeft and an up without it.
  static TShiftState shiftOf(const QMouseEvent *e) {
    return FormInput::ShiftState(int(e->modifiers()), int(e->buttons()));
  }
  void mousePressEvent(QMouseEvent *e) override {
    TMouseButton b;
    if (!toButton(e->button(), b)) return;
    const QPoint p = e->position().toPoint();
    form_->DispatchMouseDown(b, shiftOf(e), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    TMouseButton b;
    if (!toButton(e->button(), b)) return;
    const QPoint p = e->position().toPoint();
    form_->DispatchMouseUp(b, shiftOf(e), p.x(), p.y());
  }
  void mouseDoubleClickEvent(QMouseEvent *e) override {
    TMouseButton b;
    if (!toButton(e->button(), b)) return;
    const QPoint p = e->position().toPoint();
    form_->DispatchDoubleClick(b, shiftOf(e), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent *e) override {
    const QPoint p = e->position().toPoint();
    form_->DispatchMouseMove(shiftOf(e), p.x(), p.y());
  }
  void keyPressEvent(QKeyEvent *e) override {
    const TShiftState shift = FormInput::ShiftState(int(e->modifiers()), 0);
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const uint16_t vk = FormInput::VirtualKey(e->key(), keypad);
    form_->DispatchKeyDown(vk, shift, FormInput::TypedChar(e->text(), shift));
  }
  void keyReleaseEvent(QKeyEvent *e) override {
    // Held keys repeat their key-down only, as the programs expect.
    if (e->isAutoRepeat()) return;
    const TShiftState shift = FormInput::ShiftState(int(e->modifiers()), 0);
    const uint16_t vk = FormInput::VirtualKey(e->key(), e->modifiers() & Qt::KeypadModifier);
    form_->DispatchKeyUp(vk, FormInput::KeyUpShift(vk, shift));
  }
  void closeEvent(QCloseEvent *e) override {
    // The window system asked: the form decides (and hides or frees itself).
    e->ignore();
    form_->Close();
  }
  void paintEvent(QPaintEvent *e) override {
    // The native handler comes first: while it is set, paintEngine() returns null and a QPainter
    // could not be opened on this widget.
    if (nativePaint) return nativePaint(e->region());
    if (!paint) return QWidget::paintEvent(e);
    QPainter p(this);
    paint(p, e->region());
  }

 private:
  TForm *form_;
};

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TForm *Owner) : owner_(Owner), widget_(std::make_unique<TFormWidget>(this)) {
  // The owner's list is what makes the owner delete this form; the destructor takes the entry out
  // again.
  if (owner_) owner_->owned_.push_back(this);
  ApplyFlags();
}

// Expiring alive_ first tells callers further up the stack that the form is gone. The loop runs
// over a copy because each owned form erases itself from owned_ in its own destructor. OnDestroy
// is not run here, only by Free.
TForm::~TForm() {
  alive_.reset();
  const auto owned = owned_;
  for (TForm *f : owned) delete f;
  if (owner_) {
    auto &list = owner_->owned_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  Application->FormDestroyed(this);
  widget_.reset();
}

// Owned forms are freed first, so their OnDestroy handlers run while this form still exists. The
// object is gone on return, so the caller must not touch it afterwards.
void TForm::Free() {
  const auto owned = owned_;
  for (TForm *f : owned) f->Free();
  if (OnDestroy) Application->Guard([this] { OnDestroy(this); });
  delete this;
}

QWidget *TForm::Widget() const { return widget_.get(); }

void TForm::SetPaintHandler(std::function<void(QPainter &, const QRegion &)> handler) {
  widget_->paint = std::move(handler);
}

// The attribute and the handler change together: WA_PaintOnScreen belongs with the null paint
// engine the widget reports while the handler is set. An empty handler returns the widget to
// ordinary painting.
void TForm::SetNativePaintHandler(std::function<void(const QRegion &)> handler) {
  widget_->setAttribute(Qt::WA_PaintOnScreen, bool(handler));
  widget_->nativePaint = std::move(handler);
}

QString TForm::Caption() const { return widget_->windowTitle(); }
void TForm::SetCaption(const QString &caption) { widget_->setWindowTitle(caption); }
// These read geometry(), which for a window leaves out the frame and title bar; SetBounds uses the
// same rectangle.
int TForm::Left() const { return widget_->geometry().left(); }
int TForm::Top() const { return widget_->geometry().top(); }
int TForm::Width() const { return widget_->geometry().width(); }
int TForm::Height() const { return widget_->geometry().height(); }
QRect TForm::BoundsRect() const { return widget_->geometry(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become 0: a width of -5 is set as 0.
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  ApplyFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  ApplyFlags();
}

// Rebuilds the whole flag set from both style fields, so the order in which the two setters are
// called does not matter.
void TForm::ApplyFlags() {
  Qt::WindowFlags flags;
  switch (borderStyle_) {
    case TBorderStyle::bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case TBorderStyle::bsDialog: flags = Qt::Dialog; break;
    case TBorderStyle::bsToolWindow: flags = Qt::Tool; break;
    case TBorderStyle::bsSingle:
    case TBorderStyle::bsSizeable: flags = Qt::Window; break;
  }
  if (formStyle_ == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (widget_->testAttribute(Qt::WA_WState_Created) && widget_->windowHandle()) {
    // A live window changes its hints without being hidden and shown again.
    widget_->overrideWindowFlags(flags);
    // overrideWindowFlags() only records the flags in the widget; this call passes them to the
    // native window.
    widget_->windowHandle()->setFlags(flags);
  } else {
    // setWindowFlags() hides a window that is showing, which is why it is kept for widgets without
    // a native window.
    widget_->setWindowFlags(flags);
  }
}

bool TForm::Visible() const { return widget_->isVisible(); }

void TForm::Created() {
  if (created_) return;
  // Set before the handler runs, so that an OnCreate which calls Show() does not start creation
  // again.
  created_ = true;
  // An error in the creation handler is reported and the form goes on.
  Application->Guard([this] { DoCreate(); });
}

void TForm::Show() {
  if (!created_) Created();
  // Read after Created(), because OnCreate may already have shown the form; OnShow then does not
  // run a second time. The handler runs with the window already visible.
  const bool wasVisible = widget_->isVisible();
  widget_->show();
  if (!wasVisible) Application->Guard([this] { DoShow(); });
}

// OnHide runs only when a visible window becomes hidden, so repeated calls do nothing.
void TForm::Hide() {
  if (!widget_->isVisible()) return;
  widget_->hide();
  Application->Guard([this] { DoHide(); });
}

void TForm::BringToFront() {
  widget_->raise();
  widget_->activateWindow();
}

bool TForm::Active() const { return widget_->isActiveWindow(); }

// Runs a nested event loop until ModalResult is set, the window is hidden, the application
// terminates or the form is destroyed. A call made while the form is already modal returns
// mrCancel at once.
int TForm::ShowModal() {
  if (inModal_) return mrCancel;
  inModal_ = true;
  // Cleared before Show(), so a result set by the OnShow handler is kept and ends the loop before
  // it starts.
  ModalResult = mrNone;
  const std::weak_ptr<int> alive = alive_;
  widget_->setWindowModality(Qt::ApplicationModal);
  Show();
  // The alive test must stay first, since the other conditions read members of the form.
  while (!alive.expired() && ModalResult == mrNone && widget_->isVisible() &&
         !Application->Terminated())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (alive.expired()) return mrCancel;
  // The loop ended without a result, because the window was hidden or the application is
  // terminating; that counts as a cancel.
  if (ModalResult == mrNone) ModalResult = mrCancel;
  inModal_ = false;
  Hide();
  widget_->setWindowModality(Qt::NonModal);
  return ModalResult;
}

// Without a handler the answer is yes. If Guard returns false the answer is no, whatever canClose
// holds by then.
bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery && !Application->Guard([&] { OnCloseQuery(this, canClose); })) return false;
  return canClose;
}

void TForm::Close() {
  // Stops a close handler that calls Close() from starting a second close. The Reset object clears
  // the flag on every return path, but only if the form still exists.
  if (closing_) return;
  closing_ = true;
  const std::weak_ptr<int> alive = alive_;
  struct Reset {
    TForm *f;
    std::weak_ptr<int> alive;
    ~Reset() {
      if (!alive.expired()) f->closing_ = false;
    }
  } reset{this, alive};

  if (!CloseQuery() || alive.expired()) return;
  // The action used when no OnClose handler changes it.
  TCloseAction action = caHide;
  if (!Application->Guard([&] { DoClose(action); }) || alive.expired()) return;
  if (action == caNone) return;
  // A modal form is only given a result here, and a result set by a handler is kept. ShowModal
  // then leaves its loop and does the hiding, so the chosen action is not carried out.
  if (inModal_) {
    if (ModalResult == mrNone) ModalResult = mrCancel;
    return;
  }
  // Closing the main form asks to end the application in place of the chosen action; if
  // QueryTerminate() refuses, the form stays as it is.
  if (Application->MainForm() == this) {
    if (Application->QueryTerminate()) Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: widget_->showMinimized(); break;
    case caFree: Release(); break;
    case caNone: break;
  }
}

// Hides the window now, without OnHide, and leaves Free to a queued call, so a handler of this
// form that calls Release can return first. Without an application object there is no queue, and
// the form is freed at once.
void TForm::Release() {
  const std::weak_ptr<int> alive = alive_;
  if (!QCoreApplication::instance()) return Free();
  widget_->hide();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive] {
        // The form may be gone before the queued call runs, for example after a second Release or
        // when its owner was destroyed.
        if (!alive.expired()) Free();
      },
      Qt::QueuedConnection);
}

void TForm::DispatchMouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  if (button == mbLeft) leftDownInside_ = true;
  Application->Guard([&] { MouseDown(button, shift, X, Y); });
}

// The order is MouseUp, then Click, then the popup menu, with a check after each handler that the
// form still exists.
void TForm::DispatchMouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  const std::weak_ptr<int> alive = alive_;
  Application->Guard([&] { MouseUp(button, shift, X, Y); });
  if (alive.expired()) return;
  if (button == mbLeft && leftDownInside_) {
    // A click is a press and a release of the left button, the release over the form.
    leftDownInside_ = false;
    // Qt keeps sending events to the pressed widget, so a release can carry outside coordinates.
    // For a form 200 wide, X from 0 to 199 counts and -1 or 200 gives no click.
    if (QRect(0, 0, Width(), Height()).contains(X, Y)) {
      Application->Guard([&] { Click(); });
      if (alive.expired()) return;
    }
  }
  if (button == mbRight) OpenPopupAt(X, Y);
}

void TForm::DispatchMouseMove(TShiftState shift, int X, int Y) {
  Application->Guard([&] { MouseMove(shift, X, Y); });
}

// A left double click gives MouseDown, MouseUp, Click, DblClick, MouseDown with ssDouble, then
// MouseUp without a Click. Other buttons skip DblClick.
void TForm::DispatchDoubleClick(TMouseButton button, TShiftState shift, int X, int Y) {
  const std::weak_ptr<int> alive = alive_;
  if (button == mbLeft) {
    Application->Guard([&] { DblClick(); });
    if (alive.expired()) return;
  }
  // The second press of a double click is no start of a click.
  leftDownInside_ = false;
  Application->Guard([&] { MouseDown(button, shift | ssDouble, X, Y); });
}

// The two events are independent: a key without a virtual code, such as an accented letter, skips
// KeyDown but still reaches KeyPress with its character.
void TForm::DispatchKeyDown(uint16_t key, TShiftState shift, QChar ch) {
  const std::weak_ptr<int> alive = alive_;
  uint16_t k = key;
  if (k != 0) Application->Guard([&] { KeyDown(k, shift); });
  if (alive.expired() || ch.isNull() || shift.Contains(ssAlt)) return;
  QChar c = ch;
  Application->Guard([&] { KeyPress(c); });
}

void TForm::DispatchKeyUp(uint16_t key, TShiftState shift) {
  uint16_t k = key;
  if (k != 0) Application->Guard([&] { KeyUp(k, shift); });
}

void TForm::OpenPopupAt(int X, int Y) {
  if (!PopupMenu || !PopupMenu->AutoPopup) return;
  // Mouse positions are relative to the form, while the menu is given screen coordinates.
  const QPoint global = widget_->mapToGlobal(QPoint(X, Y));
  TPopupMenu *menu = PopupMenu;
  Application->Guard([&] { menu->Popup(global.x(), global.y()); });
}

// From here on each method forwards to the program's handler and does nothing when none is set.
// They catch nothing themselves; their callers above wrap them in Guard.
void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TForm::DoClose(TCloseAction &action) {
  if (OnClose) OnClose(this, action);
}
void TForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TForm::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, X, Y);
}
void TForm::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, X, Y);
}
void TForm::MouseMove(TShiftState shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, shift, X, Y);
}
void TForm::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TForm::Click() {
  if (OnClick) OnClick(this);
}
void TForm::KeyDown(uint16_t &key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TForm::KeyUp(uint16_t &key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TForm::KeyPress(QChar &key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
