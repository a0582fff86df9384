/*
 * Describes the calipers' automation interface as data: identifiers, names and help texts go into
 * BeamTypeLibrary, which builds the library that the beam tools have in common. The description is
 * put together on the first call of CalipersTypeLibrary, and later calls return the same object.
 * What sets the calipers apart is therefore just the values given here, while the structure comes
 * from the beam code.
 */
#include "calipers/Calipers_TLB.h"

#include "framework/beam/BeamAutomation.h"

// These identifiers are the contract with clients: one that was built against them finds the
// library, interfaces and class by these values, so changing one cuts such clients off. They are
// built from strings at start-up, so a static initializer in another source file that called
// CalipersTypeLibrary could read them while they are still zero.
const QUuid LIBID_Calipers("{53857e3b-1bd6-4ecc-b988-38bd5d145f03}");
const QUuid IID_IOlvarenCalipers("{0bcf6528-156e-4f6d-9de7-bd832e24adeb}");
const QUuid DIID_IOlvarenCalipersEvents("{9f3e5224-cb81-48f2-903c-73b4cdc9b4ee}");
const QUuid IID_IOlvarenCalipersUnits("{593a7f14-75c4-457c-ac47-5abd09939721}");
const QUuid IID_IOlvarenCalipersSkins("{4381e613-9018-4825-a657-c79e2348ded8}");
const QUuid CLASS_OlvarenCalipers("{fe661d4e-5e59-468e-afd6-b75da0bbd0bd}");

// The function-local static is initialized once, even when several threads make the first call
// together, and the reference stays valid until the program's static objects are destroyed. The
// designated initializers must follow the order in which the fields are declared, so reordering
// those structs breaks this call at compile time. Adjacent string literals are joined without a
// separator, which is why the pieces of a split help text carry their own space at the break.
const TTypeLibrary &CalipersTypeLibrary() {
  // The spellings are the interface's own ("or  avalue", "Skinss", "Caliper Application").
  static const TTypeLibrary lib = BeamTypeLibrary({
      .Name = "Calipers",
      .HelpString = "Olvaren Rombeck Library",
      .Library = LIBID_Calipers,
      .Application = IID_IOlvarenCalipers,
      .Events = DIID_IOlvarenCalipersEvents,
      .Units = IID_IOlvarenCalipersUnits,
      .Skins = IID_IOlvarenCalipersSkins,
      .Class = CLASS_OlvarenCalipers,
      .Help =
          {
              .Common =
                  {
                      .DisplayText = "Text Currently shown in the Calipers. This can be the "
                                     "measurement or  avalue that is being typed.",
                      .DisplayMeasurement = "Exact Measurement that the Calipers is open to, given "
                                            "in the current unit.",
                      .Units = "References the Units object, IOlvarenCalipersUnits",
                      .Skins = "References the Skinss object, IOlvarenCalipersSkins",
                      .Repaint = "Forces the Calipers to repaint itself. When setting properties "
                                 "Repaint should be called to ensure that the user interface is "
                                 "correctly updated.",
                      .Version = "The version of the Calipers that the user has installed.",
                      .StickyAngles = "Wehter the Calipers is set so that the angles are sticky.",
                      .ShowHelp = "Opens the built-in help window",
                      .VisitWebsite = "Opens the Rombeck web site at www.olvaren.example",
                      .MoveTo = "Moves the Calipers to an exact location on the screen in pixels.",
                      .X = "Calipers horizontal position.",
                      .Y = "Calipers vertical position.",
                      .StayOnTop = "Shows if the Calipers float above all other windows.",
                      .Quit = "Quits the Caliper Application",
                      .Transparency = "Changes Transparency",
                      .Hide = "Hides Calipers in System Tray",
                      .UnHide = "Un-hides Calipers from System tray",
                      .ShowCalibrationScreen = "Opens the Calibration Screen",
                  },
              .Measurement = "Exact Measurement that the Calipers is open to in Pixels",
              .LockAngle =
                  "Shows if the calipers angle is locked and only the measurement can be changed.",
              .LockMeasurement =
                  "Shows if the calipers measurement is locked and only the angle can be changed.",
              .Angle = "The angle in degrees that the Calipers is tilted at.",
              .ExternalZoom = "Magnification factor of the readout, used exclusivly in the COM "
                              "interface, not by the application itself.",
          },
      .OwnMembers = {},
      .OnUpdateHelp = "The Calipers updated due to a measurement change or a UI event that "
                      "triggered a repaint of the user interface",
      .SkinsToolName = "Caliper",
  });
  return lib;
}
