// The protractor's keyboard: command keys (move, extend, rotate, flip, colours, options, copy and
// paste, quit, hide, new copy, help) and the readout's typed calculator.
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "framework/mainwindow/ToolKeys.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "platform/gui/Application.h"
#include "platform/os/Shell.h"
#include "protractor/MainForm.h"

using ToolKeys::CheckedDivide;
using ToolKeys::CheckedF32;
using ToolKeys::CheckedF64;

// Multiplies by PixelNum and divides by UnitNum: with 360 degrees equal to 400 units, "100"
// becomes 90. Without a Units list both factors stay 1 and the number is taken as degrees. Text
// that is not a number raises, and the callers rely on that to abandon the change.
float TfrmMain::TextToDegrees(const QString &Text) const {
  const long double v = StrToFloat(Text);
  long double pixels = 1, units = 1;
  if (Units) {
    pixels = Units->GetPixelNum(Units->Selected);
    units = Units->GetUnitNum(Units->Selected);
  }
  return CheckedF32(CheckedDivide(v * pixels, units));
}

void TfrmMain::PasteFromClipboard() {
  const QString text = ToolKeys::ClipboardText();
  try {
    const float d = TextToDegrees(text);
    ShownText = FloatToStr(d);
    // Adding AngleA and ZeroOffset undoes the subtraction in RelativeAngle, so arm B lands where
    // the reading equals the pasted value. Parsing ShownText again, not using d, ties the angle to
    // the number as written there.
    AngleB = NormalizeAngle(CheckedF32(StrToFloat(ShownText) + AngleA + ZeroOffset));
    Typing = false;
    NeedsRender = true;
  } catch (const std::exception &) {
    // Anything that is not a number is ignored.
  }
}

void TfrmMain::FormKeyDown(uint16_t &Key, TShiftState Shift) {
  UpdateCursor(Shift, LastMouseX, LastMouseY, Dragging);
  // Alt selects arm B for the extend, rotate and flip keys.
  const bool armA = !Shift.Contains(ssAlt);
  int32_t Step = 1;
  // Ctrl makes a step ten times as large, except with C and V, which use the clipboard here.
  if (Shift.Contains(ssCtrl)) {
    if (Key == 'C')
      CopyTextToClipboard(ShownText);
    else if (Key == 'V')
      PasteFromClipboard();
    else
      Step = 10;
  }
  if (Shift.Contains(ssShift)) {
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
      const int s = ToolKeys::ArrowExtendStep(AngleA, Key, Step);
      if (s != 0) ExtendArm(s, false, false, armA);
    } else if (Key == VK_OEM_COMMA) {
      RotateArm(-Step, false, false, armA);
    } else if (Key == VK_OEM_PERIOD) {
      RotateArm(Step, false, false, armA);
    }
  } else {
    switch (Key) {
      case VK_UP: MoveBy(-Step, false, false, false); break;
      case VK_DOWN: MoveBy(Step, false, false, false); break;
      case VK_LEFT: MoveBy(-Step, true, false, false); break;
      case VK_RIGHT: MoveBy(Step, true, false, false); break;
      default: break;
    }
  }

  // Letter keys act whatever modifiers are held.
  switch (Key) {
    case 'R':
      if (Skins) Skins->Reload();
      BuildLayers();
      break;
    case 'C':
      // Ctrl+C has already copied the text above and must not change the colour as well.
      if (!Shift.Contains(ssCtrl)) NextSlideAColor();
      break;
    case 'I': mnuSwapAnglesClick(mnuSwapAngles); break;
    case 'K': NextSlideBColor(); break;
    case 'F': FlipArm(true, false, false, armA); break;
    case 'L': FlipArm(false, false, false, armA); break;
    case 'S': mnuStickyAngleClick(mnuStickyAngle); break;
    case 'A': mnuLinkAnglesClick(mnuLinkAngles); break;
    case 'Q':
      CloseExits = true;
      Close();
      break;
    case 'H':
      // Only when the notification area can bring the tool back.
      if (TrayUsable()) {
        // CloseExits is false just for this one Close and then true again, so that the hiding does
        // not carry over to a later close.
        CloseExits = false;
        Close();
        CloseExits = true;
      }
      break;
    case 'N':
      ShellExecute(QStringLiteral("open"), Application->ExeName(), QString(), QString(),
                   SW_SHOWNORMAL);
      break;
    case VK_F1: ShowHelp(); break;
    default: break;
  }
  NeedsRender = true;
}

void TfrmMain::FormKeyUp(uint16_t &, TShiftState Shift) {
  const TCursor c = ToolKeys::KeyUpCursor(SrcCursor, Shift);
  if (c != SrcCursor) SetSrcCursor(c);
  UpdateCursor(Shift, LastMouseX, LastMouseY, Dragging);
}

// Enter applies the typed text to arm B; other characters are offered to TypedCharacter. Setting
// Key to 0 marks a character as consumed, and Enter without typing is passed on unchanged.
void TfrmMain::FormKeyPress(QChar &Key) {
  if (Key.unicode() == 13) {
    if (Typing) {
      const ToolKeys::TEnterForm f = ToolKeys::SplitEnterText(ShownText);
      // Everything is computed before anything changes: a text that is not a number (or a unit
      // that cannot convert) raises and leaves the angle, the text and the typing as they were.
      if (!f.OperatorAlone()) {
        float b;
        const char16_t op = f.Op.unicode();
        if (op == 0) {
          // A plain number is the wanted reading, so it counts from arm A plus the zero offset.
          // The + and - forms shift arm B from where it stands: at 350 degrees, +20 gives 10.
          b = NormalizeAngle(CheckedF32(static_cast<long double>(TextToDegrees(f.Rest)) + AngleA +
                                        ZeroOffset));
        } else if (op == '+') {
          b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleB) + TextToDegrees(f.Rest)));
        } else if (op == '-') {
          b = NormalizeAngle(CheckedF32(static_cast<long double>(AngleB) - TextToDegrees(f.Rest)));
        } else {
          // The operand of * and / is a bare factor, not converted from the unit. It scales the
          // clockwise angle from A to B: with A at 10 and B at 40, *2 gives 70 and /2 gives 25.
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
            // A divisor of zero or below lays arm B on arm A, without dividing.
            b = AngleA;
          }
        }
        AngleB = b;
        // Lets ReadingStep write the readout again; an operator alone does not get here, so typing
        // goes on.
        Typing = false;
      }
      Key = QChar(0);
    }
  } else if (ToolKeys::TypedCharacter(Key, ShownText, Typing)) {
    Key = QChar(0);
  }
  NeedsRender = true;
}
