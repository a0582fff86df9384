/*
 * Ties three automation properties by name to the compass window and its options. The constructor
 * registers a get and a put handler for each; the handlers ask Form() for the window at every call
 * and keep no pointer to it.
 */
#include "compass/Automation.h"

#include "compass/Compass_TLB.h"
#include "compass/MainForm.h"
#include "framework/model/CaliperOptions.h"

TfrmMain &TOlvarenCompass::Form() { return FormAs<TfrmMain>(); }

TOlvarenCompass::TOlvarenCompass()
    : TBeamAppObject(CompassTypeLibrary()) {
  using A = const TAutoArgs &;

  OnGet("Shape", [](A) { return TAutoValue(qint32(OptionsOf(Form()).Shape)); });
  OnPut("Shape", [](A a) {
    Form().SetShape(TCaliperOptions::SoundShape(a.LongValue()));
    return TAutoValue();
  });
  OnGet("InscribePolygons", [](A) { return TAutoValue(OptionsOf(Form()).Scribe == 1); });
  OnPut("InscribePolygons", [](A a) {
    Form().SetInscribe(a.BoolValue());
    return TAutoValue();
  });
  OnGet("MeasurementType", [](A) { return TAutoValue(qint32(OptionsOf(Form()).MeasureType)); });
  OnPut("MeasurementType", [](A a) {
    TfrmMain &f = Form();
    // The option is written first because ApplyMeasureType is given no value of its own.
    OptionsOf(f).MeasureType = TCaliperOptions::SoundMeasureType(a.LongValue());
    f.ApplyMeasureType();
    return TAutoValue();
  });
}

std::shared_ptr<TAutoObject> CreateCompassAutomationObject() {
  return std::make_shared<TOlvarenCompass>();
}
