#include "framework/ProgramIdentity.h"

namespace {

std::optional<TProgramKind> runningProgram;

QStringList Cursors(int count) {
  static const char *const files[] = {
      "hand",         "grab",         "pointer",    "down",     "handExtend", "grabExtend",
      "handRotate",   "grabRotate",   "handMove",   "grabMove", "handRelative", "grabRelative",
      "pointerPlus",  "downPlus",     "handLink",   "grabLink"};
  QStringList list;
  for (int i = 0; i < count; ++i) list << QStringLiteral("img/%1.ani").arg(QLatin1String(files[i]));
  return list;
}

TProgramIdentity Make(TProgramKind kind, const QString &title, const QString &caption,
                      const QString &optionsFile, const QString &extension,
                      const QString &productId, const QString &readoutNoun) {
  TProgramIdentity id;
  id.Kind = kind;
  id.UnitsKind = kind == TProgramKind::Protractor ? TUnitsKind::Angles : TUnitsKind::Distances;
  id.AppTitle = title;
  id.Caption = caption;
  id.ReadingPrefix = caption + QLatin1Char(' ');
  id.OpenCaption = QStringLiteral("Show ") + caption;
  id.BalloonTitle = title + QStringLiteral(" is still running");
  id.BalloonText = QStringLiteral("To show the ") + title + QStringLiteral(" click this icon");
  id.HelpCaption = title + QStringLiteral(" Help");
  id.ReadoutTip = QStringLiteral("Type a number and press Enter to jump to new ") + readoutNoun +
                  QStringLiteral("\n\rType +, -, *, or / and a number for calculations");
  id.OptionsFile = optionsFile;
  id.PackageExtension = extension;
  id.RegistryKey = QStringLiteral("\\Software\\Olvaren\\") + title;
  id.AppId = title.toLower();
  id.ResellerProductId = productId;
  id.RunValue = title;
  return id;
}

}  // namespace

const TProgramIdentity &ProgramIdentity(TProgramKind kind) {
  static const TProgramIdentity protractor = [] {
    TProgramIdentity id = Make(TProgramKind::Protractor, QStringLiteral("Kelmora"),
                               QStringLiteral("Protractor"), QStringLiteral("Protractor.ini"),
                               QStringLiteral(".protractorskin"), QStringLiteral("PRD-KEL-0401"),
                               QStringLiteral("angle"));
    id.ZeroItemCaption = QStringLiteral("Set Zero Angle");
    id.CursorFiles = Cursors(16);
    id.ControlDragPart = 5;
    id.AskBeforeClosingWithClients = true;
    id.ShowItemBeforeIcon = false;
    return id;
  }();
  static const TProgramIdentity compass = [] {
    TProgramIdentity id = Make(TProgramKind::Compass, QStringLiteral("Tuvenna"),
                               QStringLiteral("Compass"), QStringLiteral("Compass.ini"),
                               QStringLiteral(".compassskin"), QStringLiteral("PRD-TUV-0402"),
                               QStringLiteral("distance"));
    id.CursorFiles = Cursors(14);
    id.ControlDragPart = 2;
    id.AskBeforeClosingWithClients = true;
    id.ShowItemBeforeIcon = true;
    return id;
  }();
  static const TProgramIdentity calipers = [] {
    TProgramIdentity id = Make(TProgramKind::Calipers, QStringLiteral("Rombeck"),
                               QStringLiteral("Calipers"), QStringLiteral("Caliper.ini"),
                               QStringLiteral(".caliperskin"), QStringLiteral("PRD-ROM-0403"),
                               QStringLiteral("distance"));
    id.ZeroItemCaption = QStringLiteral("Set Zero Point");
    id.CursorFiles = Cursors(14);
    id.ControlDragPart = 2;
    id.AskBeforeClosingWithClients = false;
    id.ShowItemBeforeIcon = false;
    return id;
  }();
  switch (kind) {
    case TProgramKind::Compass: return compass;
    case TProgramKind::Calipers: return calipers;
    case TProgramKind::Protractor: break;
  }
  return protractor;
}

QString ReadingCaption(const TProgramIdentity &identity, const QString &text,
                       const QString &unitName) {
  return identity.ReadingPrefix + text + QLatin1Char(' ') + unitName;
}

void SetRunningProgram(TProgramKind kind) { runningProgram = kind; }

std::optional<TProgramKind> RunningProgram() { return runningProgram; }
