/*
 * Describes a units interface for the type library and binds its members to a table of units.
 * UnitsInterfaceDesc lays out the members, and BindUnitsMembers attaches their handlers, asking
 * the object's interface whether the format members belong to it. Each handler fetches the table
 * at the time of the call, through Need. A put first reads its value, then goes through PutAt,
 * which checks the index, runs the setter and saves; an error thrown on the way leaves the save
 * undone.
 */
#include "framework/automation/AutoUnits.h"

#include "framework/model/Measurements.h"
#include "platform/automation/ComObj.h"

TInterfaceDesc UnitsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                  bool formats) {
  using M = TMemberDesc;
  const QVector<TParamDesc> index{{QStringLiteral("Index"), TVarType::Long}};
  const QString names = QStringLiteral("The descriptive names of the Units");
  const QString pixels = QStringLiteral("The number of pixels specified for the Units");
  const QString units = QStringLiteral("The number of units specified for the Units");
  const QString decimals = QStringLiteral("The number of decimal places specified for the Units");
  TInterfaceDesc d;
  d.Name = name;
  d.Guid = guid;
  d.HelpString = helpString;
  d.Kind = TInterfaceKind::Dual;
  // A get and its put share one dispid and are told apart by the kind of invocation, so both
  // entries of a pair must keep the same number, type and parameters. The order of the list
  // matters too, since a dual interface is also called by position in its function table.
  d.Members = {
      M::Get("UnitsCount", 1, TVarType::Long, "The total number of predefined and custom units"),
      M::Get("UnitsLockedCount", 2, TVarType::Long, "The total number of predefined units"),
      M::Get("SelectedUnit", 3, TVarType::Long, "The index of the selected Unit"),
      M::Get("Names", 4, TVarType::Text, names, index),
      M::Put("Names", 4, TVarType::Text, names, index),
      M::Get("PixelNums", 5, TVarType::Float, pixels, index),
      M::Put("PixelNums", 5, TVarType::Float, pixels, index),
      M::Get("UnitNums", 6, TVarType::Float, units, index),
      M::Put("UnitNums", 6, TVarType::Float, units, index),
      M::Get("DecimalNums", 7, TVarType::Long, decimals, index),
      M::Put("DecimalNums", 7, TVarType::Long, decimals, index),
      M::Method("Select", 8, index,
                "Selects a specific unit for use, the unit number is specified by the Index property."),
  };
  if (formats) {
    const QString pi = QStringLiteral(
        "When fractions are used this specifies whether the Numerator should be 1 or PI.");
    const QString denominator = QStringLiteral(
        "Denominator for use when fractional readouts are used. A value of zero means that "
        "fractions are not used.");
    const QString padding = QStringLiteral("How many units to pad the readout to.");
    const QString negative =
        QStringLiteral("Whether angles of greater than 180 degrees are shown as negative.");
    d.Members += {
        M::Get("NumeratorIsPI", 201, TVarType::Bool, pi, index),
        M::Put("NumeratorIsPI", 201, TVarType::Bool, pi, index),
        M::Get("Denominator", 202, TVarType::Long, denominator, index),
        M::Put("Denominator", 202, TVarType::Long, denominator, index),
        M::Get("Padding", 203, TVarType::Long, padding, index),
        M::Put("Padding", 203, TVarType::Long, padding, index),
        M::Get("NegativeAngles", 204, TVarType::Bool, negative, index),
        M::Put("NegativeAngles", 204, TVarType::Bool, negative, index),
    };
  }
  return d;
}

namespace {

using TUnitsOf = std::function<TMeasurements *()>;

// Turns a missing table into an automation error. The function itself is tested first, because
// calling an empty std::function would throw std::bad_function_call instead.
TMeasurements &Need(const TUnitsOf &units) {
  TMeasurements *u = units ? units() : nullptr;
  if (!u) throw EOleSysError(QStringLiteral("The units table is not available"), E_UNEXPECTED);
  return *u;
}

// A put: checks the index, runs the setter, then saves the whole table. A negative index changes
// nothing but still saves; an index the table cannot grow to is refused.
template <class Setter>
TAutoValue PutAt(const TUnitsOf &units, const TAutoArgs &a, Setter set) {
  TMeasurements &u = Need(units);
  const int32_t i = a.Long(0);
  if (i >= TMeasurements::MaxUnits)
    throw EOleSysError(QStringLiteral("Unit index out of range (%1)").arg(i), E_INVALIDARG);
  // The && skips the setter for a negative index, so -1 goes straight to Save. A setter that
  // returns false throws here, before the save, so a refused put does not write the table.
  if (i >= 0 && !set(u, i))
    throw EOleSysError(QStringLiteral("Unit index out of range (%1)").arg(i), E_INVALIDARG);
  u.Save();
  return TAutoValue();
}

// Refuses CR, LF, NUL and the Unicode line and paragraph separators anywhere in the name. "sq mm"
// passes; an empty name has nothing to compare and passes too.
void CheckName(const QString &name) {
  for (const QChar c : name)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0 ||
        c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      throw EOleSysError(QStringLiteral("A unit name cannot hold a line break"), E_INVALIDARG);
}

void CheckCalibration(float v) {
  if (!TMeasurements::IsUsableCalibration(v))
    throw EOleSysError(QStringLiteral("'%1' is not a valid calibration value: it must be a number above 0")
                           .arg(double(v)),
                       E_INVALIDARG);
}

// A new side of unit i's pair, against the other side when that one is set (a unit the put
// creates has none yet): a pair whose readings cannot be shown is refused.
void CheckPair(const TMeasurements &u, int i, float v, bool pixelSide) {
  // PutAt does not call the setter for a negative index, so only the upper end needs a test here.
  if (i >= u.Count) return;
  const long double other = pixelSide ? u.GetUnitNum(i) : u.GetPixelNum(i);
  if (!TMeasurements::IsUsableCalibration(other)) return;
  // Puts the two numbers in their roles, whichever side is new. Setting UnitNums to 10 where
  // PixelNums holds 4 gives pixels = 4 and units = 10, so a pixel reads as 10 / 4 = 2.5 units. The
  // division in the message below cannot meet a zero, because both sides have passed
  // IsUsableCalibration.
  const long double pixels = pixelSide ? v : other, units = pixelSide ? other : v;
  if (!TMeasurements::IsUsableCalibrationPair(pixels, units))
    throw EOleSysError(
        QStringLiteral("'%1' is not a valid calibration value: with %2 %3 a pixel would read as "
                       "%4 units; the two may differ by a factor of at most 2^97")
            .arg(double(v))
            .arg(double(other))
            .arg(pixelSide ? QStringLiteral("units") : QStringLiteral("pixels"))
            .arg(double(units / pixels)),
        E_INVALIDARG);
}

}  // namespace

void BindUnitsMembers(TAutoObject &o, std::function<TMeasurements *()> unitsOf) {
  // The handlers below each capture their own copy, since they run after this function has
  // returned.
  const TUnitsOf units = std::move(unitsOf);
  o.OnGet("UnitsCount", [units](const TAutoArgs &) { return TAutoValue(qint32(Need(units).Count)); });
  o.OnGet("UnitsLockedCount",
          [units](const TAutoArgs &) { return TAutoValue(qint32(Need(units).LockedCount)); });
  o.OnGet("SelectedUnit", [units](const TAutoArgs &) { return TAutoValue(qint32(Need(units).Selected)); });

  o.OnGet("Names", [units](const TAutoArgs &a) { return TAutoValue(Need(units).GetUnitName(a.Long(0))); });
  o.OnPut("Names", [units](const TAutoArgs &a) {
    const QString name = a.TextValue();
    CheckName(name);
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetUnitName(i, name); });
  });
  o.OnGet("PixelNums", [units](const TAutoArgs &a) {
    return TAutoValue(static_cast<float>(Need(units).GetPixelNum(a.Long(0))));
  });
  o.OnPut("PixelNums", [units](const TAutoArgs &a) {
    const float v = a.FloatValue();
    CheckCalibration(v);
    return PutAt(units, a, [&](TMeasurements &u, int i) {
      // Needs the table and a non-negative index, so it runs inside the setter rather than beside
      // CheckCalibration. It throws before SetPixelNum, leaving the stored pair as it was.
      CheckPair(u, i, v, true);
      return u.SetPixelNum(i, v);
    });
  });
  o.OnGet("UnitNums", [units](const TAutoArgs &a) {
    return TAutoValue(static_cast<float>(Need(units).GetUnitNum(a.Long(0))));
  });
  o.OnPut("UnitNums", [units](const TAutoArgs &a) {
    const float v = a.FloatValue();
    CheckCalibration(v);
    return PutAt(units, a, [&](TMeasurements &u, int i) {
      // Here false marks v as the units side, to be compared with the stored pixel number. A
      // client changing both sides does so in two puts, and the first is compared with the old
      // value of the other side.
      CheckPair(u, i, v, false);
      return u.SetUnitNum(i, v);
    });
  });
  o.OnGet("DecimalNums",
          [units](const TAutoArgs &a) { return TAutoValue(qint32(Need(units).GetDecimals(a.Long(0)))); });
  o.OnPut("DecimalNums", [units](const TAutoArgs &a) {
    const int32_t v = a.LongValue();
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetDecimals(i, v); });
  });
  o.OnMethod("Select", [units](const TAutoArgs &a) {
    // Bypasses PutAt, so its MaxUnits test and its save do not apply to a selection.
    Need(units).SetSelectedUnit(a.Long(0));
    return TAutoValue();
  });

  // NumeratorIsPI stands for all four format members, because UnitsInterfaceDesc adds them
  // together or not at all. An optional member added outside that group would need its own test.
  if (!o.Interface().FindMember(QStringLiteral("NumeratorIsPI"), INVOKE_PROPERTYGET)) return;
  o.OnGet("NumeratorIsPI",
          [units](const TAutoArgs &a) { return TAutoValue(Need(units).GetNumeratorIsPI(a.Long(0))); });
  o.OnPut("NumeratorIsPI", [units](const TAutoArgs &a) {
    const bool v = a.BoolValue();
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetNumeratorIsPI(i, v); });
  });
  o.OnGet("Denominator",
          [units](const TAutoArgs &a) { return TAutoValue(qint32(Need(units).GetDenominator(a.Long(0)))); });
  o.OnPut("Denominator", [units](const TAutoArgs &a) {
    const int32_t v = a.LongValue();
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetDenominator(i, v); });
  });
  o.OnGet("Padding",
          [units](const TAutoArgs &a) { return TAutoValue(qint32(Need(units).GetPadding(a.Long(0)))); });
  o.OnPut("Padding", [units](const TAutoArgs &a) {
    const int32_t v = a.LongValue();
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetPadding(i, v); });
  });
  o.OnGet("NegativeAngles",
          [units](const TAutoArgs &a) { return TAutoValue(Need(units).GetNegativeAngles(a.Long(0))); });
  o.OnPut("NegativeAngles", [units](const TAutoArgs &a) {
    const bool v = a.BoolValue();
    return PutAt(units, a, [&](TMeasurements &u, int i) { return u.SetNegativeAngles(i, v); });
  });
}
