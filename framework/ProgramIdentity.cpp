/*
 * Turns a compact table of per-program constants into full identities and remembers which program
 * is running. Make derives the longer texts, the registry key and the cursor list from a row's few
 * strings, so a changed title changes all of them together. ProgramIdentity looks identities up by
 * kind; the running program is stored separately, and setting it does not affect the lookup.
 */
#include "framework/ProgramIdentity.h"

namespace {

// Empty until SetRunningProgram is called, so callers can tell "not named yet" from a real kind.
std::optional<TProgramKind> runningProgram;

// Takes the first count names of one shared list, so their order fixes the cursor slots. A count
// of 14 leaves out handLink and grabLink; count must not exceed the 16 names.
QStringList Cursors(int count) {
  static const char *const files[] = {
      "hand",         "grab",         "pointer",    "down",     "handExtend", "grabExtend",
      "handRotate",   "grabRotate",   "handMove",   "grabMove", "handRelative", "grabRelative",
      "pointerPlus",  "downPlus",     "handLink",   "grabLink"};
  QStringList list;
  for (int i = 0; i < count; ++i) list << QStringLiteral("img/%1.ani").arg(QLatin1String(files[i]));
  return list;
}

// One program's row: the names the others are made from, and the flags.
struct TRow {
  TProgramKind kind;
  const char *title, *caption, *optionsFile, *extension, *productId, *readoutNoun, *zeroItem;
  int cursors, controlDragPart;
  bool askBeforeClosing, showItemBeforeIcon;
};

const TRow kRows[] = {
    {TProgramKind::Protractor, "Kelmora", "Protractor", "Protractor.ini", ".protractorskin",
     "PRD-KEL-0401", "angle", "Set Zero Angle", 16, 5, true, false},
    {TProgramKind::Compass, "Tuvenna", "Compass", "Compass.ini", ".compassskin", "PRD-TUV-0402",
     "distance", "", 14, 2, true, true},
    {TProgramKind::Calipers, "Rombeck", "Calipers", "Caliper.ini", ".caliperskin", "PRD-ROM-0403",
     "distance", "Set Zero Point", 14, 2, false, false},
};

TProgramIdentity Make(const TRow &r) {
  const QString title = QLatin1String(r.title), caption = QLatin1String(r.caption);
  TProgramIdentity id;
  id.Kind = r.kind;
  // Any kind but Protractor gets distances, so a new angle-measuring kind would have to be named
  // here.
  id.UnitsKind = r.kind == TProgramKind::Protractor ? TUnitsKind::Angles : TUnitsKind::Distances;
  id.AppTitle = title;
  id.Caption = caption;
  // The trailing space belongs to the prefix; ReadingCaption adds none of its own before the text.
  id.ReadingPrefix = caption + QLatin1Char(' ');
  id.OpenCaption = QStringLiteral("Show ") + caption;
  id.BalloonTitle = title + QStringLiteral(" is still running");
  id.BalloonText = QStringLiteral("To show the ") + title + QStringLiteral(" click this icon");
  id.HelpCaption = title + QStringLiteral(" Help");
  id.ReadoutTip = QStringLiteral("Type a number and press Enter to jump to new ") +
                  QLatin1String(r.readoutNoun) +
                  QStringLiteral("\n\rType +, -, *, or / and a number for calculations");
  id.ZeroItemCaption = QLatin1String(r.zeroItem);
  id.OptionsFile = QLatin1String(r.optionsFile);
  id.PackageExtension = QLatin1String(r.extension);
  id.RegistryKey = QStringLiteral("\\Software\\Olvaren\\") + title;
  id.AppId = title.toLower();
  id.ResellerProductId = QLatin1String(r.productId);
  id.RunValue = title;
  id.CursorFiles = Cursors(r.cursors);
  id.ControlDragPart = r.controlDragPart;
  id.AskBeforeClosingWithClients = r.askBeforeClosing;
  id.ShowItemBeforeIcon = r.showItemBeforeIcon;
  return id;
}

}  // namespace

const TProgramIdentity &ProgramIdentity(TProgramKind kind) {
  // Built at the first call and kept until the program ends, so returned references stay valid.
  // The rows are listed one by one: a new row in kRows needs its own Make here, or its kind falls
  // through to the first identity, the protractor's.
  static const TProgramIdentity identities[] = {Make(kRows[0]), Make(kRows[1]), Make(kRows[2])};
  for (const TProgramIdentity &id : identities)
    if (id.Kind == kind) return id;
  return identities[0];
}

// For the compass, the text "12.5" and the unit name "cm" give "Compass 12.5 cm".
QString ReadingCaption(const TProgramIdentity &identity, const QString &text,
                       const QString &unitName) {
  return identity.ReadingPrefix + text + QLatin1Char(' ') + unitName;
}

void SetRunningProgram(TProgramKind kind) { runningProgram = kind; }

std::optional<TProgramKind> RunningProgram() { return runningProgram; }
