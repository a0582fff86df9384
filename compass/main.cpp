// The compass program.
#include "compass/MainForm.h"
#include "framework/startup/ToolMainStartup.h"

int main(int argc, char **argv) {
  // No automation server yet: the compass offers no class object to clients.
  return RunToolMain<TfrmMain>(argc, argv, TProgramKind::Compass, nullptr, {});
}
