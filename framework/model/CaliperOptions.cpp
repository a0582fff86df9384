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
  bool p, c, k;  // in the key set of the protractor, the compass, the calipers
};

constexpr auto B = T::TKeyType::Boolean;
constexpr auto I = T::TKeyType::Integer;
constexpr auto Q = T::TKeyType::Quality;
constexpr auto S = T::TKeyType::Text;
constexpr auto F = T::TKeyType::Float;

// Every key once, in the order shared by the three key sets.
const std::vector<Row> &Rows() {
  static const std::vector<Row> rows = {
      {"FirstTime", B, &T::FirstTime, 1, 1, 1},
      {"StayOnTop", B, &T::StayOnTop, 1, 1, 1},
      {"ColorBars", B, &T::ColorBars, 1, 0, 1},
      {"ThinColorBars", B, &T::ThinColorBars, 1, 0, 0},
      {"RunAtStart", B, &T::RunAtStart, 1, 1, 1},
      {"skinPath", S, &T::skinPath, 1, 1, 1},
      {"MaxLength", I, &T::MaxLength, 1, 1, 1},
      {"HideSplash", B, &T::HideSplash, 1, 1, 1},
      {"Quality", Q, &T::Quality, 1, 1, 1},
      {"Transparency", I, &T::Transparency, 1, 1, 1},
      {"Shape", I, &T::Shape, 0, 1, 0},
      {"Scribe", I, &T::Scribe, 0, 1, 0},
      {"StickyAngle", B, &T::StickyAngle, 1, 1, 1},
      {"LinkAngles", B, &T::LinkAngles, 1, 0, 0},
      {"LockAngle", B, &T::LockAngle, 0, 1, 1},
      {"LockMeasurement", B, &T::LockMeasurement, 0, 1, 1},
      {"SystemTrayIcon", B, &T::SystemTrayIcon, 1, 1, 1},
      {"RightClickMenu", B, &T::RightClickMenu, 1, 1, 1},
      {"Tooltips", B, &T::Tooltips, 1, 1, 1},
      {"ShowMinimizeBalloon", B, &T::ShowMinimizeBalloon, 1, 1, 1},
      {"X", I, &T::X, 1, 1, 1},
      {"Y", I, &T::Y, 1, 1, 1},
      {"AngleA", F, &T::AngleA, 1, 0, 0},
      {"AngleB", F, &T::AngleB, 1, 0, 0},
      {"Angle", F, &T::Angle, 0, 1, 1},
      {"MeasurementA", F, &T::MeasurementA, 1, 0, 0},
      {"MeasurementB", F, &T::MeasurementB, 1, 0, 0},
      {"Measurement", F, &T::Measurement, 0, 1, 1},
      {"SelectedSlideAColor", I, &T::SelectedSlideAColor, 1, 0, 0},
      {"SelectedSlideBColor", I, &T::SelectedSlideBColor, 1, 0, 0},
      {"SelectedBaseColor", I, &T::SelectedBaseColor, 0, 1, 1},
      {"MeasureType", I, &T::MeasureType, 0, 1, 0},
      {"SelectedSlideColor", I, &T::SelectedSlideColor, 0, 0, 1},
  };
  return rows;
}

bool InSet(const Row &r, TProgramKind kind) {
  switch (kind) {
    case TProgramKind::Protractor:
      return r.p;
    case TProgramKind::Compass:
      return r.c;
    case TProgramKind::Calipers:
      return r.k;
  }
  return false;
}

const QString kSection = QStringLiteral("Options");

}  // namespace

const std::vector<TCaliperOptions::TKey> &TCaliperOptions::KeySet(TProgramKind kind) {
  static const auto build = [](TProgramKind k) {
    std::vector<TKey> keys;
    for (const Row &r : Rows())
      if (InSet(r, k)) keys.push_back({r.name, r.type});
    return keys;
  };
  static const std::vector<TKey> p = build(TProgramKind::Protractor);
  static const std::vector<TKey> c = build(TProgramKind::Compass);
  static const std::vector<TKey> k = build(TProgramKind::Calipers);
  switch (kind) {
    case TProgramKind::Protractor:
      return p;
    case TProgramKind::Compass:
      return c;
    case TProgramKind::Calipers:
      break;
  }
  return k;
}

QString TCaliperOptions::FileName(TProgramKind kind) { return ProgramIdentity(kind).OptionsFile; }

int32_t TCaliperOptions::SoundShape(int32_t shape) {
  return shape == 0 || (shape >= 3 && shape <= 39) ? shape : 0;
}

int32_t TCaliperOptions::SoundMeasureType(int32_t measureType) {
  return measureType >= 0 && measureType <= 2 ? measureType : 0;
}

int32_t TCaliperOptions::SoundScribe(int32_t scribe) { return scribe == 1 ? 1 : 0; }

TCaliperOptions::TCaliperOptions(const QString &iniPath, TProgramKind kind)
    : IniPath(iniPath), kind_(kind), ini_(std::make_unique<TMemIniFile>(iniPath)) {
  skinPath = ExtractFilePath(iniPath) + QStringLiteral("default/default.ini");
  Read();
}

TCaliperOptions::~TCaliperOptions() = default;

void TCaliperOptions::Read() {
  for (const Row &r : Rows()) {
    if (!InSet(r, kind_)) continue;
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
  if (kind_ == TProgramKind::Compass) {
    // Held once here, so that the drawing, the readout, the menus and automation agree.
    Shape = SoundShape(Shape);
    MeasureType = SoundMeasureType(MeasureType);
    Scribe = SoundScribe(Scribe);
  }
}

void TCaliperOptions::Save() {
  lastSaveOk_ = false;
  try {
    for (const Row &r : Rows()) {
      if (!InSet(r, kind_)) continue;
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
