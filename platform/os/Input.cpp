#include "platform/os/Input.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>
#include <xcb/xcb.h>

#include <cstdlib>

QString TShiftState::ToString() const {
  static const struct {
    TShiftFlag flag;
    const char *name;
  } names[] = {{ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},   {ssLeft, "Left"},
               {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};
  QStringList parts;
  for (const auto &n : names)
    if (Contains(n.flag)) parts << QLatin1String(n.name);
  return parts.isEmpty() ? QStringLiteral("none") : parts.join('+');
}

namespace {

class TQtInput : public TInputService {
 public:
  QPoint CursorPos() override { return QCursor::pos(); }
  bool SetCursorPos(int X, int Y) override {
    if (!qGuiApp) return false;
    QCursor::setPos(X, Y);
    return true;
  }
  TShiftState Modifiers() override {
    if (!qGuiApp) return {};
    // The state of the keys now: keyboardModifiers() only follows events, which a window without
    // keyboard focus does not get. While a button pressed on one of our windows is held, though,
    // the pointer belongs to it and every pointer event brings the keys' state along: Qt's copy is
    // current then, and asking the window system (a round trip, at every redraw of a drag) is not
    // needed.
    const Qt::KeyboardModifiers m = QGuiApplication::mouseButtons() != Qt::NoButton
                                        ? QGuiApplication::keyboardModifiers()
                                        : QGuiApplication::queryKeyboardModifiers();
    TShiftState s;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
  }
  TShiftState MouseButtons() override {
    if (!qGuiApp) return {};
    // The buttons held now, as the X server has them: Qt's own state only follows the events we
    // got, and a release that went to another window (ours was hidden meanwhile, or a menu took
    // the pointer) would leave it held for good.
    TShiftState s;
    if (queryX11Buttons(s)) return s;
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
  }

 private:
  static bool queryX11Buttons(TShiftState &s) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return false;
    xcb_query_pointer_reply_t *r =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (!r) return false;
    if (r->mask & XCB_BUTTON_MASK_1) s |= ssLeft;
    if (r->mask & XCB_BUTTON_MASK_2) s |= ssMiddle;
    if (r->mask & XCB_BUTTON_MASK_3) s |= ssRight;
    free(r);
    return true;
  }
};

std::unique_ptr<TInputService> &current() {
  static std::unique_ptr<TInputService> service = std::make_unique<TQtInput>();
  return service;
}

}  // namespace

TInputService &Input() { return *current(); }

std::unique_ptr<TInputService> SetInputService(std::unique_ptr<TInputService> service) {
  auto previous = std::move(current());
  current() = service ? std::move(service) : std::make_unique<TQtInput>();
  return previous;
}

bool GetCursorPos(QPoint &P) {
  P = Input().CursorPos();
  return true;
}

QPoint GetCursorPos() { return Input().CursorPos(); }

bool SetCursorPos(int X, int Y) { return Input().SetCursorPos(X, Y); }

bool GetKeyboardState(TKeyboardState &State) {
  State.fill(0);
  const TShiftState m = Input().Modifiers();
  const TShiftState b = Input().MouseButtons();
  if (m.Contains(ssShift)) State[VK_SHIFT] = 0x80;
  if (m.Contains(ssCtrl)) State[VK_CONTROL] = 0x80;
  if (m.Contains(ssAlt)) State[VK_MENU] = 0x80;
  if (b.Contains(ssLeft)) State[VK_LBUTTON] = 0x80;
  if (b.Contains(ssRight)) State[VK_RBUTTON] = 0x80;
  if (b.Contains(ssMiddle)) State[VK_MBUTTON] = 0x80;
  return true;
}

bool KeyIsDown(uint16_t virtualKey) {
  if (virtualKey > 255) return false;
  // Asks only for what the key needs: each answer is a round trip to the window system, and the
  // programs ask for Ctrl at every redraw of a drag.
  switch (virtualKey) {
    case VK_SHIFT: return Input().Modifiers().Contains(ssShift);
    case VK_CONTROL: return Input().Modifiers().Contains(ssCtrl);
    case VK_MENU: return Input().Modifiers().Contains(ssAlt);
    default: break;
  }
  TKeyboardState state;
  GetKeyboardState(state);
  return (state[virtualKey] & 0x80) != 0;
}

TShiftState GetShiftState() { return Input().Modifiers(); }

TFakeInputGuard::TFakeInputGuard() {
  auto fake = std::make_unique<TFakeInput>();
  fake_ = fake.get();
  previous_ = SetInputService(std::move(fake));
}

TFakeInputGuard::~TFakeInputGuard() { SetInputService(std::move(previous_)); }
