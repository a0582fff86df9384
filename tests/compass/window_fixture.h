#pragma once
// The compass's window fixture: the shared template on a compass program folder. Its skin (the
// shared beam skin, support/progfolder) has Close on the base, Flip on the slide, the readout on
// the base, and the three measure-type controls on one spot of the base; BaseEdge 2 and BarRect
// at (0, 30) put the needle point 2 px right of and 35 px below the tool's origin.
#include "compass/MainForm.h"
#include "support/TestEnv.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

inline QString CompassSkinControls() {
  return QStringLiteral(
      "RadiusRect=20, 10, 12, 12, 0\nCircumferenceRect=20, 10, 12, 12, 0\n"
      "AreaRect=20, 10, 12, 12, 0");
}
inline QString CompassFolder() {
  return ProgFolder::MakeFor(TProgramKind::Compass, CompassSkinControls());
}

class TCompassWindowTest : public TToolWindowTest<TfrmMain, CompassFolder> {
 protected:
  // Creates the window on `folder` with the options `ini` (the section's lines), if any.
  TfrmMain &Start(const QString &ini = QString()) { return StartCounted("Compass.ini", ini); }
};
