/*
 * Keeps a table of measuring units as parallel columns and moves it between memory and an ini
 * file. Construction settles which file to read, the user's copy if it exists, else the one in the
 * program folder, and Load brings each value into range before storing it. The setters go through
 * Grow, which lengthens the columns together when needed, so a row can then be indexed directly.
 * Changes stay in memory until Save, which writes only the rows from LockedCount on.
 */
#include "framework/model/Measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/Registry.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {
const QString kOptions = QStringLiteral("Options");
const QString kShellFolders =
    QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Sections count from 1 and indices from 0: unit 6 is kept in "Units7".
QString UnitSection(int i) { return QStringLiteral("Units") + QString::number(i + 1); }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// Unit names as the units file holds them. The file's reader trims values, so a name with blanks
// at either end is written in double quotes, and so is a name that is itself in matching quotes;
// reading takes one pair of quotes off only where the writer put them. Every name reads back as it
// was written, and a name of an older file in quotes of its own keeps them.
bool InMatchingQuotes(const QString &v) {
  return v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
         v.back() == v.front();
}
bool NeedsQuotes(const QString &name) { return Trim(name) != name || InMatchingQuotes(name); }
QString NameToFile(const QString &name) {
  return NeedsQuotes(name) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}
// The inner text tells whose the quotes are. For "mm" in double quotes the inner text mm needs
// none, so the quotes belong to the name and stay; with a blank before the mm the writer must have
// added them, and they come off.
QString NameFromFile(const QString &value) {
  if (!InMatchingQuotes(value)) return value;
  const QString inner = value.mid(1, value.size() - 2);
  return NeedsQuotes(inner) ? inner : value;
}

// A calibration as written: a 64-bit value with 15 significant digits. The texts of the two ends
// of the usable range round outwards (DBL_MAX is written 1.79769313486232E308, DBL_MIN
// 2.2250738585072E-308) and read back just outside it; they stand for those ends.
long double CalibrationFromFile(long double v) {
  // Comparing texts catches a value on either side of an end that rounds to the same 15 digits.
  // Without this, a saved DBL_MAX would read back just above the range and Load would replace it
  // with 1.0.
  for (long double end : {static_cast<long double>(std::numeric_limits<double>::max()),
                          static_cast<long double>(std::numeric_limits<double>::min())})
    if (v != end && FloatToStr(v) == FloatToStr(end)) return end;
  return v;
}
}  // namespace

QString TMeasurements::FileName(TUnitsKind kind) {
  return kind == TUnitsKind::Angles ? QStringLiteral("angles.ini")
                                    : QStringLiteral("distances.ini");
}

// The limits are those of double although the value is wider, because SaveTo narrows it to double.
// NaN and infinity fail the first test.
bool TMeasurements::IsUsableCalibration(long double value) {
  return std::isfinite(value) && value > 0 && value <= std::numeric_limits<double>::max() &&
         value >= std::numeric_limits<double>::min();
}

bool TMeasurements::IsUsableCalibrationPair(long double pixels, long double units) {
  if (!IsUsableCalibration(pixels) || !IsUsableCalibration(units)) return false;
  const long double ratio = units / pixels;  // both within the 64-bit range: no overflow here
  // The limit works both ways: 1 pixel to 2^97 units passes, 1 to 2^98 does not, nor does 2^98 to
  // 1. Load and IsUsable judge the two values singly and do not apply it.
  return ratio <= MaxCalibrationRatio && ratio >= 1 / MaxCalibrationRatio;
}

TMeasurements::TMeasurements(const QString &programFolder, TUnitsKind kind) : kind_(kind) {
  const QString name = FileName(kind);
  DefaultIniPath = programFolder + name;
  // The user's copy, when it exists. The program never creates it.
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(kShellFolders)) {
      const QString appData = reg.ReadString(QStringLiteral("AppData"));
      if (!appData.isEmpty()) {
        const QString path =
            ExcludeTrailingPathDelimiter(appData) + QStringLiteral("/Olvaren/config/") + name;
        if (IsRegularFile(path)) UserIniPath = path;
      }
    }
  } catch (...) {
    // An empty path means there is no user's copy: Load then reads DefaultIniPath, and Save writes
    // that file alone.
    UserIniPath.clear();
  }
  Load();
}

// Count is settled first, because Selected is checked against it and ResizeArrays takes the column
// length from it.
void TMeasurements::Load() {
  const TMemIniFile ini(UserIniPath.isEmpty() ? DefaultIniPath : UserIniPath);
  Count = ini.ReadInteger(kOptions, QStringLiteral("UnitsCount"), 7);
  LockedCount = ini.ReadInteger(kOptions, QStringLiteral("UnitsLockedCount"), 6);
  Selected = ini.ReadInteger(kOptions, QStringLiteral("SelectedUnit"), 0);

  // A count the table cannot hold: take the unit sections that are there.
  if (Count < 0 || Count > MaxUnits) {
    // Counting stops at the first gap: with Units1, Units2 and Units4 present, n ends at 2.
    int n = 0;
    while (n < MaxUnits && ini.SectionExists(UnitSection(n))) ++n;
    Count = n > 0 ? n : 7;
  }
  // There is no upper limit here: a locked count of Count or more just leaves SaveTo no unit
  // sections to write.
  if (LockedCount < 0) LockedCount = 0;
  if (Selected < 0 || Selected >= Count) Selected = 0;

  ResizeArrays();
  const bool formats = HasFormats();
  for (int i = 0; i < Count; ++i) {
    const QString sec = UnitSection(i);
    Names[i] = NameFromFile(
        ini.ReadString(sec, QStringLiteral("Name"), QStringLiteral("Custom ") + QString::number(i)));
    const long double p = CalibrationFromFile(ini.ReadFloat(sec, QStringLiteral("PixelNum"), 1.0L));
    // Each half of the pair is replaced on its own: 0 and 2.5 in the file load as 1.0 and 2.5.
    PixelNum[i] = IsUsableCalibration(p) ? p : 1.0L;
    const long double u = CalibrationFromFile(ini.ReadFloat(sec, QStringLiteral("UnitNum"), 1.0L));
    UnitNum[i] = IsUsableCalibration(u) ? u : 1.0L;
    Decimals[i] = Clamp(ini.ReadInteger(sec, QStringLiteral("DecimalNum"), 2), 0, MaxDecimals);
    if (formats) {
      NumeratorIsPI[i] = ini.ReadBool(sec, QStringLiteral("NumeratorIsPI"), false);
      Denominator[i] =
          Clamp(ini.ReadInteger(sec, QStringLiteral("Denominator"), 0), 0, MaxDenominator);
      Padding[i] = Clamp(ini.ReadInteger(sec, QStringLiteral("Padding"), 0), 0, MaxPadding);
      NegativeAngles[i] = ini.ReadBool(sec, QStringLiteral("NegativeAngles"), false);
    }
  }
}

// SaveTo swallows its own failures, so a user's copy that cannot be written does not stop the
// second file from being tried.
void TMeasurements::Save() {
  if (!UserIniPath.isEmpty()) SaveTo(UserIniPath);
  SaveTo(DefaultIniPath);
}

void TMeasurements::SaveTo(const QString &path) const {
  try {
    TMemIniFile ini(path);
    ini.WriteInteger(kOptions, QStringLiteral("UnitsCount"), Count);
    ini.WriteInteger(kOptions, QStringLiteral("SelectedUnit"), Selected);
    const bool formats = HasFormats();
    // With 6 locked units and a Count of 8 this writes Units7 and Units8. No section is erased, so
    // those beyond a reduced Count stay in the file.
    for (int i = std::max(LockedCount, 0); i < Count; ++i) {
      const QString sec = UnitSection(i);
      ini.WriteString(sec, QStringLiteral("Name"), NameToFile(Names[i]));
      ini.WriteFloat(sec, QStringLiteral("PixelNum"), static_cast<double>(PixelNum[i]));
      ini.WriteFloat(sec, QStringLiteral("UnitNum"), static_cast<double>(UnitNum[i]));
      ini.WriteInteger(sec, QStringLiteral("DecimalNum"), Decimals[i]);
      if (formats) {
        ini.WriteBool(sec, QStringLiteral("NumeratorIsPI"), NumeratorIsPI[i]);
        ini.WriteInteger(sec, QStringLiteral("Denominator"), Denominator[i]);
        ini.WriteInteger(sec, QStringLiteral("Padding"), Padding[i]);
        ini.WriteBool(sec, QStringLiteral("NegativeAngles"), NegativeAngles[i]);
      }
    }
    // The writes above change only the ini object in memory. This call puts them on disk, so an
    // exception before it leaves the file as it was.
    ini.UpdateFile();
  } catch (...) {
    // A folder without write access, a damaged target: the table in memory stays as it is.
  }
}

// Every column must have the same length, since one index addresses a whole unit. Shrinking drops
// the rows at the end for good.
void TMeasurements::ResizeArrays() {
  const size_t n = static_cast<size_t>(std::max(Count, 0));
  Names.resize(qsizetype(n));
  PixelNum.resize(n, 0.0L);
  UnitNum.resize(n, 0.0L);
  Decimals.resize(n, 0);
  NumeratorIsPI.resize(n, false);
  Denominator.resize(n, 0);
  Padding.resize(n, 0);
  NegativeAngles.resize(n, false);
}

bool TMeasurements::SetUnitsCount(int i) {
  // The sum is taken in 64 bits because the largest 32-bit i plus 1 would overflow. An i of 9999
  // is the last accepted; -1 empties the table.
  if (i < -1 || int64_t(i) + 1 > MaxUnits) return false;
  Count = i + 1;
  ResizeArrays();
  return true;
}

// Growing can create more rows than the one asked for: with 7 units, setting index 9 makes 10, and
// units 7 and 8 get empty names and zero calibrations.
bool TMeasurements::Grow(int i) {
  if (i < 0) return false;
  if (i >= Count) return SetUnitsCount(i);
  return true;
}

void TMeasurements::SetSelectedUnit(int i) {
  if (i >= 0 && i < Count) Selected = i;
}

namespace {
template <class T>
T At(const std::vector<T> &v, int i, int count, T outside) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. The
  // size test also covers a column shorter than Count, as both are public fields.
  return i >= 0 && i < count && size_t(i) < v.size() ? v[size_t(i)] : outside;
}
}  // namespace

QString TMeasurements::GetUnitName(int i) const {
  return i >= 0 && i < Count && i < Names.size() ? Names[i] : QString();
}
long double TMeasurements::GetPixelNum(int i) const { return At(PixelNum, i, Count, 0.0L); }
long double TMeasurements::GetUnitNum(int i) const { return At(UnitNum, i, Count, 0.0L); }
int32_t TMeasurements::GetDecimals(int i) const { return At(Decimals, i, Count, 0); }
bool TMeasurements::GetNumeratorIsPI(int i) const {
  return i >= 0 && i < Count && size_t(i) < NumeratorIsPI.size() && NumeratorIsPI[size_t(i)];
}
int32_t TMeasurements::GetDenominator(int i) const { return At(Denominator, i, Count, 0); }
int32_t TMeasurements::GetPadding(int i) const { return At(Padding, i, Count, 0); }
bool TMeasurements::GetNegativeAngles(int i) const {
  return i >= 0 && i < Count && size_t(i) < NegativeAngles.size() && NegativeAngles[size_t(i)];
}

// A row made by growth starts with 0 in both calibration columns, so it is not usable until both
// have been set.
bool TMeasurements::IsUsable(int i) const {
  return i >= 0 && i < Count && IsUsableCalibration(GetPixelNum(i)) &&
         IsUsableCalibration(GetUnitNum(i));
}

bool TMeasurements::SetUnitName(int i, const QString &value) {
  if (!Grow(i)) return false;
  Names[i] = value;
  return true;
}

// The value is stored as given, without a range check, and the same goes for SetUnitNum. IsUsable
// tells whether the row can be used; a 0 that was saved comes back from Load as 1.0.
bool TMeasurements::SetPixelNum(int i, long double value) {
  if (!Grow(i)) return false;
  PixelNum[size_t(i)] = value;
  return true;
}

bool TMeasurements::SetUnitNum(int i, long double value) {
  if (!Grow(i)) return false;
  UnitNum[size_t(i)] = value;
  return true;
}

// The result speaks only of the index: 25 is stored as 18 and still gives true. SetDenominator and
// SetPadding do likewise.
bool TMeasurements::SetDecimals(int i, int32_t value) {
  if (!Grow(i)) return false;
  Decimals[size_t(i)] = Clamp(value, 0, MaxDecimals);
  return true;
}

bool TMeasurements::SetNumeratorIsPI(int i, bool value) {
  if (!Grow(i)) return false;
  NumeratorIsPI[size_t(i)] = value;
  return true;
}

bool TMeasurements::SetDenominator(int i, int32_t value) {
  if (!Grow(i)) return false;
  Denominator[size_t(i)] = Clamp(value, 0, MaxDenominator);
  return true;
}

bool TMeasurements::SetPadding(int i, int32_t value) {
  if (!Grow(i)) return false;
  Padding[size_t(i)] = Clamp(value, 0, MaxPadding);
  return true;
}

// The value is accepted for distances too, but SaveTo writes this column only for angles.
bool TMeasurements::SetNegativeAngles(int i, bool value) {
  if (!Grow(i)) return false;
  NegativeAngles[size_t(i)] = value;
  return true;
}
