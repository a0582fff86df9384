#pragma once
// A tool's main window for the fuzz targets that drive it: created once, against the desktop
// fakes (an 800 x 600 monitor, the presenter, tray, timers, input, prompts, menus, clipboard and
// shell), in a program folder with a small default skin; closing is asked for but never done,
// and dialogs and errors go nowhere.
#include <QString>

#include "framework/mainwindow/ToolMainForm.h"
#include "support/fakes_fixture.h"

struct TFuzzDesktop : TWindowFakes {
  TFuzzDesktop();
  // Cuts the window off from the dialogs, the close and the error boxes, then creates it.
  void Create(TToolMainForm &form);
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
