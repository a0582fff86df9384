#pragma once
// The protractor's main window for the fuzz targets that drive it: created once, against the
// desktop fakes (an 800 x 600 monitor, the presenter, tray, timers, input, prompts, menus,
// clipboard and shell), in a program folder with a small default skin; closing is asked for but
// never done, and dialogs and errors go nowhere.
#include "protractor/MainForm.h"
#include "support/fakes_fixture.h"

struct TFuzzWindow : TWindowFakes {
  QString folder;
  TfrmMain *form = nullptr;

  TFuzzWindow();
  // The fakes record what they were shown for the tests; here that record would only grow from
  // one input to the next, so it is forgotten. Qt's own caches (fonts) are trimmed by timers,
  // which need the event loop: it runs once.
  void Forget();
};
