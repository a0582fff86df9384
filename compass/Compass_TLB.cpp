#include "compass/Compass_TLB.h"

#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"
#include "framework/beam/BeamAutomation.h"

const QUuid LIBID_Compass("{69c365ed-3058-496e-9f6a-a5f9adeac23b}");
const QUuid IID_IOlvarenCompass("{a4b669f8-8020-42e0-a6dc-d7b3167286d0}");
const QUuid DIID_IOlvarenCompassEvents("{b4e34e49-bb3c-4387-b380-8ea7e87c84fc}");
const QUuid IID_IOlvarenCompassUnits("{2a9adb20-e684-42b0-8117-88c20a26a6ab}");
const QUuid IID_IOlvarenCompassSkins("{30b71e8b-5f9f-415e-8019-3e1191a723ef}");
const QUuid CLASS_OlvarenCompass("{aa574eba-a897-449b-9809-941ba5b47b30}");

namespace {

TInterfaceDesc ApplicationInterface() {
  using M = TMemberDesc;
  using T = TVarType;
  const TBeamMemberHelp help{
      .Common =
          {
              .DisplayText = "Text Currently shown in the Compass. This can be the measurement or "
                             "a value that is being typed.",
              .DisplayMeasurement =
                  "Exact Measurement that the Compass is open to, given in the current unit.",
              .Units = "References the Units object, IOlvarenCompassUnits",
              .Skins = "References the Skins object, IOlvarenCompassSkins",
              .Repaint = "Forces the Compass to repaint itself. When setting properties Repaint "
                         "should be called to ensure that the user interface is correctly updated.",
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
      .LockAngle = "Shows if the Compass angle is locked and only the measurement can be changed.",
      .LockMeasurement =
          "Shows if the Compass measurement is locked and only the angle can be changed.",
      .Angle = "The angle in degrees that the Compass is tilted at.",
      .ExternalZoom = "Magnification factor of the readout, used exclusivly in the COM interface, "
                      "not by the application itself.",
  };
  TInterfaceDesc d;
  d.Name = QStringLiteral("IOlvarenCompass");
  d.Guid = IID_IOlvarenCompass;
  d.HelpString = QStringLiteral("Dispatch interface for the main OlvarenCompass Application Object");
  d.Kind = TInterfaceKind::Dual;
  d.Members = BeamApplicationMembers(help, QStringLiteral("IOlvarenCompassUnits"),
                                     QStringLiteral("IOlvarenCompassSkins"));
  // The figure's members have no help strings.
  d.Members += {
      M::Get("Shape", 206, T::Long),
      M::Put("Shape", 206, T::Long),
      M::Get("InscribePolygons", 207, T::Bool),
      M::Put("InscribePolygons", 207, T::Bool),
      M::Get("MeasurementType", 208, T::Long),
      M::Put("MeasurementType", 208, T::Long),
  };
  return d;
}

}  // namespace

const TTypeLibrary &CompassTypeLibrary() {
  static const TTypeLibrary lib = [] {
    TTypeLibrary l;
    l.Name = QStringLiteral("Compass");
    l.Guid = LIBID_Compass;
    l.MajorVersion = 1;
    l.MinorVersion = 0;
    l.Lcid = 0x409;
    l.HelpString = QStringLiteral("Olvaren Tuvenna Library");
    l.Interfaces = {
        ApplicationInterface(),
        EventsInterfaceDesc(QStringLiteral("IOlvarenCompassEvents"), DIID_IOlvarenCompassEvents,
                            QStringLiteral("Events interface for OlvarenCompass Object")),
        UnitsInterfaceDesc(QStringLiteral("IOlvarenCompassUnits"), IID_IOlvarenCompassUnits,
                           QStringLiteral("Dispatch interface for OlvarenCompassUnits Object"), false),
        SkinsInterfaceDesc(QStringLiteral("IOlvarenCompassSkins"), IID_IOlvarenCompassSkins,
                           QStringLiteral("Dispatch interface for IOlvarenCompassSkins Object"),
                           QStringLiteral("Compass")),
    };
    l.CoClass.Name = QStringLiteral("OlvarenCompass");
    l.CoClass.Guid = CLASS_OlvarenCompass;
    l.CoClass.HelpString = QStringLiteral("OlvarenCompass Object");
    l.CoClass.DefaultInterface = QStringLiteral("IOlvarenCompass");
    l.CoClass.DefaultSource = QStringLiteral("IOlvarenCompassEvents");
    return l;
  }();
  return lib;
}
