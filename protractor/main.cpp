// The protractor program.
#include "framework/startup/ToolMainStartup.h"
#include "framework/dialogs/Splash.h"
#include "platform/gui/Application.h"
#include "platform/rtl/SysUtils.h"
#include "protractor/Automation.h"
#include "protractor/MainForm.h"
#include "protractor/Protractor_TLB.h"

int main(int argc, char **argv) {
  TApplicationHost host(argc, argv);
  int exitCode = 0;
  const int hostCode = host.Main([&] {
    const QString folder = IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName()));
    static TfrmMain *form = nullptr;
    TStartupHooks hooks;
    // Shown and painted before the main window is created (not on a hidden start or with
    // HideSplash set); it closes itself.
    hooks.ShowSplash = [] { TfrmSplash::ShowSplash(TProgramKind::Protractor); };
    hooks.CreateMainForm = [] { Application->CreateForm(form); };
    hooks.AutomationLibrary = &ProtractorTypeLibrary();
    hooks.CreateAutomationObject = [] { return CreateProtractorAutomationObject(); };
    hooks.ConnectAutomationEvents = [] {
      if (form) ConnectProtractorEvents(*form);
    };
    exitCode = RunToolProgram(TfrmMain::ProtractorIdentity(), folder, hooks);
  });
  return hostCode ? hostCode : exitCode;
}
