// The calipers program.
#include "calipers/Automation.h"
#include "calipers/Calipers_TLB.h"
#include "calipers/MainForm.h"
#include "framework/startup/ToolMainStartup.h"

int main(int argc, char **argv) {
  // The automation object comes from a lambda, so it is made when RunToolMain calls it, not here.
  return RunToolMain<TfrmMain>(argc, argv, TProgramKind::Calipers, CalipersTypeLibrary(),
                               [] { return CreateCalipersAutomationObject(); });
}
