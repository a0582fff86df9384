#pragma once
// The compass's type library as data: library "Compass" 1.0, the application interface
// IOlvarenCompass, its events interface, the coclass OlvarenCompass (programmatic identifier
// "Compass.OlvarenCompass") and the interfaces of the units and skins objects. Dispatch,
// registration and the bus introspection are all derived from it.

#include <QUuid>

#include "platform/automation/TypeLib.h"

extern const QUuid LIBID_Compass;
extern const QUuid IID_IOlvarenCompass;
extern const QUuid DIID_IOlvarenCompassEvents;
extern const QUuid IID_IOlvarenCompassUnits;
extern const QUuid IID_IOlvarenCompassSkins;
extern const QUuid CLASS_OlvarenCompass;

// The library (built once).
const TTypeLibrary &CompassTypeLibrary();
