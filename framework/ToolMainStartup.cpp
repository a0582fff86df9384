/*
 * Takes a tool from its command line through its event loop to an exit code. Skin packages are
 * installed first, so the skin path they save is already in the options file when later steps read
 * it. The automation server starts next and may end the run before any window exists. After that
 * come the splash or the tray start, the main form, the automation class and the event loop.
 */
#include "framework/ToolMainStartup.h"

#include <cstdio>
#include <memory>

#include "framework/AutoApplication.h"
#include "framework/CaliperOptions.h"
#include "framework/SkinPackage.h"
#include "platform/gui/Application.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"

TStartupScan ScanCommandLine(const QStringList &args, const QString &programFolder,
                             const TToolIdentity &identity) {
  TStartupScan scan;
  const QString optionsPath = programFolder + TCaliperOptions::FileName(identity.Kind);
  for (const QString &arg : args) {
    // The two tests are independent, and the scan goes on after a match, so one command line can
    // both ask for the tray and install several packages.
    if (SkinPackage::IsStartInTraySwitch(arg)) scan.StartInTray = true;
    if (SkinPackage::IsPackageArgument(arg, identity.PackageExtension)) {
      SkinPackage::Install(arg, programFolder + QStringLiteral("skins"),
                           [&](const QString &iniPath) {
                             // Opens the options file, changes only the skin path and saves it
                             // again, so the other settings are kept. With several packages, the
                             // last save decides the skin.
                             TCaliperOptions options(optionsPath, identity.Kind);
                             options.skinPath = iniPath;
                             options.Save();
                           });
      scan.Packages << arg;
    }
  }
  return scan;
}

void WriteInstalPath(const TToolIdentity &identity, const QString &exeName) {
  try {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(identity.RegistryKey, true)) reg.WriteString(QStringLiteral("InstalPath"), exeName);
    reg.CloseKey();
  } catch (const std::exception &) {
    // No rights or a broken hive: nothing is written and the start goes on.
  }
}

int RunToolProgram(const TToolIdentity &identity, const QString &programFolder,
                   const TStartupHooks &hooks) {
  QStringList args;
  // The bound is inclusive: entry 0 and the ParamCount entries after it are all passed on.
  for (int i = 0; i <= Application->ParamCount(); ++i) args << Application->ParamStr(i);
  const TStartupScan scan = ScanCommandLine(args, programFolder, identity);

  Application->Initialize();
  // The automation server starts with the application: switches and registration.
  std::unique_ptr<TToolAutomation> automation;
  if (hooks.AutomationLibrary) {
    automation = std::make_unique<TToolAutomation>(*hooks.AutomationLibrary);
    bool goOn = true;
    // A registration error ends the program with code 1, while a plain false from Start ends it
    // with 0; neither gets as far as creating the main form.
    try {
      goOn = automation->Start(args);
    } catch (const EOleRegistrationError &e) {
      std::fprintf(stderr, "%s\n", e.Message.toLocal8Bit().constData());
      return 1;
    }
    if (!goOn) return 0;
  }
  Application->SetTitle(identity.AppTitle);

  bool hidden = false;
  if (scan.StartInTray) {
    // The main form's start timer reads this Tag: 1 makes it close to the notification area, or
    // show the window if no tray icon can be used, and it then resets the Tag to 0.
    Application->Tag = 1;
    hidden = true;
  } else {
    bool hideSplash = false;
    {
      // A short-lived copy, read only for HideSplash and gone before the main form is created.
      TCaliperOptions options(programFolder + TCaliperOptions::FileName(identity.Kind), identity.Kind);
      hideSplash = options.HideSplash;
    }
    if (!hideSplash) {
      Application->Tag = 0;
      if (hooks.ShowSplash) hooks.ShowSplash();
    }
  }
  // A start in the notification area never shows the window: the start timer hides it at once,
  // so showing it first would only flash it on the screen.
  if (hidden) Application->ShowMainForm = false;
  if (hooks.CreateMainForm) hooks.CreateMainForm();
  // The class is offered only once the main form exists and its events are connected. A failed
  // offer is printed, and the tool runs on without it.
  if (automation && Application->MainForm()) {
    if (hooks.ConnectAutomationEvents) hooks.ConnectAutomationEvents();
    if (!automation->OfferClassObject(hooks.CreateAutomationObject))
      std::fprintf(stderr, "The automation class %s could not be offered on the session bus\n",
                   qPrintable(hooks.AutomationLibrary->ProgID()));
  }
  WriteInstalPath(identity, Application->ExeName());
  Application->Run();
  if (automation) automation->Flush();
  return 0;
}
