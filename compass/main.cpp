// The compass program.
#include "compass/Automation.h"
#include "compass/Compass_TLB.h"
#include "compass/MainForm.h"
#include "framework/startup/ToolMainStartup.h"

// The lambda is only handed over here; no automation object is made until it is called.
int main(int argc, char **argv) {
  return RunToolMain<TfrmMain>(argc, argv, TProgramKind::Compass, CompassTypeLibrary(),
                               [] { return CreateCompassAutomationObject(); });
}
