#pragma once
// TCaliperOptions: the settings of one program run, section "Options" of the program's options
// file ("Protractor.ini", "Compass.ini" or "Caliper.ini" in the program folder).
//
// Each program has its own key set (KeySet()): the keys every program has and the own keys its
// identity names (OptionKeys), in the one order of the keys, which is the order of reading and
// writing.
// Values are text: Booleans "1"/"0" (any integer other than 0 reads as true), integers in decimal
// (hexadecimal "0x10" / "$10" reads too), floats in the general 15-digit form with the user's
// decimal separator (a 32-bit field is widened to 64 bits first: 10.1 is written as
// 10.1000003814697). A missing or unparsable value gives the key's default; a float outside the
// 32-bit range counts as unparsable.
//
// Save writes "FirstTime" as 0 whatever the field holds, every other key of the set from its
// field except "MaxLength" (never written; a value in the file stays), then the whole file
// atomically with every other section and key it held. Errors are ignored.
//
// The figure options are held in their sound ranges from the moment they are read, in every key
// set that holds them (an edited file could otherwise ask for a two-sided polygon or an unknown
// measure type), so the next Save writes the sound values: see SoundShape, SoundMeasureType,
// SoundScribe.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/ProgramIdentity.h"

class TMemIniFile;

class TCaliperOptions {
 public:
  enum class TKeyType { Boolean, Integer, Quality, Text, Float };
  struct TKey {
    const char *name;
    TKeyType type;
  };

  // Reads the file (a missing file gives every default) with program `kind`'s key set.
  TCaliperOptions(const QString &iniPath, TProgramKind kind);
  // The same with the keys every program has and these own keys (a tool of the caller's own).
  // Throws std::invalid_argument for an own key that is not one (KeySet).
  TCaliperOptions(const QString &iniPath, const QStringList &ownKeys);
  ~TCaliperOptions();  // does not save
  TCaliperOptions(const TCaliperOptions &) = delete;
  TCaliperOptions &operator=(const TCaliperOptions &) = delete;

  // Writes the fields and the whole file. Never fails towards the caller.
  void Save();
  // True when the last Save reached the file.
  bool LastSaveOk() const { return lastSaveOk_; }
  // The in-memory copy of the whole file.
  TMemIniFile &Ini() { return *ini_; }

  // The program whose key set was read; none for own keys of the caller's.
  std::optional<TProgramKind> Kind() const { return kind_; }
  // A key set in reading and writing order: program `kind`'s, or the one with these own keys.
  static std::vector<TKey> KeySet(TProgramKind kind);
  static std::vector<TKey> KeySet(const QStringList &ownKeys);
  // "Protractor.ini", "Compass.ini" or "Caliper.ini" (the identity's OptionsFile).
  static QString FileName(TProgramKind kind);

  // The compass's figure options in their ranges: Shape 0 (circle) or 3..39 sides, else 0;
  // MeasureType 0, 1 or 2, else 0; Scribe 1 (inscribed), else 0.
  static int32_t SoundShape(int32_t shape);
  static int32_t SoundMeasureType(int32_t measureType);
  static int32_t SoundScribe(int32_t scribe);

  // Fields. Keys that the program's set does not hold keep their defaults and are never read or
  // written.
  QString IniPath;
  bool FirstTime = true;
  bool StayOnTop = true;
  bool ColorBars = true;
  bool ThinColorBars = true;
  bool RunAtStart = false;
  QString skinPath;  // default: folder of the options file + "default/default.ini"
  int32_t MaxLength = 0;
  bool HideSplash = false;
  bool Quality = true;  // the file holds 1 / 0
  int32_t Transparency = 0;
  int32_t Shape = 0;
  int32_t Scribe = 0;
  bool StickyAngle = true;
  bool LinkAngles = false;
  bool LockAngle = false;
  bool LockMeasurement = false;
  bool SystemTrayIcon = true;
  bool RightClickMenu = true;
  bool Tooltips = true;
  bool ShowMinimizeBalloon = true;
  int32_t X = 200;
  int32_t Y = 150;
  float AngleA = 0.0f;
  float AngleB = 10.0f;
  float Angle = 0.0f;
  float MeasurementA = 200.0f;
  float MeasurementB = 200.0f;
  float Measurement = 100.0f;
  int32_t SelectedSlideAColor = 0;
  int32_t SelectedSlideBColor = 0;
  int32_t SelectedBaseColor = 0;
  int32_t MeasureType = 0;
  int32_t SelectedSlideColor = 0;

 private:
  TCaliperOptions(const QString &iniPath, const QStringList &ownKeys,
                  std::optional<TProgramKind> kind);
  void Read();

  std::optional<TProgramKind> kind_;
  std::vector<size_t> keys_;  // the key set, as places in the one order
  std::unique_ptr<TMemIniFile> ini_;
  bool lastSaveOk_ = false;
};
