#pragma once
// The protractor's type library as data: library "Protractor" 1.0, the application interface
// IOlvarenProtractor, its events interface, the coclass OlvarenProtractor (programmatic
// identifier "Protractor.OlvarenProtractor") and the interfaces of the units and skins objects.
// Dispatch, registration and the bus introspection are all derived from it.

#include <QUuid>

#include "platform/automation/TypeLib.h"

extern const QUuid LIBID_Protractor;
extern const QUuid IID_IOlvarenProtractor;
extern const QUuid DIID_IOlvarenProtractorEvents;
extern const QUuid IID_IOlvarenProtractorUnits;
extern const QUuid IID_IOlvarenProtractorSkins;
extern const QUuid CLASS_OlvarenProtractor;

// The library (built once).
const TTypeLibrary &ProtractorTypeLibrary();
