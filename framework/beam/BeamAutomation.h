#pragma once
// What the application objects of the two beam tools share: the first 32 members of their
// interfaces (the compass adds its figure's members after them), described for the type library
// and bound to the beam window.
//
// Members beyond the common ones (CommonMembers.h), with the beam's rules:
//   member              dispid  kind      type     behaviour
//   Measurement         1       get, put  float    the opening in pixels as stored; a put stores
//                                                  the value and requests a redraw (which clamps
//                                                  and rounds it)
//   DisplayMeasurement  4       put       float    the value in the current unit as the readout
//                                                  would show it becomes the shown text, and the
//                                                  opening becomes that text in pixels plus the
//                                                  tool's zero offset (typing ends); a unit or a
//                                                  zoom that cannot convert fails with "Floating
//                                                  point division by zero", the text shown and the
//                                                  opening as it was
//   LockAngle           11      get, put  Boolean  the lock option; a put sets it and its menu
//                                                  check, switches the other lock off when both
//                                                  would be on, and saves (no redraw)
//   LockMeasurement     12      get, put  Boolean  the mirror of LockAngle
//   Angle               13      get, put  float    the angle as stored (not normalised); a put
//                                                  folds the value once (FoldAngle)
//   ExternalZoom        204     get, put  float    the readout's factor: any finite value, never
//                                                  saved; a put requests a redraw
// Floats that are not finite never reach the window: the transport refuses them.

#include <QString>
#include <QUuid>
#include <QVector>

#include "framework/automation/CommonMembers.h"
#include "framework/automation/ToolAppObject.h"

class TBeamToolForm;

// The help strings of a beam tool's members.
struct TBeamMemberHelp {
  TCommonMemberHelp Common;
  QString Measurement, LockAngle, LockMeasurement, Angle, ExternalZoom;
};

// The 32 members in their function-table order; `unitsInterface` and `skinsInterface` name the
// interfaces the Units and Skins gets return.
QVector<TMemberDesc> BeamApplicationMembers(const TBeamMemberHelp &help,
                                            const QString &unitsInterface,
                                            const QString &skinsInterface);

// A beam tool's type library: library `Name` 1.0 (locale 0x409), the coclass "Olvaren" + Name
// with the programmatic identifier Name + ".Olvaren" + Name, its application interface "IOlvaren"
// + Name (the 32 members, then the tool's own), the events interface (+ "Events"), the units
// interface without format members (+ "Units") and the skins interface (+ "Skins"), each with its
// GUID and the help strings the three tools' libraries have in common.
struct TBeamLibraryDesc {
  QString Name;        // "Compass"
  QString HelpString;  // the library's
  QUuid Library, Application, Events, Units, Skins, Class;
  TBeamMemberHelp Help;
  QVector<TMemberDesc> OwnMembers;  // after the 32
  QString OnUpdateHelp;             // the OnUpdate event's help string; none when empty
  QString SkinsToolName;            // named by the SkinFolder member's help string
};
TTypeLibrary BeamTypeLibrary(const TBeamLibraryDesc &desc);

class TBeamAppObject : public TToolAppObject {
 public:
  // The beam window the members work on (E_UNEXPECTED while there is none).
  static TBeamToolForm &BeamForm();

 protected:
  // The application object of a library that BeamTypeLibrary built: its interface and those of
  // its units and skins sub-objects are named after the library.
  explicit TBeamAppObject(const TTypeLibrary &lib);
};
