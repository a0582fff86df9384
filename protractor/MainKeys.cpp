// The protractor's part of the keyboard: Alt picks arm B, its letter keys, and the readout's typed
// calculator (Enter and paste), which set arm B from arm A.
#include "framework/mainwindow/ToolKeys.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/Measurements.h"
#include "protractor/MainForm.h"

using ToolKeys::CheckedDivide;
using ToolKeys::CheckedF32;
using ToolKeys::CheckedF64;

// Turns typed or pasted text into a new direction for arm B, usually measured from arm A.
// TextToDegrees scales the number by the selected unit's pixels-to-units ratio, or leaves it
// unscaled when there is no unit list. PasteValue and ApplyEnter build on it, then add AngleA and
// ZeroOffset or adjust the present AngleB. The letter keys only forward to the commands that the
// menu uses.
float TfrmMain::TextToDegrees(const QString &Text) const {
  const long double v = StrToFloat(Text);
  long double pixels = 1, units = 1;
  if (Units) {
    pixels = Units->GetPixelNum(Units->Selected);
    units = Units->GetUnitNum(Units->Selected);
  }
  return CheckedF32(CheckedDivide(v * pixels, units));
}

void TfrmMain::PasteValue(const QString &Text) {
  const float d = TextToDegrees(Text);
  // The angle is read back from its own text, so arm B matches exactly what the readout shows.
  ShownText = FloatToStr(d);
  AngleB = NormalizeAngle(CheckedF32(StrToFloat(ShownText) + AngleA + ZeroOffset));
  Typing = false;
  NeedsRender = true;
}

int TfrmMain::KeyAxis(TShiftState Shift) const { return Shift.Contains(ssAlt) ? 1 : 0; }

void TfrmMain::LetterKey(uint16_t Key, TShiftState Shift) {
  switch (Key) {
    case 'C':
      if (!Shift.Contains(ssCtrl)) NextSlideAColor();
      break;
    case 'I': mnuSwapAnglesClick(mnuSwapAngles); break;
    case 'K': NextSlideBColor(); break;
    case 'A': mnuLinkAnglesClick(mnuLinkAngles); break;
    default: break;
  }
}

void TfrmMain::ApplyEnter(const ToolKeys::TEnterForm &f) {
  float b;
  const char16_t op = f.Op.unicode();
  // Without an operator the number is absolute: with AngleA 30, ZeroOffset 10 and 45 degrees
  // typed, B becomes 85. Plus and minus start from AngleB and ignore ZeroOffset.
  if (op == 0) {
    b = NormalizeAngle(CheckedF32(static_cast<long double>(TextToDegrees(f.Rest)) + AngleA +
                                  ZeroOffset));
  } else if (op == '+') {
    b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleB) + TextToDegrees(f.Rest)));
  } else if (op == '-') {
    b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleB) - TextToDegrees(f.Rest)));
  } else {
    // Here the operand is a plain factor, so no unit conversion applies.
    const double k = CheckedF64(StrToFloat(f.Rest));
    const float rel = NormalizeAngle(
        ToolMath::F32(static_cast<long double>(NormalizeAngle(AngleB)) - NormalizeAngle(AngleA)));
    if (op == '*') {
      const double r = CheckedF64(static_cast<long double>(rel) * k);
      b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleA) + r));
    } else if (k > 0) {
      const double r = CheckedF64(static_cast<long double>(rel) / k);
      b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleA) + r));
    } else {
      // A zero or negative divisor lays arm B on arm A.
      b = AngleA;
    }
  }
  AngleB = b;
}
