/*
 * Exposes the main window to automation clients as named properties and one method. The
 * constructor registers a handler for each name, and a handler works on the window that Form()
 * gives at the time of the call. Writes to angles and lengths set NeedsRender themselves, while
 * the link option and the swap go through the window's own methods.
 */
#include "protractor/Automation.h"

#include "framework/automation/AutoApplication.h"
#include "framework/model/CaliperOptions.h"
#include "protractor/MainForm.h"
#include "protractor/Protractor_TLB.h"

TfrmMain &TOlvarenProtractor::Form() { return FormAs<TfrmMain>(); }

TOlvarenProtractor::TOlvarenProtractor()
    : TToolAppObject(ProtractorTypeLibrary(), QStringLiteral("IOlvarenProtractor"),
                     QStringLiteral("IOlvarenProtractorUnits"),
                     QStringLiteral("IOlvarenProtractorSkins")) {
  using A = const TAutoArgs &;
  auto render = [] { Form().NeedsRender = true; };

  OnGet("MeasurementA", [](A) { return TAutoValue(Form().MeasurementA); });
  OnPut("MeasurementA", [render](A a) {
    Form().MeasurementA = a.FloatValue();
    render();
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
    // The angle is folded on the way in and normalised on the way out, so a client may read back
    // another number than it wrote.
    Form().AngleA = FoldAngle(a.FloatValue());
    render();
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

std::shared_ptr<TAutoObject> CreateProtractorAutomationObject() {
  return std::make_shared<TOlvarenProtractor>();
}

void ConnectProtractorEvents(TfrmMain &form) { ConnectAutomationEvents(form); }
