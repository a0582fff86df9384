#pragma once
// The protractor's window fixture: the shared template on a protractor program folder.
#include "protractor/MainForm.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

inline QString ProtractorFolder() { return ProgFolder::Make(); }

using TProtractorWindowTest = TToolWindowTest<TfrmMain, ProtractorFolder>;
