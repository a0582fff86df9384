#pragma once
// The program block the three tools share: the command-line scan (start in the notification area,
// skin packages unpacked before any window exists), the application's start with the automation
// server's switches and registration, the splash choice, the main window's creation, the class
// object offered to clients, the program's path in the registry, and the message loop.

#include <QString>
#include <QStringList>
#include <functional>

#include "framework/automation/ToolAppObject.h"
#include "framework/dialogs/Splash.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "platform/automation/ComServer.h"
#include "platform/automation/TypeLib.h"
#include "platform/gui/Application.h"
#include "platform/rtl/SysUtils.h"

struct TStartupScan {
  bool StartInTray = false;
  QStringList Packages;  // installed, in argument order
};

// Scans `args` (index 0 is the program itself and passes the same tests): "/m" in any letter case
// sets StartInTray, every argument with the identity's package extension is installed into the
// program folder's "skins" at that point of the scan (its ini member becomes the options file's
// skinPath). An installation error is raised to the caller.
TStartupScan ScanCommandLine(const QStringList &args, const QString &programFolder,
                             const TProgramIdentity &identity);

// Writes the program path as "InstalPath" under HKEY_LOCAL_MACHINE and the identity's key, and
// the identification the web links read there, "Version" (ProgramVersionText) and "appid"
// (the identity's AppId), each only when the key has no such value yet, so that an
// installation's own values are kept (a "Version" of 1.0 that earlier starts wrote is replaced).
// Failures are silent.
void WriteInstalPath(const TProgramIdentity &identity, const QString &exeName);

// The program's version as the web links read it: "4", which reads back in any locale.
QString ProgramVersionText();

struct TStartupHooks {
  // Creates the main window through Application->CreateForm.
  std::function<void()> CreateMainForm;
  // Shows the splash window (when the program has one and it is wanted); may be empty. It runs
  // before the main window is created; once the message loop has shown the main window the
  // splash is raised above it again.
  std::function<void()> ShowSplash;

  // The program's automation server; none while AutomationLibrary is null. The start switches
  // ("/" or "-" with AUTOMATION, EMBEDDING, REGSERVER, UNREGSERVER, any case) are read when the
  // application starts: every start but UNREGSERVER registers the class, and REGSERVER and
  // UNREGSERVER end the program there (no splash, no window). Otherwise the class object, which
  // makes CreateAutomationObject's objects, is offered once the main window exists, after
  // ConnectAutomationEvents has connected the window's events. Whether closing the program while
  // clients hold objects asks first is the identity's AskBeforeClosingWithClients.
  const TTypeLibrary *AutomationLibrary = nullptr;
  TComServer::TCreateInstance CreateAutomationObject;
  std::function<void()> ConnectAutomationEvents;
};

// Everything between the process start and the end of the message loop, run inside the
// application host's Main. `programFolder` ends in '/'. Returns the program's exit code: 0, or 1
// when a "REGSERVER" start could not register (the error is written to standard error).
int RunToolProgram(const TProgramIdentity &identity, const QString &programFolder,
                   const TStartupHooks &hooks);

// A tool's whole program (its main block): the application host, then RunToolProgram with the
// splash of `kind`, the main window TMainForm made by the application, the automation server of
// `lib` whose class object makes `create`'s objects, and the window's events connected to them.
// Returns the process's exit code.
template <class TMainForm>
int RunToolMain(int argc, char **argv, TProgramKind kind, const TTypeLibrary &lib,
                TComServer::TCreateInstance create) {
  TApplicationHost host(argc, argv);
  int exitCode = 0;
  const int hostCode = host.Main([&] {
    const QString folder = IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName()));
    static TMainForm *form = nullptr;
    TStartupHooks hooks;
    // Shown and painted before the main window is created (not on a hidden start or with
    // HideSplash set); it closes itself.
    hooks.ShowSplash = [kind] { TfrmSplash::ShowSplash(kind); };
    hooks.CreateMainForm = [] { Application->CreateForm(form); };
    hooks.AutomationLibrary = &lib;
    hooks.CreateAutomationObject = std::move(create);
    hooks.ConnectAutomationEvents = [] {
      if (form) ConnectAutomationEvents(*form);
    };
    exitCode = RunToolProgram(ProgramIdentity(kind), folder, hooks);
  });
  return hostCode ? hostCode : exitCode;
}
