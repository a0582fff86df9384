#pragma once
// The keyboard mechanics that the three tools share: the typed-number state machine of the
// readout, the Enter forms' split into operator and number, the Shift + arrow sign table, the
// pointer shape on a key release, checked conversions for typed and pasted numbers, and the
// clipboard text of the reading.

#include <QChar>
#include <QString>
#include <cstdint>

#include "platform/gui/Cursors.h"
#include "platform/os/Input.h"
#include "platform/rtl/SysUtils.h"

namespace ToolKeys {

// A value stored into a 32-bit float field: EOverflow when it is beyond the float range, and
// EInvalidOp when it is not a number, instead of an infinity or NaN that would spread.
float CheckedF32(long double v);
// The same for a 64-bit field.
double CheckedF64(long double v);
// a / b, with EZeroDivide for b = 0.
long double CheckedDivide(long double a, long double b);

// The readout's character handling for Backspace, "+", "-", "*", "/", the digits and ".":
// - Backspace: the text loses its last character, typing begins (also on a shown reading);
// - an operator: the text is that operator alone;
// - a digit: the text is the digit when not typing, else the digit is appended;
// - ".": the text is "." when not typing or when it holds a point already, else it is appended.
// Each sets Typing and returns true (the character is used); other characters return false and
// change nothing. Enter is the caller's.
bool TypedCharacter(QChar ch, QString &ShownText, bool &Typing);

// The Enter forms: the first character of the typed text, when it is "+", "-", "*" or "/"
// (checked in this order), and the rest.
struct TEnterForm {
  QChar Op;     // null for a plain number
  QString Rest;  // the number after the operator (the whole text without one)
  bool OperatorAlone() const { return !Op.isNull() && Rest.isEmpty(); }
};
TEnterForm SplitEnterText(const QString &text);

// The step that Shift + an arrow key extends an arm (or leg, or slide) by, from the raw angle `a`
// of the reference part: the arrow that points along the part lengthens it, the opposite one
// shortens it. The four tests run in order, each overriding the one before for its keys:
//   a < 90: Left -Step, Right +Step;   0 < a < 180: Up -Step, Down +Step;
//   a > 90: Left +Step, Right -Step;   a > 180 or a < 0: Up +Step, Down -Step.
// 0 means the key does nothing (Left/Right at exactly 90, Up/Down at exactly 0 or 180, other keys).
int ArrowExtendStep(float a, uint16_t key, int Step);

// The pointer shape after a key went up: the control pointer (3) becomes the "plus" pointer (13)
// while a modifier is still held, and back when none is.
TCursor KeyUpCursor(TCursor current, TShiftState Shift);

// Puts the reading on the clipboard as text (an empty reading gives an empty text). Text is
// handed over as Unicode: every character of the reading reaches the clipboard.
void CopyTextToClipboard(const QString &Text);
// The clipboard's text (empty when it holds none).
QString ClipboardText();

}  // namespace ToolKeys

using ToolKeys::CopyTextToClipboard;
