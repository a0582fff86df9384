// The protractor program.
#include "framework/startup/ToolMainStartup.h"
#include "protractor/Automation.h"
#include "protractor/MainForm.h"
#include "protractor/Protractor_TLB.h"

// Passes a function that creates the automation object, not a finished object; RunToolMain's
// result becomes the exit code.
int main(int argc, char **argv) {
  return RunToolMain<TfrmMain>(argc, argv, TProgramKind::Protractor, ProtractorTypeLibrary(),
                               [] { return CreateProtractorAutomationObject(); });
}
