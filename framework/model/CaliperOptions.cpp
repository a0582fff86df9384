#include "framework/model/CaliperOptions.h"

#include <algorithm>
#include <variant>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

using T = TCaliperOptions;
using Field = std::variant<bool T::*, int32_t T::*, QString T::*, float T::*>;

struct Row {
  const char *name;
  T::TKeyType type;
  Field field;
  bool common;                         // in every program's key set
  int32_t (*sound)(int32_t) = nullptr;  // holds a value read into its sound range
};

constexpr auto B = T::TKeyType::Boolean;
constexpr auto I = T::TKeyType::Integer;
constexpr auto Q = T::TKeyType::Quality;
constexpr auto S = T::TKeyType::Text;
constexpr auto F = T::TKeyType::Float;

// Every key once, in the one order of the key sets: those every program has, and those a
// program's identity names as its own (its OptionKeys).
const std::vector<Row> &Rows() {
  static const std::vector<Row> rows = {
      {"FirstTime", B, &T::FirstTime, true},
      {"StayOnTop", B, &T::StayOnTop, true},
      {"ColorBars", B, &T::ColorBars, false},
      {"ThinColorBars", B, &T::ThinColorBars, false},
      {"RunAtStart", B, &T::RunAtStart, true},
      {"skinPath", S, &T::skinPath, true},
      {"MaxLength", I, &T::MaxLength, true},
      {"HideSplash", B, &T::HideSplash, true},
      {"Quality", Q, &T::Quality, true},
      {"Transparency", I, &T::Transparency, true},
      {"Shape", I, &T::Shape, false, &T::SoundShape},
      {"Scribe", I, &T::Scribe, false, &T::SoundScribe},
      {"StickyAngle", B, &T::StickyAngle, true},
      {"LinkAngles", B, &T::LinkAngles, false},
      {"LockAngle", B, &T::LockAngle, false},
      {"LockMeasurement", B, &T::LockMeasurement, false},
      {"SystemTrayIcon", B, &T::SystemTrayIcon, true},
      {"RightClickMenu", B, &T::RightClickMenu, true},
      {"Tooltips", B, &T::Tooltips, true},
      {"ShowMinimizeBalloon", B, &T::ShowMinimizeBalloon, true},
      {"X", I, &T::X, true},
      {"Y", I, &T::Y, true},
      {"AngleA", F, &T::AngleA, false},
      {"AngleB", F, &T::AngleB, false},
      {"Angle", F, &T::Angle, false},
      {"MeasurementA", F, &T::MeasurementA, false},
      {"MeasurementB", F, &T::MeasurementB, false},
      {"Measurement", F, &T::Measurement, false},
      {"SelectedSlideAColor", I, &T::SelectedSlideAColor, false},
      {"SelectedSlideBColor", I, &T::SelectedSlideBColor, false},
      {"SelectedBaseColor", I, &T::SelectedBaseColor, false},
      {"MeasureType", I, &T::MeasureType, false, &T::SoundMeasureType},
      {"SelectedSlideColor", I, &T::SelectedSlideColor, false},
  };
  return rows;
}

// The rows of a key set with these own keys, in the one order. An own key that is not a row,
// or names a key every set has, is a mistake in the caller's list.
std::vector<size_t> KeyRows(const QStringList &ownKeys) {
  const std::vector<Row> &rows = Rows();
  for (const QString &key : ownKeys) {
    const bool own = std::any_of(rows.begin(), rows.end(), [&](const Row &r) {
      return !r.common && key == QLatin1String(r.name);
    });
    if (!own) throw std::invalid_argument("not an own options key: " + key.toStdString());
  }
  std::vector<size_t> set;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].common || ownKeys.contains(QLatin1String(rows[i].name))) set.push_back(i);
  return set;
}

const QString kSection = QStringLiteral("Options");

}  // namespace

std::vector<TCaliperOptions::TKey> TCaliperOptions::KeySet(const QStringList &ownKeys) {
  std::vector<TKey> keys;
  for (size_t i : KeyRows(ownKeys)) keys.push_back({Rows()[i].name, Rows()[i].type});
  return keys;
}

std::vector<TCaliperOptions::TKey> TCaliperOptions::KeySet(TProgramKind kind) {
  return KeySet(ProgramIdentity(kind).OptionKeys);
}

QString TCaliperOptions::FileName(TProgramKind kind) { return ProgramIdentity(kind).OptionsFile; }

// Keeps 0 and 3 to 39; anything else, such as 1, 2 or 40, becomes 0.
int32_t TCaliperOptions::SoundShape(int32_t shape) {
  return shape == 0 || (shape >= 3 && shape <= 39) ? shape : 0;
}

int32_t TCaliperOptions::SoundMeasureType(int32_t measureType) {
  return measureType >= 0 && measureType <= 2 ? measureType : 0;
}

// Only 1 is kept, so 2 or -1 becomes 0.
int32_t TCaliperOptions::SoundScribe(int32_t scribe) { return scribe == 1 ? 1 : 0; }

TCaliperOptions::TCaliperOptions(const QString &iniPath, TProgramKind kind)
    : TCaliperOptions(iniPath, ProgramIdentity(kind).OptionKeys, kind) {}

TCaliperOptions::TCaliperOptions(const QString &iniPath, const QStringList &ownKeys)
    : TCaliperOptions(iniPath, ownKeys, std::nullopt) {}

TCaliperOptions::TCaliperOptions(const QString &iniPath, const QStringList &ownKeys,
                                 std::optional<TProgramKind> kind)
    : IniPath(iniPath), kind_(kind), keys_(KeyRows(ownKeys)),
      ini_(std::make_unique<TMemIniFile>(iniPath)) {
  skinPath = ExtractFilePath(iniPath) + QStringLiteral("default/default.ini");
  Read();
}

// Defined here, where IniFiles.h is included, because unique_ptr needs the complete TMemIniFile to
// delete it.
TCaliperOptions::~TCaliperOptions() = default;

void TCaliperOptions::Read() {
  for (size_t i : keys_) {
    const Row &r = Rows()[i];
    const QString key = QString::fromLatin1(r.name);
    switch (r.type) {
      case TKeyType::Boolean: {
        bool &f = this->*std::get<bool T::*>(r.field);
        f = ini_->ReadBool(kSection, key, f);
        break;
      }
      case TKeyType::Quality: {
        bool &f = this->*std::get<bool T::*>(r.field);
        f = ini_->ReadInteger(kSection, key, f ? 1 : 0) != 0;
        break;
      }
      case TKeyType::Integer: {
        int32_t &f = this->*std::get<int32_t T::*>(r.field);
        f = ini_->ReadInteger(kSection, key, f);
        // Held once here, so that the drawing, the readout, the menus and automation agree.
        if (r.sound) f = r.sound(f);
        break;
      }
      case TKeyType::Text: {
        QString &f = this->*std::get<QString T::*>(r.field);
        f = ini_->ReadString(kSection, key, f);
        break;
      }
      case TKeyType::Float: {
        float &f = this->*std::get<float T::*>(r.field);
        float v;
        if (TryStrToFloat(ini_->ReadString(kSection, key, QString()), v)) f = v;
        break;
      }
    }
  }
  // A hand-edited file must not make the tool invisible for good (the value would be saved
  // back): held to what the Transparency dialog can set, 0..90.
  Transparency = std::clamp(Transparency, 0, 90);
  // Both locks together would freeze every plain drag; the setters keep them exclusive, and so
  // does reading: Lock Angle, the first of the two, is kept.
  if (LockAngle && LockMeasurement) LockMeasurement = false;
}

void TCaliperOptions::Save() {
  lastSaveOk_ = false;
  try {
    for (size_t i : keys_) {
      const Row &r = Rows()[i];
      const QString key = QString::fromLatin1(r.name);
      if (key == QLatin1String("FirstTime")) {
        ini_->WriteString(kSection, key, QStringLiteral("0"));
        continue;
      }
      if (key == QLatin1String("MaxLength")) continue;
      switch (r.type) {
        case TKeyType::Boolean:
        case TKeyType::Quality:
          ini_->WriteBool(kSection, key, this->*std::get<bool T::*>(r.field));
          break;
        case TKeyType::Integer:
          ini_->WriteInteger(kSection, key, this->*std::get<int32_t T::*>(r.field));
          break;
        case TKeyType::Text:
          ini_->WriteString(kSection, key, this->*std::get<QString T::*>(r.field));
          break;
        case TKeyType::Float:
          ini_->WriteFloat(kSection, key, static_cast<double>(this->*std::get<float T::*>(r.field)));
          break;
      }
    }
    ini_->UpdateFile();
    lastSaveOk_ = true;
  } catch (...) {
    // A folder without write access and the like: the fields keep their values, the file stays.
  }
}
