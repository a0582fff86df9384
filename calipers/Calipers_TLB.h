#pragma once
// The calipers' type library as data: library "Calipers" 1.0, the application interface
// IOlvarenCalipers, its events interface, the coclass OlvarenCalipers (programmatic identifier
// "Calipers.OlvarenCalipers") and the interfaces of the units and skins objects. Dispatch,
// registration and the bus introspection are all derived from it.

#include <QUuid>

#include "platform/automation/TypeLib.h"

extern const QUuid LIBID_Calipers;
extern const QUuid IID_IOlvarenCalipers;
extern const QUuid DIID_IOlvarenCalipersEvents;
extern const QUuid IID_IOlvarenCalipersUnits;
extern const QUuid IID_IOlvarenCalipersSkins;
extern const QUuid CLASS_OlvarenCalipers;

// The library (built once).
const TTypeLibrary &CalipersTypeLibrary();
