/*
 * Turns key presses into readout text, splits that text for Enter, and converts numbers with range
 * checks. The functions keep no state of their own: the shown text and the typing flag belong to
 * the caller and are changed through references.
 */
#include "framework/mainwindow/ToolKeys.h"

#include <cfloat>
#include <cmath>

#include "platform/os/Clipboard.h"

namespace ToolKeys {

float CheckedF32(long double v) {
  // NaN is tested first because it would pass the range comparison below; an infinity is caught
  // there as an overflow.
  if (std::isnan(v)) throw EInvalidOp();
  if (std::fabs(v) > static_cast<long double>(FLT_MAX)) throw EOverflow();
  return static_cast<float>(v);
}

double CheckedF64(long double v) {
  if (std::isnan(v)) throw EInvalidOp();
  if (std::fabs(v) > static_cast<long double>(DBL_MAX)) throw EOverflow();
  return static_cast<double>(v);
}

long double CheckedDivide(long double a, long double b) {
  if (b == 0) throw EZeroDivide();
  return a / b;
}

bool TypedCharacter(QChar ch, QString &ShownText, bool &Typing) {
  const char16_t c = ch.unicode();
  if (c == 8) {
    if (!ShownText.isEmpty()) ShownText.chop(1);
    Typing = true;
    return true;
  }
  if (c == '+' || c == '-' || c == '*' || c == '/') {
    ShownText = QString(ch);
    // Typing is now on, so the next digit joins the operator: "+" then "5" gives "+5".
    Typing = true;
    return true;
  }
  if (c >= '0' && c <= '9') {
    if (Typing)
      ShownText += ch;
    else
      ShownText = QString(ch);
    Typing = true;
    return true;
  }
  if (c == '.') {
    if (Typing && !ShownText.contains(QLatin1Char('.')))
      ShownText += ch;
    else
      ShownText = QStringLiteral(".");
    Typing = true;
    return true;
  }
  return false;
}

TEnterForm SplitEnterText(const QString &text) {
  TEnterForm f;
  if (!text.isEmpty()) {
    const QChar c = text.at(0);
    // A leading minus counts as an operator, so "-5" splits into "-" and "5" and is not a negative
    // number.
    for (char op : {'+', '-', '*', '/'})
      if (c == QLatin1Char(op)) {
        f.Op = c;
        f.Rest = text.mid(1);
        return f;
      }
  }
  f.Rest = text;
  return f;
}

int ArrowExtendStep(float a, uint16_t key, int Step) {
  int result = 0;
  const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
  const bool vertical = key == VK_UP || key == VK_DOWN;
  if (!horizontal && !vertical) return 0;
  // Angles grow clockwise here, with down as positive: at 135 degrees Left and Down lengthen,
  // Right and Up shorten.
  if (a < 90 && horizontal) result = key == VK_LEFT ? -Step : Step;
  if (0 < a && a < 180 && vertical) result = key == VK_UP ? -Step : Step;
  if (a > 90 && horizontal) result = key == VK_LEFT ? Step : -Step;
  if ((a > 180 || a < 0) && vertical) result = key == VK_UP ? Step : -Step;
  return result;
}

TCursor KeyUpCursor(TCursor current, TShiftState Shift) {
  if (Shift.AnyModifier() && current == 3) return 13;
  if (!Shift.AnyModifier() && current == 13) return 3;
  return current;
}

void CopyTextToClipboard(const QString &Text) {
  // Without a clipboard object the copy is silently skipped.
  if (TClipboard *c = Clipboard()) c->SetAsText(Text);
}

QString ClipboardText() {
  TClipboard *c = Clipboard();
  return c ? c->AsText() : QString();
}

}  // namespace ToolKeys
