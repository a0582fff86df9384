/*
 * Builds a beam tool's type library from a description and binds the beam members to the beam
 * window. BeamTypeLibrary and the TBeamAppObject constructor both take their names from BeamNames,
 * so the object asks for the interface names the library was built with. The base constructor
 * binds the common members first and this one adds the rest; DisplayMeasurement is split, its get
 * bound there and its put here. The Measurement, Angle and ExternalZoom puts set a field and then
 * NeedsRender, while the locks go through the window's setters.
 */
#include "framework/beam/BeamAutomation.h"

#include <cfloat>

#include "framework/automation/AutoApplication.h"
#include "framework/automation/AutoSkins.h"
#include "framework/automation/AutoUnits.h"
#include "framework/beam/BeamToolForm.h"
#include "framework/model/CaliperOptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
using T = TVarType;

// The names of a beam tool's classes and interfaces, all from the library's name ("Compass").
struct TBeamNames {
  QString CoClass, Application, Events, Units, Skins;
};

// The braces fill TBeamNames by position, so their order must follow its fields. The last three
// names are the application interface's name with a suffix, so changing that one renames them all.
TBeamNames BeamNames(const QString &name) {
  const QString co = QStringLiteral("Olvaren") + name;
  const QString app = QLatin1Char('I') + co;
  return {co, app, app + QStringLiteral("Events"), app + QStringLiteral("Units"),
          app + QStringLiteral("Skins")};
}
}  // namespace

QVector<TMemberDesc> BeamApplicationMembers(const TBeamMemberHelp &help,
                                            const QString &unitsInterface,
                                            const QString &skinsInterface) {
  using M = TMemberDesc;
  const TCommonMembers common(help.Common, unitsInterface, skinsInterface);
  // The common table lists DisplayMeasurement only as a get, so its put is written out here with
  // the same dispid 4 and help string.
  return {
      M::Get("Measurement", 1, T::Float, help.Measurement),
      M::Put("Measurement", 1, T::Float, help.Measurement),
      common.Get("DisplayText"),
      common.Get("DisplayMeasurement"),
      M::Put("DisplayMeasurement", 4, T::Float, help.Common.DisplayMeasurement),
      common.Get("Units"),
      common.Get("Skins"),
      common.Method("Repaint"),
      common.Get("Version"),
      common.Get("StickyAngles"),
      common.Put("StickyAngles"),
      M::Get("LockAngle", 11, T::Bool, help.LockAngle),
      M::Put("LockAngle", 11, T::Bool, help.LockAngle),
      M::Get("LockMeasurement", 12, T::Bool, help.LockMeasurement),
      M::Put("LockMeasurement", 12, T::Bool, help.LockMeasurement),
      M::Get("Angle", 13, T::Float, help.Angle),
      M::Put("Angle", 13, T::Float, help.Angle),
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
      M::Get("ExternalZoom", 204, T::Float, help.ExternalZoom),
      M::Put("ExternalZoom", 204, T::Float, help.ExternalZoom),
      common.Method("ShowCalibrationScreen"),
  };
}

TTypeLibrary BeamTypeLibrary(const TBeamLibraryDesc &desc) {
  const TBeamNames n = BeamNames(desc.Name);
  const QString &co = n.CoClass, &app = n.Application;
  TInterfaceDesc application;
  application.Name = app;
  application.Guid = desc.Application;
  application.HelpString = QStringLiteral("Dispatch interface for the main %1 Application Object").arg(co);
  application.Kind = TInterfaceKind::Dual;
  // The tool's own members go last, which leaves the shared ones at the same places in the
  // function table for every beam tool.
  application.Members = BeamApplicationMembers(desc.Help, n.Units, n.Skins) + desc.OwnMembers;

  TTypeLibrary l;
  l.Name = desc.Name;
  l.Guid = desc.Library;
  l.MajorVersion = 1;
  l.MinorVersion = 0;
  l.Lcid = 0x409;
  l.HelpString = desc.HelpString;
  // The false passed for the units interface leaves out the format members; BindUnitsMembers then
  // finds no NumeratorIsPI and binds none of them.
  l.Interfaces = {
      application,
      EventsInterfaceDesc(n.Events, desc.Events, QStringLiteral("Events interface for %1 Object").arg(co),
                          desc.OnUpdateHelp),
      UnitsInterfaceDesc(n.Units, desc.Units,
                         QStringLiteral("Dispatch interface for %1Units Object").arg(co), false),
      SkinsInterfaceDesc(n.Skins, desc.Skins,
                         QStringLiteral("Dispatch interface for %1 Object").arg(n.Skins),
                         desc.SkinsToolName),
  };
  l.CoClass.Name = co;
  l.CoClass.Guid = desc.Class;
  l.CoClass.HelpString = co + QStringLiteral(" Object");
  l.CoClass.DefaultInterface = app;
  l.CoClass.DefaultSource = n.Events;
  return l;
}

// Two checks happen underneath: Form fails when there is no main window, and FormAs fails when
// that window is of another class.
TBeamToolForm &TBeamAppObject::BeamForm() { return FormAs<TBeamToolForm>(); }

TBeamAppObject::TBeamAppObject(const TTypeLibrary &lib)
    : TToolAppObject(lib, BeamNames(lib.Name).Application, BeamNames(lib.Name).Units,
                     BeamNames(lib.Name).Skins) {
  using A = const TAutoArgs &;
  auto render = [] { BeamForm().NeedsRender = true; };

  OnGet("Measurement", [](A) { return TAutoValue(BeamForm().Measurement); });
  OnPut("Measurement", [render](A a) {
    BeamForm().Measurement = a.FloatValue();
    render();
    return TAutoValue();
  });
  OnPut("DisplayMeasurement", [](A a) {
    TBeamToolForm &f = BeamForm();
    // The value as the platform writes a float (15 digits: 10.1 shows as 10.1000003814697); the
    // text stays shown even when it cannot be converted.
    const QString t = FloatToStr(static_cast<long double>(a.FloatValue()));
    f.ShownText = t;
    // A value the tool cannot open to (its opening beyond the 32-bit range, below 0 or past the
    // longest opening) fails, and the opening stays: it would otherwise be cut to what the
    // redraw can hold, a reading other than the one asked for.
    auto outOfRange = [&](const QString &pixels) {
      return EOleSysError(QStringLiteral("The value %1 needs an opening of %2 pixels; the opening "
                                         "can be 0 to %3 pixels")
                              .arg(t, pixels)
                              .arg(f.MaxLength),
                          E_INVALIDARG);
    };
    float p = 0;
    // Only an overflow is caught, and it is reported without an exact opening because none was
    // computed. Other conversion errors, such as a division by zero, go on to the caller with the
    // new text already shown.
    try {
      p = f.TextToPixels(t);
    } catch (const EOverflow &) {
      throw outOfRange(QStringLiteral("more than ") + FloatToStr(FLT_MAX));
    }
    const long double opening = static_cast<long double>(p) + f.ZeroOffsetTerm();
    // Half a pixel of slack at both ends admits values just outside the limits: with MaxLength
    // 1000, 1000.4 passes and 1000.6 is refused, as is -0.6. The test is negated so that a NaN,
    // which fails both comparisons, is refused too.
    if (!(opening >= -0.5L && opening <= f.MaxLength + 0.5L)) throw outOfRange(FloatToStr(opening));
    // Passes the difference from the present opening, not the opening itself. With 100 stored, p =
    // 250 and an offset of 5, it passes 155, which leads to 255.
    f.AddToMeasurement(p + f.ZeroOffsetTerm() - f.Measurement);
    return TAutoValue();
  });
  OnGet("LockAngle", [](A) { return TAutoValue(OptionsOf(BeamForm()).LockAngle); });
  OnPut("LockAngle", [](A a) {
    BeamForm().SetLockAngle(a.BoolValue());
    return TAutoValue();
  });
  OnGet("LockMeasurement", [](A) { return TAutoValue(OptionsOf(BeamForm()).LockMeasurement); });
  OnPut("LockMeasurement", [](A a) {
    BeamForm().SetLockMeasurement(a.BoolValue());
    return TAutoValue();
  });
  OnGet("Angle", [](A) { return TAutoValue(BeamForm().Angle); });
  OnPut("Angle", [render](A a) {
    // The value is folded before it is stored, so a later get can return a different number from
    // the one put.
    BeamForm().Angle = FoldAngle(a.FloatValue());
    render();
    return TAutoValue();
  });
  OnGet("ExternalZoom", [](A) { return TAutoValue(BeamForm().ExternalZoom); });
  OnPut("ExternalZoom", [render](A a) {
    BeamForm().ExternalZoom = a.FloatValue();
    render();
    return TAutoValue();
  });
}
