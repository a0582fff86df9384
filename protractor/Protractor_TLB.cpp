#include "protractor/Protractor_TLB.h"

#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"

const QUuid LIBID_Protractor("{df7a551b-558b-4229-bda7-d3ac46d5d0d2}");
const QUuid IID_IOlvarenProtractor("{0a42552e-2663-4f55-8aec-bbe830e15e76}");
const QUuid DIID_IOlvarenProtractorEvents("{903e495b-c926-43d9-9143-e238edcb3901}");
const QUuid IID_IOlvarenProtractorUnits("{9ec1fd46-207b-4bab-a64b-5eeb46a78bc0}");
const QUuid IID_IOlvarenProtractorSkins("{8bf00bdc-b68a-4062-9f68-db503cd1f2a1}");
const QUuid CLASS_OlvarenProtractor("{bb058482-3cda-43fa-8f69-f4466232ed75}");

namespace {

TInterfaceDesc ApplicationInterface() {
  using M = TMemberDesc;
  using T = TVarType;
  const QString measurementA = QStringLiteral("Distance Slider A is extended to in Pixels.");
  const QString sticky = QStringLiteral("Wehter the Protractor is set so that the angles are sticky.");
  const QString link = QStringLiteral("Shows if the Protractor arms are linked together.");
  const QString angleA = QStringLiteral("The angle in degrees of Handle A.");
  const QString stayOnTop = QStringLiteral("Shows if the Protractor float above all other windows.");
  const QString transparency = QStringLiteral("Changes Transparency");
  const QString measurementB = QStringLiteral("Distance Slider B is extended to in Pixels.");
  TInterfaceDesc d;
  d.Name = QStringLiteral("IOlvarenProtractor");
  d.Guid = IID_IOlvarenProtractor;
  d.HelpString = QStringLiteral("Dispatch interface for the main OlvarenProtractor Application Object");
  d.Kind = TInterfaceKind::Dual;
  d.Members = {
      M::Get("MeasurementA", 1, T::Float, measurementA),
      M::Put("MeasurementA", 1, T::Float, measurementA),
      M::Get("DisplayText", 2, T::Text,
             "Text Currently shown in the Protractor. This can be the measurement or  avalue that is "
             "being typed."),
      M::Get("DisplayMeasurement", 4, T::Float,
             "Exact Measurement that the Protractor is measuring, given in the current unit."),
      M::GetInterface("Units", 6, "IOlvarenProtractorUnits",
                      "References the Units object, IOlvarenProtractorUnits"),
      M::GetInterface("Skins", 8, "IOlvarenProtractorSkins",
                      "References the Skins object, IOlvarenProtractorSkins"),
      M::Method("Repaint", 5, {},
                "Forces the Protractor to repaint itself. When setting properties Repaint should be "
                "called to ensure that the user interface is correctly updated."),
      M::Get("Version", 7, T::Float, "The version of the Protractor that the user has installed."),
      M::Get("StickyAngles", 10, T::Bool, sticky),
      M::Put("StickyAngles", 10, T::Bool, sticky),
      M::Get("LinkAngles", 11, T::Bool, link),
      M::Put("LinkAngles", 11, T::Bool, link),
      M::Get("AngleA", 13, T::Float, angleA),
      M::Put("AngleA", 13, T::Float, angleA),
      M::Method("ShowHelp", 14, {}, "Opens the built-in help window"),
      M::Method("VisitWebsite", 15, {}, "Opens the Kelmora web site at www.olvaren.example"),
      M::Method("MoveTo", 17, {{"X", T::Long}, {"Y", T::Long}},
                "Moves the Protractor to an exact location on the screen in pixels."),
      M::Get("X", 18, T::Long, "Protractor horizontal position."),
      M::Get("Y", 19, T::Long, "Protractor vertical position."),
      M::Get("StayOnTop", 21, T::Bool, stayOnTop),
      M::Put("StayOnTop", 21, T::Bool, stayOnTop),
      M::Method("Quit", 9, {}, "Quits the Protractor Application"),
      M::Get("Transparency", 201, T::Float, transparency),
      M::Put("Transparency", 201, T::Float, transparency),
      M::Method("Hide", 202, {}, "Hides Protractor in System Tray"),
      M::Method("UnHide", 203, {}, "Un-hides Protractor from System tray"),
      M::Method("ShowCalibrationScreen", 205, {}, "Opens the Calibration Screen"),
      M::Method("SwapAngles", 206, {}, "Swaps over the A and B handles."),
      M::Get("AngleB", 207, T::Float),
      M::Put("AngleB", 207, T::Float),
      M::Get("MeasurementB", 208, T::Float, measurementB),
      M::Put("MeasurementB", 208, T::Float, measurementB),
  };
  return d;
}

}  // namespace

const TTypeLibrary &ProtractorTypeLibrary() {
  static const TTypeLibrary lib = [] {
    TTypeLibrary l;
    l.Name = QStringLiteral("Protractor");
    l.Guid = LIBID_Protractor;
    l.MajorVersion = 1;
    l.MinorVersion = 0;
    l.Lcid = 0x409;
    l.HelpString = QStringLiteral("Olvaren Kelmora Library");
    l.Interfaces = {
        ApplicationInterface(),
        EventsInterfaceDesc(QStringLiteral("IOlvarenProtractorEvents"), DIID_IOlvarenProtractorEvents,
                            QStringLiteral("Events interface for OlvarenProtractor Object")),
        UnitsInterfaceDesc(QStringLiteral("IOlvarenProtractorUnits"), IID_IOlvarenProtractorUnits,
                           QStringLiteral("Dispatch interface for OlvarenProtractorUnits Object"), true),
        SkinsInterfaceDesc(QStringLiteral("IOlvarenProtractorSkins"), IID_IOlvarenProtractorSkins,
                           QStringLiteral("Dispatch interface for IOlvarenProtractorSkins Object"),
                           QStringLiteral("Protractor")),
    };
    l.CoClass.Name = QStringLiteral("OlvarenProtractor");
    l.CoClass.Guid = CLASS_OlvarenProtractor;
    l.CoClass.HelpString = QStringLiteral("OlvarenProtractor Object");
    l.CoClass.DefaultInterface = QStringLiteral("IOlvarenProtractor");
    l.CoClass.DefaultSource = QStringLiteral("IOlvarenProtractorEvents");
    return l;
  }();
  return lib;
}
