/*
 * Binds the members common to the tools' application objects, and the units and skins sub-objects,
 * to the main window. Handlers reach the window through the static Form at each call rather than
 * holding a pointer to it. In the other direction, ConnectAutomationEvents ties the window's
 * update and quit hooks to the global AutomationObject, which Initialize sets and the destructor
 * clears; an event goes out only while Events says that a sink is connected.
 */
#include "framework/automation/ToolAppObject.h"

#include "framework/ToolMainBase.h"
#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/model/CaliperOptions.h"

TToolAppObject *AutomationObject = nullptr;

TToolUnitsObject::TToolUnitsObject(const TTypeLibrary &lib, const QString &interfaceName)
    : TAutoObject(lib, interfaceName) {
  PathName = QStringLiteral("Units");
  BindUnitsMembers(*this, [] { return TToolAppObject::Form().Units; });
}

TToolSkinsObject::TToolSkinsObject(const TTypeLibrary &lib, const QString &interfaceName)
    : TAutoObject(lib, interfaceName) {
  PathName = QStringLiteral("Skins");
  BindSkinsMembers(
      *this, [] { return TToolAppObject::Form().Skins; },
      [](int32_t index) { return TToolAppObject::Form().SelectSkin(index); });
}

TToolMainForm &TToolAppObject::Form() {
  // A null frmMain and a window of another class both give null here, so they end in the same
  // error. When RunningProgram gives no kind, the message speaks of "The tool window".
  auto *form = dynamic_cast<TToolMainForm *>(frmMain);
  if (!form) {
    const std::optional<TProgramKind> kind = RunningProgram();
    const QString tool = kind ? ProgramIdentity(*kind).Caption : QStringLiteral("tool");
    throw EOleSysError(QStringLiteral("The %1 window does not exist").arg(tool), E_UNEXPECTED);
  }
  return *form;
}

TCaliperOptions &TToolAppObject::OptionsOf(TToolMainForm &f) {
  if (!f.Options) throw EOleSysError(QStringLiteral("The options are not available"), E_UNEXPECTED);
  return *f.Options;
}

TToolAppObject::TToolAppObject(const TTypeLibrary &lib, const QString &interfaceName,
                               const QString &unitsInterface, const QString &skinsInterface)
    : TAutoObject(lib, interfaceName) {
  using A = const TAutoArgs &;
  // Sets a flag and draws nothing itself, so a caller must not expect the window to be redrawn on
  // return.
  auto render = [] { Form().NeedsRender = true; };
  // A method that calls the form's command of the same meaning and returns nothing.
  auto formCall = [](void (TToolMainForm::*command)()) {
    return [command](A) {
      (Form().*command)();
      return TAutoValue();
    };
  };

  OnGet("DisplayText", [](A) { return TAutoValue(QString(Form().ShownText)); });
  OnGet("DisplayMeasurement", [](A) { return TAutoValue(Form().ShownValue); });
  OnGet("Units", [this, unitsInterface](A) {
    // The first get creates the object and later gets return the same one. The interface name is
    // captured by value because the handler runs after the constructor's arguments are gone.
    if (!UnitsObject) UnitsObject = std::make_shared<TToolUnitsObject>(TypeLibrary(), unitsInterface);
    return TAutoValue(std::shared_ptr<TAutoObject>(UnitsObject));
  });
  OnGet("Skins", [this, skinsInterface](A) {
    if (!SkinsObject) SkinsObject = std::make_shared<TToolSkinsObject>(TypeLibrary(), skinsInterface);
    return TAutoValue(std::shared_ptr<TAutoObject>(SkinsObject));
  });
  OnMethod("Repaint", [render](A) {
    render();
    return TAutoValue();
  });
  OnGet("Version", [](A) { return TAutoValue(ProgramVersion()); });
  OnGet("StickyAngles", [](A) { return TAutoValue(OptionsOf(Form()).StickyAngle); });
  OnPut("StickyAngles", [](A a) {
    Form().SetStickyAngle(a.BoolValue());
    return TAutoValue();
  });
  OnMethod("ShowHelp", formCall(&TToolMainForm::ShowHelp));
  OnMethod("VisitWebsite", formCall(&TToolMainForm::VisitWebsite));
  OnMethod("MoveTo", [render](A a) {
    TToolMainForm &f = Form();
    // Only the form's origin is changed here; the X and Y gets below read the position from the
    // options instead.
    f.OriginX = a.Long(0);
    f.OriginY = a.Long(1);
    render();
    return TAutoValue();
  });
  OnGet("X", [](A) { return TAutoValue(qint32(OptionsOf(Form()).X)); });
  OnGet("Y", [](A) { return TAutoValue(qint32(OptionsOf(Form()).Y)); });
  OnGet("StayOnTop", [](A) { return TAutoValue(OptionsOf(Form()).StayOnTop); });
  OnPut("StayOnTop", [](A a) {
    Form().SetStayOnTop(a.BoolValue());
    return TAutoValue();
  });
  OnMethod("Quit", [](A) {
    Form().mnuExitClick(nullptr);
    return TAutoValue();
  });
  OnGet("Transparency", [](A) { return TAutoValue(float(Form().GetOpacity())); });
  OnPut("Transparency", [](A a) {
    Form().SetOpacity(ClampOpacity(a.FloatValue()));
    return TAutoValue();
  });
  OnMethod("Hide", formCall(&TToolMainForm::HideToTray));
  OnMethod("UnHide", formCall(&TToolMainForm::ShowFromTray));
  OnMethod("ShowCalibrationScreen", formCall(&TToolMainForm::ShowCustomUnits));
}

TToolAppObject::~TToolAppObject() {
  // Another application object of this process may be the live one by now: leave it alone.
  if (AutomationObject == this) AutomationObject = nullptr;
}

// The object initialised last becomes the one that receives the window's events.
void TToolAppObject::Initialize() { AutomationObject = this; }

void TToolAppObject::EventSinkChanged(bool connected) { Events = connected; }

void TToolAppObject::FireOnUpdate() {
  // Event ids belong to the events interface, so 1 here and 201 below are unrelated to application
  // members such as Transparency, whose dispid is also 201.
  if (Events) FireEvent(1);
}

void TToolAppObject::FireOnQuit() {
  if (Events) FireEvent(201);
}

void ConnectAutomationEvents(TToolMainForm &form) {
  // The hook looks up AutomationObject each time it fires and captures nothing, so it can be
  // connected before an object exists and does nothing once the object is gone.
  form.OnUpdateEvent = [] {
    if (AutomationObject) AutomationObject->FireOnUpdate();
  };
  form.OnQuitEvent = [] {
    if (AutomationObject) AutomationObject->FireOnQuit();
  };
}
