/*
 * Describes the program's automation interfaces as plain data, built in two stages.
 * ApplicationInterface assembles the main interface from members shared with other tools and from
 * the protractor's own ones. ProtractorTypeLibrary then joins it with the events, units and skins
 * interfaces and the coclass, and hands out one shared instance. The parts refer to each other by
 * interface name, so a name has to be spelled alike wherever it occurs.
 */
#include "protractor/Protractor_TLB.h"

#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"
#include "framework/automation/CommonMembers.h"

// Automation clients and registry entries find the library, its interfaces and the class by these
// identifiers. Changing one cuts off clients built against the old value.
const QUuid LIBID_Protractor("{df7a551b-558b-4229-bda7-d3ac46d5d0d2}");
const QUuid IID_IOlvarenProtractor("{0a42552e-2663-4f55-8aec-bbe830e15e76}");
const QUuid DIID_IOlvarenProtractorEvents("{903e495b-c926-43d9-9143-e238edcb3901}");
const QUuid IID_IOlvarenProtractorUnits("{9ec1fd46-207b-4bab-a64b-5eeb46a78bc0}");
const QUuid IID_IOlvarenProtractorSkins("{8bf00bdc-b68a-4062-9f68-db503cd1f2a1}");
const QUuid CLASS_OlvarenProtractor("{bb058482-3cda-43fa-8f69-f4466232ed75}");

namespace {

// Returns a fresh description by value. Its member list mixes entries looked up by name in the
// shared set with entries written out here, which carry their own dispatch numbers.
TInterfaceDesc ApplicationInterface() {
  using M = TMemberDesc;
  using T = TVarType;
  // Holds the help texts for the shared members, and the names of the interfaces that Units and
  // Skins refer to. Those two names must match the ones given to the units and skins descriptions
  // in ProtractorTypeLibrary.
  const TCommonMembers common(
      {
          .DisplayText = "Text Currently shown in the Protractor. This can be the measurement or  "
                         "avalue that is being typed.",
          .DisplayMeasurement =
              "Exact Measurement that the Protractor is measuring, given in the current unit.",
          .Units = "References the Units object, IOlvarenProtractorUnits",
          .Skins = "References the Skins object, IOlvarenProtractorSkins",
          .Repaint = "Forces the Protractor to repaint itself. When setting properties Repaint "
                     "should be called to ensure that the user interface is correctly updated.",
          .Version = "The version of the Protractor that the user has installed.",
          .StickyAngles = "Wehter the Protractor is set so that the angles are sticky.",
          .ShowHelp = "Opens the built-in help window",
          .VisitWebsite = "Opens the Kelmora web site at www.olvaren.example",
          .MoveTo = "Moves the Protractor to an exact location on the screen in pixels.",
          .X = "Protractor horizontal position.",
          .Y = "Protractor vertical position.",
          .StayOnTop = "Shows if the Protractor float above all other windows.",
          .Quit = "Quits the Protractor Application",
          .Transparency = "Changes Transparency",
          .Hide = "Hides Protractor in System Tray",
          .UnHide = "Un-hides Protractor from System tray",
          .ShowCalibrationScreen = "Opens the Calibration Screen",
      },
      QStringLiteral("IOlvarenProtractorUnits"), QStringLiteral("IOlvarenProtractorSkins"));
  // These texts are named because the reading and the writing entry of a property both use them.
  const QString measurementA = QStringLiteral("Distance Slider A is extended to in Pixels.");
  const QString link = QStringLiteral("Shows if the Protractor arms are linked together.");
  const QString angleA = QStringLiteral("The angle in degrees of Handle A.");
  const QString measurementB = QStringLiteral("Distance Slider B is extended to in Pixels.");
  TInterfaceDesc d;
  d.Name = QStringLiteral("IOlvarenProtractor");
  d.Guid = IID_IOlvarenProtractor;
  d.HelpString = QStringLiteral("Dispatch interface for the main OlvarenProtractor Application Object");
  // In COM a dual interface can be called through its method table as well as by dispatch number,
  // so member order and signatures are part of the contract, not just the numbers.
  d.Kind = TInterfaceKind::Dual;
  // The Get and Put of one property share a dispatch number, such as 1 for MeasurementA or 207 for
  // AngleB. A new member needs a number that no other member uses, including those the shared set
  // supplies.
  d.Members = {
      M::Get("MeasurementA", 1, T::Float, measurementA),
      M::Put("MeasurementA", 1, T::Float, measurementA),
      common.Get("DisplayText"),
      common.Get("DisplayMeasurement"),
      common.Get("Units"),
      common.Get("Skins"),
      common.Method("Repaint"),
      common.Get("Version"),
      common.Get("StickyAngles"),
      common.Put("StickyAngles"),
      M::Get("LinkAngles", 11, T::Bool, link),
      M::Put("LinkAngles", 11, T::Bool, link),
      M::Get("AngleA", 13, T::Float, angleA),
      M::Put("AngleA", 13, T::Float, angleA),
      common.Method("ShowHelp"),
      common.Method("VisitWebsite"),
      common.Method("MoveTo"),
      common.Get("X"),
      common.Get("Y"),
      common.Get("StayOnTop"),
      common.Put("StayOnTop"),
      common.Method("Quit"),
      common.Get("Transparency"),
      common.Put("Transparency"),
      common.Method("Hide"),
      common.Method("UnHide"),
      common.Method("ShowCalibrationScreen"),
      M::Method("SwapAngles", 206, {}, "Swaps over the A and B handles."),
      M::Get("AngleB", 207, T::Float),
      M::Put("AngleB", 207, T::Float),
      M::Get("MeasurementB", 208, T::Float, measurementB),
      M::Put("MeasurementB", 208, T::Float, measurementB),
  };
  return d;
}

}  // namespace

// The first call builds the library and later calls return the same object, so the reference stays
// valid while the program runs. Do not call it from another file's static initialiser: the
// identifiers above might not be constructed yet.
const TTypeLibrary &ProtractorTypeLibrary() {
  // C++ initialises a local static once, even if several threads arrive together.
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
    // Both defaults are names, not references, and must equal the Name of an entry in Interfaces:
    // the application interface for calls and the events interface as the source.
    l.CoClass.DefaultInterface = QStringLiteral("IOlvarenProtractor");
    l.CoClass.DefaultSource = QStringLiteral("IOlvarenProtractorEvents");
    return l;
  }();
  return lib;
}
