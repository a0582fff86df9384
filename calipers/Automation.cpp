/*
 * Makes a new calipers automation object on each factory call, bound to the shared type library
 * description.
 */
#include "calipers/Automation.h"

#include "calipers/Calipers_TLB.h"
#include "calipers/MainForm.h"

TfrmMain &TOlvarenCalipers::Form() { return FormAs<TfrmMain>(); }

TOlvarenCalipers::TOlvarenCalipers()
    : TBeamAppObject(CalipersTypeLibrary()) {}

std::shared_ptr<TAutoObject> CreateCalipersAutomationObject() {
  return std::make_shared<TOlvarenCalipers>();
}
