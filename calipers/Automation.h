#pragma once
// The calipers' automation objects: the application object TOlvarenCalipers (one per client, with
// the connection point for one event sink) on the beam tools' application object, and its units
// and skins sub-objects (the shared ones, under the calipers' interface names). The calipers have
// no members of their own beyond the beam's; a DisplayMeasurement put counts from the zero point.
// Closing the calipers while clients hold objects asks nothing: the program ends, and a call that
// reaches it after its window has gone fails with E_UNEXPECTED.

#include <memory>

#include "framework/beam/BeamAutomation.h"

class TfrmMain;

using TOlvarenCalipersUnits = TToolUnitsObject;
using TOlvarenCalipersSkins = TToolSkinsObject;

class TOlvarenCalipers : public TBeamAppObject {
 public:
  TOlvarenCalipers();

  // The calipers' main window the members work on.
  static TfrmMain &Form();
};

// What the class object makes for a client.
std::shared_ptr<TAutoObject> CreateCalipersAutomationObject();
