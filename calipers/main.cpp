// The calipers program.
#include "calipers/MainForm.h"
#include "framework/startup/ToolMainStartup.h"

int main(int argc, char **argv) {
  // No automation server yet: the calipers offer no class object to clients.
  return RunToolMain<TfrmMain>(argc, argv, TProgramKind::Calipers, nullptr, {});
}
