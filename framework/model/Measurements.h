#pragma once
// TMeasurements: the table of units of measure in which a tool shows its reading, and the reader
// and writer of the units file.
//
// A reading in unit i is measured / PixelNum[i] * UnitNum[i] (measured in degrees for angles, in
// pixels for distances); a typed number goes back by the inverse. The first LockedCount units are
// the predefined units that ship in the units file; the others are the user's custom units.
//
// Units file: "angles.ini" (angle tools) or "distances.ini" (distance tools) in the program folder,
// or the user's copy <AppData>/Olvaren/config/<same name> when that file exists. Section "Options"
// holds "UnitsCount" (7), "UnitsLockedCount" (6, never written) and "SelectedUnit" (0); section
// "Units<n>" (n from 1) describes unit n-1: "Name" ("Custom <n-1>"), "PixelNum" (1.0), "UnitNum"
// (1.0), "DecimalNum" (2) and, for angles, "NumeratorIsPI" (0), "Denominator" (0), "Padding" (0),
// "NegativeAngles" (0). Save writes "UnitsCount", "SelectedUnit" and the custom units only, to the
// user's copy (when there is one) and then to the program-folder file; write errors are ignored.
//
// A damaged file never breaks a start: a unit count outside 0..MaxUnits is replaced by the number
// of unit sections present (or 7 when there are none); a negative locked count reads as 0; a
// selected unit outside the table reads as 0; a calibration value that is not a finite number
// above 0 within the 64-bit float range reads as 1.0; decimals and padding are held within
// 0..MaxDecimals / 0..MaxPadding and denominators within 0..MaxDenominator.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "framework/ProgramIdentity.h"  // TUnitsKind

class TMeasurements {
 public:
  static constexpr int MaxUnits = 10000;
  static constexpr int MaxDecimals = 18;
  static constexpr int MaxPadding = 20;
  static constexpr int MaxDenominator = 1000000;

  // `programFolder` ends in '/'. Sets both paths and reads the file.
  TMeasurements(const QString &programFolder, TUnitsKind kind);
  TMeasurements(const TMeasurements &) = delete;
  TMeasurements &operator=(const TMeasurements &) = delete;
  ~TMeasurements() = default;  // does not save

  // Writes the table to UserIniPath (when not empty), then to DefaultIniPath. Never fails.
  void Save();

  // Getters: outside 0..Count-1 they return "", 0, 0, 0, false, 0, 0, false.
  QString GetUnitName(int i) const;
  long double GetPixelNum(int i) const;
  long double GetUnitNum(int i) const;
  int32_t GetDecimals(int i) const;
  bool GetNumeratorIsPI(int i) const;
  int32_t GetDenominator(int i) const;
  int32_t GetPadding(int i) const;
  bool GetNegativeAngles(int i) const;

  // True when unit i exists and its calibration pair can be divided by: both values finite and
  // above 0 within the 64-bit float range.
  bool IsUsable(int i) const;
  static bool IsUsableCalibration(long double value);
  // A pair whose readings can be shown: both values usable, and the one at most
  // MaxCalibrationRatio times the other. 2^97 is the 32-bit float range (2^128) over the longest
  // opening a tool can take (2^31 pixels): one pixel (or degree) and every opening then read as
  // a 32-bit number. Beyond it a pixel would read as a vanishing or a boundless number of units.
  static constexpr long double MaxCalibrationRatio = 0x1p97L;
  static bool IsUsableCalibrationPair(long double pixels, long double units);

  // Setters: i >= Count first grows the table to i + 1 units; a negative i, or growth beyond
  // MaxUnits units, changes nothing and returns false. They do not save. Decimals, padding and
  // denominators are held within their ranges (see above).
  bool SetUnitName(int i, const QString &value);
  bool SetPixelNum(int i, long double value);
  bool SetUnitNum(int i, long double value);
  bool SetDecimals(int i, int32_t value);
  bool SetNumeratorIsPI(int i, bool value);
  bool SetDenominator(int i, int32_t value);
  bool SetPadding(int i, int32_t value);
  bool SetNegativeAngles(int i, bool value);

  // Selected := i when 0 <= i < Count; otherwise nothing changes.
  void SetSelectedUnit(int i);
  // Count := i + 1 (i is the index of the last unit that is to exist), then every column is
  // resized: new entries are "", 0, 0.0 or false. LockedCount and Selected are not changed.
  // i < -1 or i + 1 > MaxUnits changes nothing and returns false.
  bool SetUnitsCount(int i);

  TUnitsKind Kind() const { return kind_; }
  bool HasFormats() const { return kind_ == TUnitsKind::Angles; }
  // "angles.ini" or "distances.ini".
  static QString FileName(TUnitsKind kind);

  // Fields, in this order. Count, LockedCount and Selected change only through the operations.
  QString DefaultIniPath;
  QString UserIniPath;
  int32_t Count = 0;
  int32_t LockedCount = 0;
  QStringList Names;
  std::vector<long double> PixelNum;
  std::vector<long double> UnitNum;
  std::vector<int32_t> Decimals;
  // Angle tools only (kept empty-sized in step with Count for distances too, never read or
  // written there).
  std::vector<bool> NumeratorIsPI;
  std::vector<int32_t> Denominator;
  std::vector<int32_t> Padding;
  std::vector<bool> NegativeAngles;
  int32_t Selected = 0;

 private:
  void ResizeArrays();
  bool Grow(int i);
  void Load();
  void SaveTo(const QString &path) const;

  TUnitsKind kind_;
};
