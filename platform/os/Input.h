#pragma once
// Pointer position, keyboard and mouse-button state, behind a replaceable input service so that
// main-window logic runs in tests without a display.
//
// - Positions are device pixels of the virtual desktop (high-DPI scaling is off in the programs).
// - GetCursorPos/SetCursorPos read and move the real pointer; moving it produces a mouse move for
//   the window under it, as a user's move would.
// - The keyboard and mouse-button state is the state of the keys and buttons now (not the state
//   of the last event), so that it is right also while our window has no keyboard focus, and
//   after a release that went to another window.

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Modifier keys, mouse buttons and the double-click mark of an input event.
enum TShiftFlag : uint8_t {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftFlag flag) : bits_(flag) {}  // NOLINT: a single flag is a state
  static constexpr TShiftState FromBits(uint8_t bits) {
    TShiftState s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(TShiftFlag flag) const { return (bits_ & flag) != 0; }
  // Shift, Alt or Ctrl held.
  constexpr bool AnyModifier() const { return (bits_ & (ssShift | ssAlt | ssCtrl)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr TShiftState operator|(TShiftState o) const { return FromBits(bits_ | o.bits_); }
  constexpr TShiftState operator&(TShiftState o) const { return FromBits(bits_ & o.bits_); }
  constexpr TShiftState Without(TShiftFlag flag) const { return FromBits(bits_ & ~flag); }
  TShiftState &operator|=(TShiftState o) {
    bits_ |= o.bits_;
    return *this;
  }
  constexpr bool operator==(const TShiftState &) const = default;
  // "Shift+Ctrl+Left", for test messages.
  QString ToString() const;

 private:
  uint8_t bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) {
  return TShiftState(a) | TShiftState(b);
}

// Virtual-key codes the programs test.
enum : uint16_t {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,  // Alt
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,  // "/?"
};

// 256 key entries; bit 0x80 of an entry is set while that key is down.
using TKeyboardState = std::array<uint8_t, 256>;

class TInputService {
 public:
  virtual ~TInputService() = default;
  virtual QPoint CursorPos() = 0;
  // Moves the pointer; false when the platform refused.
  virtual bool SetCursorPos(int X, int Y) = 0;
  // Shift, Alt and Ctrl held now.
  virtual TShiftState Modifiers() = 0;
  // Mouse buttons held now (ssLeft, ssRight, ssMiddle).
  virtual TShiftState MouseButtons() = 0;
};

// The service in use (the Qt one unless replaced).
TInputService &Input();
// Replaces the service; returns the previous one. Passing nullptr restores the Qt service.
std::unique_ptr<TInputService> SetInputService(std::unique_ptr<TInputService> service);

// The pointer position; always true (kept for the callers' shape).
bool GetCursorPos(QPoint &P);
QPoint GetCursorPos();
bool SetCursorPos(int X, int Y);
// Fills `State` from the held modifiers and mouse buttons: VK_SHIFT, VK_CONTROL, VK_MENU,
// VK_LBUTTON, VK_RBUTTON, VK_MBUTTON (other keys read as up). Always true.
bool GetKeyboardState(TKeyboardState &State);
// Whether the key is down now (the high bit of its keyboard-state entry).
bool KeyIsDown(uint16_t virtualKey);
// Shift, Alt and Ctrl held now.
TShiftState GetShiftState();

// An input service for tests: the pointer and keys are fields; SetCursorPos moves the pointer and
// records the call.
class TFakeInput : public TInputService {
 public:
  QPoint pos;
  TShiftState modifiers;
  TShiftState buttons;
  bool refuseMoves = false;  // SetCursorPos fails and leaves the pointer
  std::vector<QPoint> moves;  // every SetCursorPos request, in order

  QPoint CursorPos() override { return pos; }
  bool SetCursorPos(int X, int Y) override {
    moves.emplace_back(X, Y);
    if (refuseMoves) return false;
    pos = QPoint(X, Y);
    return true;
  }
  TShiftState Modifiers() override { return modifiers; }
  TShiftState MouseButtons() override { return buttons; }
};

// Installs a TFakeInput for the guard's lifetime.
class TFakeInputGuard {
 public:
  TFakeInputGuard();
  ~TFakeInputGuard();
  TFakeInputGuard(const TFakeInputGuard &) = delete;
  TFakeInputGuard &operator=(const TFakeInputGuard &) = delete;
  TFakeInput &operator*() { return *fake_; }
  TFakeInput *operator->() { return fake_; }

 private:
  TFakeInput *fake_;
  std::unique_ptr<TInputService> previous_;
};
