#pragma once
// The compass's automation objects: the application object TOlvarenCompass (one per client, with
// the connection point for one event sink) on the beam tools' application object, and its units
// and skins sub-objects (the shared ones, under the compass's interface names). The members of
// the compass's own reach its figure and the measure type:
//   Shape             206  get, put  long     the figure: 0 a circle, 3..39 a polygon's sides; a
//                                             put of any other value makes a circle; saved, and a
//                                             shown circumference or area is kept (the opening
//                                             follows); no Shape menu item is checked afterwards
//   InscribePolygons  207  get, put  Boolean  true exactly when the option Scribe is 1; a put
//                                             saves as the Shape put does and leaves the menu's
//                                             check marks alone
//   MeasurementType   208  get, put  long     0 radius, 1 circumference, 2 area; a put of any
//                                             other value is 0; not saved (the next save writes
//                                             it); the type's control comes to the front

#include <memory>

#include "framework/beam/BeamAutomation.h"

class TfrmMain;

using TOlvarenCompassUnits = TToolUnitsObject;
using TOlvarenCompassSkins = TToolSkinsObject;

class TOlvarenCompass : public TBeamAppObject {
 public:
  TOlvarenCompass();

  // The compass's main window the members work on.
  static TfrmMain &Form();
};

// What the class object makes for a client.
std::shared_ptr<TAutoObject> CreateCompassAutomationObject();
