#include "calipers/Automation.h"

#include "calipers/Calipers_TLB.h"
#include "calipers/MainForm.h"

TfrmMain &TOlvarenCalipers::Form() { return FormAs<TfrmMain>(); }

TOlvarenCalipers::TOlvarenCalipers()
    : TBeamAppObject(CalipersTypeLibrary()) {}

// A value put on the readout reads from the zero point, as a typed one does.
float TOlvarenCalipers::ZeroOffset() { return Form().ZeroOffset; }

std::shared_ptr<TAutoObject> CreateCalipersAutomationObject() {
  return std::make_shared<TOlvarenCalipers>();
}
