#include "framework/startup/ToolMainStartup.h"

#include <cstdio>
#include <memory>

#include <QGuiApplication>
#include <QTimer>

#include "framework/automation/AutoApplication.h"
#include "framework/dialogs/FrameworkDialogs.h"
#include "framework/dialogs/Splash.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/SkinPackage.h"
#include "framework/model/WebLink.h"
#include "platform/gui/Application.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"

TStartupScan ScanCommandLine(const QStringList &args, const QString &programFolder,
                             const TProgramIdentity &identity) {
  TStartupScan scan;
  const QString optionsPath = programFolder + TCaliperOptions::FileName(identity.Kind);
  for (const QString &arg : args) {
    if (SkinPackage::IsStartInTraySwitch(arg)) scan.StartInTray = true;
    if (SkinPackage::IsPackageArgument(arg, identity.PackageExtension)) {
      SkinPackage::Install(arg, programFolder + QStringLiteral("skins"),
                           [&](const QString &iniPath) {
                             TCaliperOptions options(optionsPath, identity.Kind);
                             options.skinPath = iniPath;
                             options.Save();
                           });
      scan.Packages << arg;
    }
  }
  return scan;
}

QString ProgramVersionText() {
  // Digits only: the web links read the value with the user's decimal separator of the moment,
  // and a whole number reads back in every locale. (A minor version would need a form such as
  // "45E-1" to keep that.)
  static_assert(ProgramMinorVersion == 0);
  return QString::number(ProgramMajorVersion);
}

void WriteInstalPath(const TProgramIdentity &identity, const QString &exeName) {
  try {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(identity.RegistryKey, true)) {
      reg.WriteString(QStringLiteral("InstalPath"), exeName);
      // There is no installer to leave the web links' identification: the program does, but an
      // installation's own values win.
      // Earlier starts wrote "1.0" (with the separator of that moment) here: that is ours too.
      const QString version = reg.ValueExists(QStringLiteral("Version"))
                                  ? reg.ReadString(QStringLiteral("Version"))
                                  : QString();
      if (version.isNull() || version == QLatin1String("1.0") || version == QLatin1String("1,0"))
        reg.WriteString(QStringLiteral("Version"), ProgramVersionText());
      if (!reg.ValueExists(QStringLiteral("appid")))
        reg.WriteString(QStringLiteral("appid"), identity.AppId);
    }
    reg.CloseKey();
  } catch (const std::exception &) {
    // No rights or a broken hive: nothing is written and the start goes on.
  }
}

int RunToolProgram(const TProgramIdentity &identity, const QString &programFolder,
                   const TStartupHooks &hooks) {
  // Web links opened before the main window exists (the splash's) are this program's.
  SetRunningProgram(identity.Kind);
  // Closing the last visible window (a dialog while the tool is hidden in the notification area,
  // or the splash) never ends the program: only the main window's exit does.
  if (qGuiApp) QGuiApplication::setQuitOnLastWindowClosed(false);
  QStringList args;
  for (int i = 0; i <= Application->ParamCount(); ++i) args << Application->ParamStr(i);
  const TStartupScan scan = ScanCommandLine(args, programFolder, identity);

  Application->Initialize();
  // The automation server starts with the application: switches and registration.
  std::unique_ptr<TToolAutomation> automation;
  if (hooks.AutomationLibrary) {
    automation = std::make_unique<TToolAutomation>(*hooks.AutomationLibrary);
    bool goOn = true;
    try {
      goOn = automation->Start(args);
    } catch (const EOleRegistrationError &e) {
      std::fprintf(stderr, "%s\n", e.Message.toLocal8Bit().constData());
      return 1;
    }
    if (!goOn) return 0;
    // A program without the question at exit ends at once even while clients hold objects.
    automation->Server().UIInteractive = identity.AskBeforeClosingWithClients;
  }
  Application->SetTitle(identity.AppTitle);

  bool hidden = false;
  if (scan.StartInTray) {
    Application->Tag = 1;
    hidden = true;
  } else {
    bool hideSplash = false;
    {
      TCaliperOptions options(programFolder + TCaliperOptions::FileName(identity.Kind), identity.Kind);
      hideSplash = options.HideSplash;
    }
    if (!hideSplash) {
      Application->Tag = 0;
      if (hooks.ShowSplash) {
        hooks.ShowSplash();
        // The message loop shows the main window first thing; the splash goes back above it
        // right after.
        QTimer::singleShot(0, [] { RaiseSplash(); });
      }
    }
  }
  // A start in the notification area never shows the window: the start timer hides it at once,
  // so showing it first would only flash it on the screen.
  if (hidden) Application->ShowMainForm = false;
  if (hooks.CreateMainForm) hooks.CreateMainForm();
  if (automation && Application->MainForm()) {
    if (hooks.ConnectAutomationEvents) hooks.ConnectAutomationEvents();
    if (!automation->OfferClassObject(hooks.CreateAutomationObject))
      std::fprintf(stderr, "The automation class %s could not be offered on the session bus\n",
                   qPrintable(hooks.AutomationLibrary->ProgID()));
  }
  WriteInstalPath(identity, Application->ExeName());
  Application->Run();
  // Whatever ended the loop, no dialog outlives the main window's options, units and skins.
  CloseFrameworkDialogs();
  if (automation) automation->Flush();
  return 0;
}
