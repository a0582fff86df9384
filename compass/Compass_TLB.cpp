/*
 * Describes the compass to automation clients as data: six fixed identifiers and one function that
 * fills in a description and has BeamTypeLibrary make the library from it. No handler is here;
 * those of the three own properties are registered in the constructor of TOlvarenCompass, which
 * also passes this library to its base. The names, and the types the handlers read and return,
 * have to stay in step on both sides.
 */
#include "compass/Compass_TLB.h"

#include "framework/beam/BeamAutomation.h"

// Clients find the library, its interfaces and the class by these values, so a changed one cuts
// off a client built against the old. A const at namespace scope is local to its file by default;
// the extern declarations in the header are what let other files link to these, so that include
// must stay.
const QUuid LIBID_Compass("{69c365ed-3058-496e-9f6a-a5f9adeac23b}");
const QUuid IID_IOlvarenCompass("{a4b669f8-8020-42e0-a6dc-d7b3167286d0}");
const QUuid DIID_IOlvarenCompassEvents("{b4e34e49-bb3c-4387-b380-8ea7e87c84fc}");
const QUuid IID_IOlvarenCompassUnits("{2a9adb20-e684-42b0-8117-88c20a26a6ab}");
const QUuid IID_IOlvarenCompassSkins("{30b71e8b-5f9f-415e-8019-3e1191a723ef}");
const QUuid CLASS_OlvarenCompass("{aa574eba-a897-449b-9809-941ba5b47b30}");

const TTypeLibrary &CompassTypeLibrary() {
  using M = TMemberDesc;
  using T = TVarType;
  // Built at the first call and kept; later calls skip the initializer. The identifiers above are
  // set during static initialization, so a call from another file's static initializer could come
  // before them. Designated initializers must follow the order in which the fields are declared. A
  // get and its put share one number, as 206 for Shape.
  static const TTypeLibrary lib = BeamTypeLibrary({
      .Name = "Compass",
      .HelpString = "Olvaren Tuvenna Library",
      .Library = LIBID_Compass,
      .Application = IID_IOlvarenCompass,
      .Events = DIID_IOlvarenCompassEvents,
      .Units = IID_IOlvarenCompassUnits,
      .Skins = IID_IOlvarenCompassSkins,
      .Class = CLASS_OlvarenCompass,
      .Help =
          {
              .Common =
                  {
                      .DisplayText = "Text Currently shown in the Compass. This can be the "
                                     "measurement or a value that is being typed.",
                      .DisplayMeasurement = "Exact Measurement that the Compass is open to, given "
                                            "in the current unit.",
                      .Units = "References the Units object, IOlvarenCompassUnits",
                      .Skins = "References the Skins object, IOlvarenCompassSkins",
                      .Repaint = "Forces the Compass to repaint itself. When setting properties "
                                 "Repaint should be called to ensure that the user interface is "
                                 "correctly updated.",
                      .Version = "The version of the Compass that the user has installed.",
                      .StickyAngles = "Wehter the Compass is set so that the angles are sticky.",
                      .ShowHelp = "Opens the built-in help window",
                      .VisitWebsite = "Opens the Tuvenna web site at www.olvaren.example",
                      .MoveTo = "Moves the Compass to an exact location on the screen in pixels.",
                      .X = "Compass horizontal position.",
                      .Y = "Compass vertical position.",
                      .StayOnTop = "Shows if the Compass float above all other windows.",
                      .Quit = "Quits the Compass Application",
                      .Transparency = "Changes Transparency",
                      .Hide = "Hides Compass in System Tray",
                      .UnHide = "Un-hides Compass from System tray",
                      .ShowCalibrationScreen = "Opens the Calibration Screen",
                  },
              .Measurement = "Exact Measurement that the Compass is open to in Pixels",
              .LockAngle =
                  "Shows if the Compass angle is locked and only the measurement can be changed.",
              .LockMeasurement =
                  "Shows if the Compass measurement is locked and only the angle can be changed.",
              .Angle = "The angle in degrees that the Compass is tilted at.",
              .ExternalZoom = "Magnification factor of the readout, used exclusivly in the COM "
                              "interface, not by the application itself.",
          },
      // The figure's members have no help strings.
      .OwnMembers =
          {
              M::Get("Shape", 206, T::Long),
              M::Put("Shape", 206, T::Long),
              M::Get("InscribePolygons", 207, T::Bool),
              M::Put("InscribePolygons", 207, T::Bool),
              M::Get("MeasurementType", 208, T::Long),
              M::Put("MeasurementType", 208, T::Long),
          },
      .OnUpdateHelp = {},
      .SkinsToolName = "Compass",
  });
  // The reference stays good until statics are destroyed at exit, so a caller needs no copy.
  return lib;
}
