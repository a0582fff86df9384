#pragma once
// The units object of a tool's automation server: reads and edits the main window's table of
// units of measure. It keeps no state: every member reaches the table at the moment of the call,
// so it always sees the current table. The three tools share it; the angle tool's table also has
// the four format columns (NumeratorIsPI, Denominator, Padding, NegativeAngles).
//
// Members ("Index" is a unit index from 0):
//   UnitsCount, UnitsLockedCount, SelectedUnit (long gets), Names (text), PixelNums, UnitNums
//   (floats), DecimalNums (long) as indexed get/put pairs, Select(Index), and with the formats
//   NumeratorIsPI (Boolean), Denominator, Padding (long), NegativeAngles (Boolean).
// Gets never fail: outside the table they answer "", 0 or false. Every put changes the table at
// Index (an Index at or past the end grows the table to Index + 1 units) and then saves the whole
// table; a negative Index changes nothing and still saves. Select only changes the selected unit
// (no save, no redraw, no menu change).
//
// Arguments a client may send that would damage the units file or the tool are refused with
// E_INVALIDARG: an Index past the table's limit (TMeasurements::MaxUnits), a name holding a line
// break or a NUL (it would become lines of the units file), a calibration value that is not a
// finite number above 0 (the custom-units dialog refuses it too, and a reading cannot divide by it),
// and one that would make the unit's pair unusable for readings (TMeasurements::
// IsUsableCalibrationPair: a pixel of more than 2^97 units, or a unit of more than 2^97 pixels).

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

#include "platform/automation/AutoObject.h"
#include "platform/automation/TypeLib.h"

class TMeasurements;

// The description of a units interface named `name`; `formats` adds the four format members.
TInterfaceDesc UnitsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                  bool formats);

// Attaches the members to `object`, an object of an interface that UnitsInterfaceDesc described.
// `units` gives the table at the moment of each call (a call fails with E_UNEXPECTED while it
// gives none).
void BindUnitsMembers(TAutoObject &object, std::function<TMeasurements *()> units);
