#include "protractor/Automation.h"

#include "framework/AutoApplication.h"
#include "framework/AutoSkins.h"
#include "framework/AutoUnits.h"
#include "framework/CaliperOptions.h"
#include "platform/automation/ComObj.h"
#include "protractor/MainForm.h"
#include "protractor/Protractor_TLB.h"

TOlvarenProtractor *AutomationObject = nullptr;

TOlvarenProtractorUnits::TOlvarenProtractorUnits(const TTypeLibrary &lib)
    : TAutoObject(lib, QStringLiteral("IOlvarenProtractorUnits")) {
  PathName = QStringLiteral("Units");
  BindUnitsMembers(*this, [] { return TOlvarenProtractor::Form().Units; });
}

TOlvarenProtractorSkins::TOlvarenProtractorSkins(const TTypeLibrary &lib)
    : TAutoObject(lib, QStringLiteral("IOlvarenProtractorSkins")) {
  PathName = QStringLiteral("Skins");
  BindSkinsMembers(
      *this, [] { return TOlvarenProtractor::Form().Skins; },
      [](int32_t index) { TOlvarenProtractor::Form().SelectSkin(index); });
}

TfrmMain &TOlvarenProtractor::Form() {
  auto *form = dynamic_cast<TfrmMain *>(frmMain);
  if (!form) throw EOleSysError(QStringLiteral("The Protractor's window does not exist"), E_UNEXPECTED);
  return *form;
}

namespace {

TCaliperOptions &OptionsOf(TfrmMain &f) {
  if (!f.Options) throw EOleSysError(QStringLiteral("The options are not available"), E_UNEXPECTED);
  return *f.Options;
}

}  // namespace

TOlvarenProtractor::TOlvarenProtractor()
    : TAutoObject(ProtractorTypeLibrary(), QStringLiteral("IOlvarenProtractor")) {
  using A = const TAutoArgs &;
  auto render = [] { Form().NeedsRender = true; };

  OnGet("MeasurementA", [](A) { return TAutoValue(Form().MeasurementA); });
  OnPut("MeasurementA", [render](A a) {
    Form().MeasurementA = a.FloatValue();
    render();
    return TAutoValue();
  });
  OnGet("DisplayText", [](A) { return TAutoValue(QString(Form().ShownText)); });
  OnGet("DisplayMeasurement", [](A) { return TAutoValue(Form().ShownValue); });
  OnGet("Units", [this](A) {
    if (!UnitsObject) UnitsObject = std::make_shared<TOlvarenProtractorUnits>(TypeLibrary());
    return TAutoValue(std::shared_ptr<TAutoObject>(UnitsObject));
  });
  OnGet("Skins", [this](A) {
    if (!SkinsObject) SkinsObject = std::make_shared<TOlvarenProtractorSkins>(TypeLibrary());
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
  OnGet("LinkAngles", [](A) { return TAutoValue(OptionsOf(Form()).LinkAngles); });
  OnPut("LinkAngles", [](A a) {
    Form().SetLinkAngles(a.BoolValue());
    return TAutoValue();
  });
  OnGet("AngleA", [](A) {
    TfrmMain &f = Form();
    return TAutoValue(f.NormalizeAngle(f.AngleA));
  });
  OnPut("AngleA", [render](A a) {
    Form().AngleA = FoldAngle(a.FloatValue());
    render();
    return TAutoValue();
  });
  OnMethod("ShowHelp", [](A) {
    Form().ShowHelp();
    return TAutoValue();
  });
  OnMethod("VisitWebsite", [](A) {
    Form().VisitWebsite();
    return TAutoValue();
  });
  OnMethod("MoveTo", [render](A a) {
    TfrmMain &f = Form();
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
  OnMethod("Hide", [](A) {
    Form().HideToTray();
    return TAutoValue();
  });
  OnMethod("UnHide", [](A) {
    Form().ShowFromTray();
    return TAutoValue();
  });
  OnMethod("ShowCalibrationScreen", [](A) {
    Form().ShowCustomUnits();
    return TAutoValue();
  });
  OnMethod("SwapAngles", [](A) {
    Form().SwapAngles();
    return TAutoValue();
  });
  OnGet("AngleB", [](A) {
    TfrmMain &f = Form();
    return TAutoValue(f.NormalizeAngle(f.AngleB));
  });
  OnPut("AngleB", [render](A a) {
    Form().AngleB = FoldAngle(a.FloatValue());
    render();
    return TAutoValue();
  });
  OnGet("MeasurementB", [](A) { return TAutoValue(Form().MeasurementB); });
  OnPut("MeasurementB", [render](A a) {
    Form().MeasurementB = a.FloatValue();
    render();
    return TAutoValue();
  });
}

TOlvarenProtractor::~TOlvarenProtractor() {
  // Another application object of this process may be the live one by now: leave it alone.
  if (AutomationObject == this) AutomationObject = nullptr;
}

void TOlvarenProtractor::Initialize() { AutomationObject = this; }

void TOlvarenProtractor::EventSinkChanged(bool connected) { Events = connected; }

void TOlvarenProtractor::FireOnUpdate() {
  if (Events) FireEvent(1);
}

void TOlvarenProtractor::FireOnQuit() {
  if (Events) FireEvent(201);
}

std::shared_ptr<TAutoObject> CreateProtractorAutomationObject() {
  return std::make_shared<TOlvarenProtractor>();
}

void ConnectProtractorEvents(TfrmMain &form) {
  form.OnUpdateEvent = [] {
    if (AutomationObject) AutomationObject->FireOnUpdate();
  };
  form.OnQuitEvent = [] {
    if (AutomationObject) AutomationObject->FireOnQuit();
  };
}
