/*
 * Sends made-up mouse, key and close events to forms and checks which handlers run, in what order
 * and with what values. A logging form turns each input handler call into one line of text, so a
 * whole exchange is compared as a list. Events go in through sendEvent, which returns after
 * delivery, or straight through the form's Dispatch methods; either way the result can be checked
 * at once. The tests of closing also run the event loop, because a form that frees itself does so
 * only there. Menus and error prompts are caught by recorder guards.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

// A form that writes down every event it gets.
struct TLogForm : TForm {
  // One list for all handlers, so the order between different kinds of event is checked too.
  QStringList log;
  TLogForm() {
    // The size matters to the mouse tests: x = 350 and x = 400 are off a form 300 wide.
    SetBounds(0, 0, 300, 200);
    OnMouseDown = [this](TForm *, TMouseButton b, TShiftState s, int x, int y) {
      log << QString("down %1 %2 %3,%4").arg(int(b)).arg(s.ToString()).arg(x).arg(y);
    };
    OnMouseUp = [this](TForm *, TMouseButton b, TShiftState s, int x, int y) {
      log << QString("up %1 %2 %3,%4").arg(int(b)).arg(s.ToString()).arg(x).arg(y);
    };
    OnMouseMove = [this](TForm *, TShiftState s, int x, int y) {
      log << QString("move %1 %2,%3").arg(s.ToString()).arg(x).arg(y);
    };
    OnClick = [this](TForm *) { log << "click"; };
    OnDblClick = [this](TForm *) { log << "dblclick"; };
    // The key arrives by reference, so a handler could change it; this one only reads it.
    OnKeyDown = [this](TForm *, uint16_t &k, TShiftState s) {
      log << QString("keydown %1 %2").arg(k).arg(s.ToString());
    };
    OnKeyUp = [this](TForm *, uint16_t &k, TShiftState s) {
      log << QString("keyup %1 %2").arg(k).arg(s.ToString());
    };
    // Logs the character's code, so that control characters can be compared: Return gives "press
    // 13".
    OnKeyPress = [this](TForm *, QChar &c) { log << QString("press %1").arg(c.unicode()); };
  }
};

// The held buttons are those down after the event, as Qt reports them: a press includes its own
// button and a release leaves it out.
void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               QPoint p, Qt::KeyboardModifiers mods = {}) {
  // The position is in the widget's coordinates and the global one is derived from it. The event
  // can live on the stack because sendEvent neither keeps nor deletes it.
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, mods);
  QCoreApplication::sendEvent(w, &e);
}

// The text is what the key would type, given apart from the key code, so a test can pair any key
// with any character.
void SendKey(QWidget *w, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
             const QString &text = QString(), bool autoRepeat = false) {
  QKeyEvent e(type, key, mods, text, autoRepeat);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(FormMouse, QtEventsArriveInTheClassLibrarysOrder) {
  TLogForm f;
  QWidget *w = f.Widget();
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 20}, Qt::ControlModifier);
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {400, 25});  // outside, captured
  // The release is two pixels from the press but still on the form, so it counts as a click.
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {12, 20});
  // Qt sends this in place of the second press. The form must turn it into two calls: first the
  // double click, then a mouse down whose shift state has Double.
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {12, 20});
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {12, 20});
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {350, 5});  // off the form
  EXPECT_EQ(f.log, QStringList({
                       "down 0 Ctrl+Left 10,20",
                       "move Left 400,25",
                       "up 0 none 12,20",
                       "click",
                       "dblclick",
                       "down 0 Left+Double 12,20",
                       "up 0 none 12,20",  // the second release of a double click is no click
                       "down 0 Left 5,5",
                       "up 0 none 350,5",  // released off the form: no click
                   }));
}

TEST(FormMouse, RightReleaseOpensTheAutoPopupMenuAfterMouseUp) {
  TMenuRecorderGuard menus;
  TLogForm f;
  TPopupMenu menu;
  f.PopupMenu = &menu;
  // No menu count reaches 99 here, so the check for 0 fails if the handler never ran.
  size_t shownAtUp = 99;
  // Replaces the logging handler; it notes how many menus had been shown by the time it ran.
  f.OnMouseUp = [&](TForm *, TMouseButton, TShiftState, int, int) { shownAtUp = menus->shown.size(); };
  f.DispatchMouseDown(mbRight, ssRight, 30, 40);
  EXPECT_TRUE(menus->shown.empty());  // not on the press
  f.DispatchMouseUp(mbRight, {}, 30, 40);
  EXPECT_EQ(shownAtUp, 0u);  // the menu comes after the handler
  ASSERT_EQ(menus->shown.size(), 1u);
  EXPECT_EQ(menus->shown[0].menu, &menu);
  // The menu opens at the release point in screen coordinates, not in the form's own.
  EXPECT_EQ(menus->shown[0].at, f.Widget()->mapToGlobal(QPoint(30, 40)));
  menu.AutoPopup = false;
  // The same release again with AutoPopup off: the count must stay at 1.
  f.DispatchMouseUp(mbRight, {}, 30, 40);
  EXPECT_EQ(menus->shown.size(), 1u);
  // Qt's context-menu request on the press must not reach a menu of its own.
  EXPECT_EQ(f.Widget()->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST(FormKeys, KeyDownThenCharacterThenKeyUpWithoutTheReleasedModifier) {
  TLogForm f;
  QWidget *w = f.Widget();
  // One Qt key press can give two calls, first the key and then the character it types; here both
  // are 13.
  SendKey(w, QEvent::KeyPress, Qt::Key_Return, {}, "\r");
  SendKey(w, QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, "f");          // Alt types nothing
  SendKey(w, QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");   // Ctrl+C is char 3
  SendKey(w, QEvent::KeyPress, Qt::Key_5, Qt::ControlModifier, "5");      // Ctrl+digit: none
  SendKey(w, QEvent::KeyPress, Qt::Key_Greater, Qt::ShiftModifier, ">");  // the period key
  SendKey(w, QEvent::KeyRelease, Qt::Key_Greater, Qt::ShiftModifier, ">", true);  // repeat: dropped
  // The event still carries the Shift modifier although Shift is the key being released. The form
  // has to take it out, so the log expects "none".
  SendKey(w, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(f.log, QStringList({
                       "keydown 13 none", "press 13",
                       "keydown 70 Alt",
                       "keydown 67 Ctrl", "press 3",
                       "keydown 53 Ctrl",
                       "keydown 190 Shift", "press 62",
                       "keyup 16 none",
                   }));
}

TEST(FormKeys, VirtualKeysOfQtKeys) {
  struct Case {
    int qt;
    // The keypad flag changes the answer for some keys: Period is 190 on the main keyboard and 110
    // on the keypad. Left is 37 on both.
    bool keypad;
    uint16_t vk;
  } cases[] = {
      {Qt::Key_A, false, 65},      {Qt::Key_Z, false, 90},        {Qt::Key_0, false, 48},
      {Qt::Key_7, true, 0x67},     {Qt::Key_Left, false, 37},     {Qt::Key_Up, false, 38},
      {Qt::Key_Right, false, 39},  {Qt::Key_Down, false, 40},     {Qt::Key_Left, true, 37},
      {Qt::Key_F1, false, 112},    {Qt::Key_F12, false, 123},     {Qt::Key_Comma, false, 188},
      {Qt::Key_Less, false, 188},  {Qt::Key_Period, false, 190},  {Qt::Key_Greater, false, 190},
      {Qt::Key_Period, true, 110}, {Qt::Key_Enter, true, 13},     {Qt::Key_Backspace, false, 8},
      {Qt::Key_Shift, false, 16},  {Qt::Key_Control, false, 17},  {Qt::Key_Alt, false, 18},
      {Qt::Key_Plus, true, 107},   {Qt::Key_Asterisk, true, 106}, {Qt::Key_Slash, false, 191},
      {Qt::Key_Exclam, false, 49}, {Qt::Key_unknown, false, 0},   {Qt::Key_Eacute, false, 0},
  };
  // Shifted characters map back to the key that types them: Exclam gives 49, the key of the digit
  // 1, and Less gives the same 188 as Comma. A key with no virtual code, such as Eacute, gives 0.
  // The hex setting affects only the Qt key in a failure message.
  for (const Case &c : cases)
    EXPECT_EQ(FormInput::VirtualKey(c.qt, c.keypad), c.vk) << std::hex << c.qt;
}

TEST(FormKeys, TypedCharacters) {
  EXPECT_EQ(FormInput::TypedChar("7", {}), QChar('7'));
  EXPECT_EQ(FormInput::TypedChar("\b", {}), QChar(8));
  EXPECT_EQ(FormInput::TypedChar("+", ssShift), QChar('+'));
  // A null character means that nothing is typed. That is the answer for empty text, for more than
  // one character, for 0x7f and for anything typed with Alt, whereas backspace and the Ctrl codes
  // do come through.
  EXPECT_TRUE(FormInput::TypedChar("", {}).isNull());
  EXPECT_TRUE(FormInput::TypedChar("ab", {}).isNull());
  EXPECT_TRUE(FormInput::TypedChar("\x7f", {}).isNull());
  EXPECT_TRUE(FormInput::TypedChar("x", ssAlt).isNull());
  EXPECT_EQ(FormInput::TypedChar("\x16", ssCtrl), QChar(0x16));
  // Only the modifier that belongs to the released key is removed: releasing Ctrl with Ctrl and
  // Shift held leaves Shift, and releasing A leaves Ctrl alone.
  EXPECT_EQ(FormInput::KeyUpShift(VK_CONTROL, ssCtrl | ssShift), TShiftState(ssShift));
  EXPECT_EQ(FormInput::KeyUpShift('A', ssCtrl), TShiftState(ssCtrl));
}

TEST(FormEvents, AnErrorInOneHandlerIsReportedAndLaterEventsStillRun) {
  // Collects the messages, so the error can be compared as text.
  TPromptRecorderGuard prompts;
  TLogForm f;
  f.OnKeyDown = [](TForm *, uint16_t &, TShiftState) { throw std::runtime_error("Invalid value"); };
  // The first argument is the virtual key and the last the character; both are 49 here, and only
  // the key handler throws.
  f.DispatchKeyDown('1', {}, '1');
  EXPECT_EQ(prompts->messages, QStringList({"Invalid value"}));
  EXPECT_EQ(f.log, QStringList({"press 49"}));  // the character still came
}

TEST(FormClose, ActionsDecideWhatHappens) {
  struct Case {
    TCloseAction action;
    bool canClose;
    bool visibleAfter;
    bool freed;
  } cases[] = {
      {caHide, true, false, false},
      {caNone, true, true, false},
      {caHide, false, true, false},  // OnCloseQuery refused: OnClose does not run
      {caFree, true, false, true},
  };
  for (const Case &c : cases) {
    // Held by a plain pointer because with caFree the form deletes itself; an owner here would
    // delete it a second time.
    auto *f = new TForm;
    // The handlers below capture these by reference, so the form must be gone before the loop body
    // ends. Both ways of freeing it see to that.
    bool destroyed = false, closeRan = false;
    f->OnCloseQuery = [&](TForm *, bool &can) { can = c.canClose; };
    f->OnClose = [&](TForm *, TCloseAction &a) {
      closeRan = true;
      EXPECT_EQ(a, caHide);  // the default
      a = c.action;
    };
    f->OnDestroy = [&](TForm *) { destroyed = true; };
    f->Show();
    f->Close();
    // OnClose runs exactly when OnCloseQuery agreed.
    EXPECT_EQ(closeRan, c.canClose);
    EXPECT_FALSE(destroyed);  // never freed inside Close
    // A close with caFree only schedules the deletion; this is where it takes place.
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, c.freed) << int(c.action);
    // After caFree the pointer dangles, so the form may be touched only if OnDestroy has not run.
    if (!destroyed) {
      EXPECT_EQ(f->Visible(), c.visibleAfter) << int(c.action);
      f->Free();
    }
  }
}

TEST(FormClose, WindowSystemRequestTakesTheSamePath) {
  TForm f;
  int closes = 0;
  f.OnClose = [&](TForm *, TCloseAction &a) {
    ++closes;
    a = caNone;
  };
  f.Show();
  QCloseEvent e;
  QCoreApplication::sendEvent(f.Widget(), &e);
  EXPECT_EQ(closes, 1);
  // An ignored close event is what keeps Qt from hiding the widget, so caNone has to reach the
  // event as well as the form.
  EXPECT_FALSE(e.isAccepted());
  EXPECT_TRUE(f.Visible());
}

TEST(FormLifecycle, OnCreateRunsOnceAtTheFirstShowAndOwnedFormsGoWithTheOwner) {
  auto *owner = new TForm;
  int creates = 0, shows = 0;
  owner->OnCreate = [&](TForm *) { ++creates; };
  owner->OnShow = [&](TForm *) { ++shows; };
  owner->Show();
  owner->Show();
  owner->Hide();
  owner->Show();
  EXPECT_EQ(creates, 1);
  // Three calls of Show but two events: the second call finds the form visible already and does
  // not count.
  EXPECT_EQ(shows, 2);
  bool childDestroyed = false;
  // The test never frees the child itself; freeing the owner must do it and run the child's
  // OnDestroy.
  auto *child = new TForm(owner);
  child->OnDestroy = [&](TForm *) { childDestroyed = true; };
  owner->Free();
  EXPECT_TRUE(childDestroyed);
}

TEST(FormModal, ReturnsTheModalResultOrCancelWhenClosed) {
  TForm dlg;
  // ShowModal blocks, so the result has to be set from a timer that fires inside its event loop.
  // Setting it is enough to end the loop.
  QTimer::singleShot(10, [&] { dlg.ModalResult = mrOk; });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_FALSE(dlg.Visible());
  QTimer::singleShot(10, [&] { dlg.Close(); });
  // The same form is shown again after mrOk. The old result must not carry over, or this call
  // would not return mrCancel.
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

TEST(FormWindow, BoundsCaptionAndLiveStayOnTop) {
  TForm f;
  f.SetBorderStyle(TBorderStyle::bsNone);
  // A negative left edge is valid, as on a monitor left of the main one, and must come back
  // unchanged.
  f.SetBounds(-100, 50, 640, 480);
  f.SetCaption("Protractor");
  EXPECT_EQ(f.BoundsRect(), QRect(-100, 50, 640, 480));
  EXPECT_EQ(f.Caption(), "Protractor");
  EXPECT_TRUE(f.Widget()->windowFlags() & Qt::FramelessWindowHint);
  f.Show();
  f.SetFormStyle(TFormStyle::fsStayOnTop);
  EXPECT_TRUE(f.Visible());  // changing the hint does not hide a shown window
  EXPECT_TRUE(f.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}
