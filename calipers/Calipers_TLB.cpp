#include "calipers/Calipers_TLB.h"

#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"
#include "framework/beam/BeamAutomation.h"

const QUuid LIBID_Calipers("{53857e3b-1bd6-4ecc-b988-38bd5d145f03}");
const QUuid IID_IOlvarenCalipers("{0bcf6528-156e-4f6d-9de7-bd832e24adeb}");
const QUuid DIID_IOlvarenCalipersEvents("{9f3e5224-cb81-48f2-903c-73b4cdc9b4ee}");
const QUuid IID_IOlvarenCalipersUnits("{593a7f14-75c4-457c-ac47-5abd09939721}");
const QUuid IID_IOlvarenCalipersSkins("{4381e613-9018-4825-a657-c79e2348ded8}");
const QUuid CLASS_OlvarenCalipers("{fe661d4e-5e59-468e-afd6-b75da0bbd0bd}");

namespace {

TInterfaceDesc ApplicationInterface() {
  // The spellings are the interface's own ("or  avalue", "Skinss", "Caliper Application").
  const TBeamMemberHelp help{
      .Common =
          {
              .DisplayText = "Text Currently shown in the Calipers. This can be the measurement or  "
                             "avalue that is being typed.",
              .DisplayMeasurement =
                  "Exact Measurement that the Calipers is open to, given in the current unit.",
              .Units = "References the Units object, IOlvarenCalipersUnits",
              .Skins = "References the Skinss object, IOlvarenCalipersSkins",
              .Repaint = "Forces the Calipers to repaint itself. When setting properties Repaint "
                         "should be called to ensure that the user interface is correctly updated.",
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
      .LockAngle = "Shows if the calipers angle is locked and only the measurement can be changed.",
      .LockMeasurement =
          "Shows if the calipers measurement is locked and only the angle can be changed.",
      .Angle = "The angle in degrees that the Calipers is tilted at.",
      .ExternalZoom = "Magnification factor of the readout, used exclusivly in the COM interface, "
                      "not by the application itself.",
  };
  TInterfaceDesc d;
  d.Name = QStringLiteral("IOlvarenCalipers");
  d.Guid = IID_IOlvarenCalipers;
  d.HelpString = QStringLiteral("Dispatch interface for the main OlvarenCalipers Application Object");
  d.Kind = TInterfaceKind::Dual;
  d.Members = BeamApplicationMembers(help, QStringLiteral("IOlvarenCalipersUnits"),
                                     QStringLiteral("IOlvarenCalipersSkins"));
  return d;
}

}  // namespace

const TTypeLibrary &CalipersTypeLibrary() {
  static const TTypeLibrary lib = [] {
    TTypeLibrary l;
    l.Name = QStringLiteral("Calipers");
    l.Guid = LIBID_Calipers;
    l.MajorVersion = 1;
    l.MinorVersion = 0;
    l.Lcid = 0x409;
    l.HelpString = QStringLiteral("Olvaren Rombeck Library");
    l.Interfaces = {
        ApplicationInterface(),
        EventsInterfaceDesc(QStringLiteral("IOlvarenCalipersEvents"), DIID_IOlvarenCalipersEvents,
                            QStringLiteral("Events interface for OlvarenCalipers Object"),
                            QStringLiteral("The Calipers updated due to a measurement change or a "
                                           "UI event that triggered a repaint of the user "
                                           "interface")),
        UnitsInterfaceDesc(QStringLiteral("IOlvarenCalipersUnits"), IID_IOlvarenCalipersUnits,
                           QStringLiteral("Dispatch interface for OlvarenCalipersUnits Object"), false),
        SkinsInterfaceDesc(QStringLiteral("IOlvarenCalipersSkins"), IID_IOlvarenCalipersSkins,
                           QStringLiteral("Dispatch interface for IOlvarenCalipersSkins Object"),
                           QStringLiteral("Caliper")),
    };
    l.CoClass.Name = QStringLiteral("OlvarenCalipers");
    l.CoClass.Guid = CLASS_OlvarenCalipers;
    l.CoClass.HelpString = QStringLiteral("OlvarenCalipers Object");
    l.CoClass.DefaultInterface = QStringLiteral("IOlvarenCalipers");
    l.CoClass.DefaultSource = QStringLiteral("IOlvarenCalipersEvents");
    return l;
  }();
  return lib;
}
