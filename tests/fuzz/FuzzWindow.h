#pragma once
// A tool's main window for the fuzz targets that drive it: created once, against the desktop
// fakes (an 800 x 600 monitor, the presenter, tray, timers, input, prompts, menus, clipboard and
// shell), in a program folder with a small default skin; closing is asked for but never done,
// and dialogs and errors go nowhere.
#include <QString>
#include <cstdint>
#include <span>

#include "framework/mainwindow/ToolMainForm.h"
#include "support/fakes_fixture.h"

struct TFuzzDesktop : TWindowFakes {
  TFuzzDesktop();
  // Cuts the window off from the dialogs, the close and the error boxes, then creates it.
  void Create(TToolMainForm &form);

  // The keyboard action of the input byte data[i] (below 0x7F) on `form`: 0x0D Enter, 0x08
  // Backspace, another byte below 0x20 a command key (the next byte chooses it from `keys`, this
  // one's low bits the modifiers, as Modifiers reads them; the fake keyboard holds them), anything
  // else typed as a character. `i` ends on the last byte used; false when the input ended first.
  bool KeyAction(TForm &form, const uint8_t *data, size_t size, size_t &i,
                 std::span<const uint16_t> keys);
  // Ctrl+V of the next `n` bytes of the input (as far as it goes) as text; `i` ends on the last.
  void Paste(TForm &form, const uint8_t *data, size_t size, size_t &i, size_t n);
  // 1 Shift, 2 Alt, 4 Ctrl.
  static TShiftState Modifiers(uint8_t bits);
  // The fakes record what they were shown for the tests; here that record would only grow from
  // one input to the next, so it is forgotten (with any answers left for questions). Qt's own
  // caches (fonts) are trimmed by timers, which need the event loop: it runs once.
  void Forget();
};

template <class TWindow>
struct TFuzzWindowOf : TFuzzDesktop {
  QString folder;
  TWindow *form = nullptr;

  // The window on the program folder `programFolder`, created.
  explicit TFuzzWindowOf(const QString &programFolder) : folder(programFolder) {
    form = new TWindow;
    form->SetProgramFolder(folder);
    Create(*form);
  }
};
