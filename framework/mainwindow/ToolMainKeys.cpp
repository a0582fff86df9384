// The shared main window's keyboard: the command keys every tool has and the readout's typing.
#include "framework/mainwindow/ToolKeys.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/model/SkinList.h"
#include "platform/gui/Application.h"
#include "platform/os/Shell.h"

void TToolMainForm::PasteFromClipboard() {
  const QString text = ToolKeys::ClipboardText();
  try {
    PasteValue(text);
  } catch (const std::exception &) {
    // Anything that is not a number is ignored.
  }
}

void TToolMainForm::FormKeyDown(uint16_t &Key, TShiftState Shift) {
  UpdateCursor(Shift, LastMouseX, LastMouseY, Dragging);
  const int axis = KeyAxis(Shift);
  int32_t Step = 1;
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
      // The arrows read the first axis' direction, whichever axis they extend.
      const int s = ToolKeys::ArrowExtendStep(Axis(0).Angle, Key, Step);
      if (s != 0) ExtendAxis(axis, s, false, false);
    } else if (Key == VK_OEM_COMMA) {
      RotateAxis(axis, -Step, false, false);
    } else if (Key == VK_OEM_PERIOD) {
      RotateAxis(axis, Step, false, false);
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
      // A skin that can no longer be read (or its picture) stays on screen as it was.
      if (!Skins || Skins->Reload()) BuildLayersForNewSkin();
      break;
    case 'F': FlipAxis(axis, true, false, false); break;
    case 'L': FlipAxis(axis, false, false, false); break;
    case 'S': mnuStickyAngleClick(mnuStickyAngle); break;
    case 'Q':
      CloseExits = true;
      Close();
      break;
    case 'H':
      // Only when the notification area can bring the tool back.
      if (TrayUsable()) {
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
    default: LetterKey(Key, Shift); break;
  }
  NeedsRender = true;
}

void TToolMainForm::FormKeyUp(uint16_t &, TShiftState Shift) {
  const TCursor c = ToolKeys::KeyUpCursor(SrcCursor, Shift);
  if (c != SrcCursor) SetSrcCursor(c);
  UpdateCursor(Shift, LastMouseX, LastMouseY, Dragging);
}

void TToolMainForm::FormKeyPress(QChar &Key) {
  if (Key.unicode() == 13) {
    if (Typing) {
      BeforeEnter();
      const ToolKeys::TEnterForm f = ToolKeys::SplitEnterText(ShownText);
      // The tool computes everything before anything changes: a text that is not a number (or
      // a unit that cannot convert) raises and leaves the tool, the text and the typing as they
      // were.
      if (!f.OperatorAlone()) {
        ApplyEnter(f);
        Typing = false;
      }
      Key = QChar(0);
    }
  } else if (ToolKeys::TypedCharacter(Key, ShownText, Typing)) {
    Key = QChar(0);
  }
  NeedsRender = true;
}
