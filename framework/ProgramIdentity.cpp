/*
 * Holds what tells the three programs apart in one table and derives each program's full identity
 * from its row. Rows supplies the raw values, Make turns one row into a TProgramIdentity, and
 * ProgramIdentity converts the whole table on its first call and then only looks up. The kind of
 * the running program is kept separately: the lookup does not consult it, so callers pass the kind
 * they want.
 */
#include "framework/ProgramIdentity.h"

#include <string>
#include <vector>

namespace {

// Empty until SetRunningProgram is called; a later call replaces the kind.
std::optional<TProgramKind> runningProgram;

// Returns the first `count` paths in a fixed order, so a name inserted in the middle would shift
// the ones after it. `count` may be at most 16, the length of the array, and is not checked. With
// 14 the list ends at downPlus and leaves out the two link cursors.
QStringList Cursors(int count) {
  static const char *const files[] = {
      "hand",         "grab",         "pointer",    "down",     "handExtend", "grabExtend",
      "handRotate",   "grabRotate",   "handMove",   "grabMove", "handRelative", "grabRelative",
      "pointerPlus",  "downPlus",     "handLink",   "grabLink"};
  QStringList list;
  for (int i = 0; i < count; ++i) list << QStringLiteral("img/%1.ani").arg(QLatin1String(files[i]));
  return list;
}

// One program's row: the names the others are made from, its skins and options, and the flags.
struct TRow {
  // The rows are filled in by position, so a field added or moved here must be added or moved in
  // every row too.
  TProgramKind kind;
  TUnitsKind units;
  const char *title, *caption, *optionsFile, *extension, *productId, *readoutNoun, *zeroItem;
  int cursors, controlDragPart;
  bool askBeforeClosing, showItemBeforeIcon;
  const char *skinVersionKey;
  QStringList skinKeys;
  // A view, not a copy: the array of names must outlive the rows and the identities made from
  // them.
  std::span<const std::string_view> controls;
  TControlRules controlRules;
  QStringList optionKeys;
  TSplashLayout splash;  // the tagline follows from the caption
};

const TControlRules kArmRules{TAttachCodes::Arms, TLookFallback::CopyNextOnce};
// Shared by the compass and the calipers, so a change here reaches both.
const TControlRules kBeamRules{TAttachCodes::Sides, TLookFallback::FirstNonEmpty};

std::span<const TRow> Rows() {
  // What the compass's and the calipers' skins and options files both carry of their own: the
  // base colours, the two upright panels, the locks and the one axis.
  static const QStringList beamSkinKeys = {"BaseColors",       "BasePanelRect",
                                           "BasePanelCenter",  "BasePanelAnchor",
                                           "SlidePanelRect",   "SlidePanelCenter",
                                           "SlidePanelAnchor"};
  static const QStringList beamOptionKeys = {"LockAngle", "LockMeasurement", "Angle",
                                             "Measurement", "SelectedBaseColor"};
  // The shared key lists must be declared above this table, which reads them while it is built.
  // Each + makes a new list and leaves the shared one as it was: the compass gets 5 + 3 = 8 option
  // keys, the calipers 5 + 2 = 7.
  static const TRow rows[] = {
      {TProgramKind::Protractor, TUnitsKind::Angles, "Kelmora", "Protractor", "Protractor.ini",
       ".protractorskin", "PRD-KEL-0401", "angle", "Set Zero Angle", 16, 5, true, false,
       "ProtractorVersion",
       {"SlideAColors", "SlideBColors", "SlideBRect", "CurveEdge", "BaseCenter", "SlideCenter"},
       kProtractorControls, kArmRules,
       {"ColorBars", "ThinColorBars", "LinkAngles", "AngleA", "AngleB", "MeasurementA",
        "MeasurementB", "SelectedSlideAColor", "SelectedSlideBColor"},
       {52, 178, TSplashSketch::HalfCircleScale, {}}},
      {TProgramKind::Compass, TUnitsKind::Distances, "Tuvenna", "Compass", "Compass.ini",
       ".compassskin", "PRD-TUV-0402", "distance", "", 14, 2, true, true, "CompassVersion",
       beamSkinKeys, kCompassControls, kBeamRules,
       beamOptionKeys + QStringList{"Shape", "Scribe", "MeasureType"},
       {54, 164, TSplashSketch::OpenLegs, {}}},
      {TProgramKind::Calipers, TUnitsKind::Distances, "Rombeck", "Calipers", "Caliper.ini",
       ".caliperskin", "PRD-ROM-0403", "distance", "Set Zero Point", 14, 2, false, false,
       "CaliperVersion",
       beamSkinKeys + QStringList{"SlideColors", "OuterSlideEdge", "BasePadsRects", "SlidePadsRects"},
       kCalipersControls, kBeamRules,
       beamOptionKeys + QStringList{"ColorBars", "SelectedSlideColor"},
       {54, 161, TSplashSketch::SlidingJaws, {}}},
  };
  return rows;
}

// The title feeds the registry key, the run value and the application id, so renaming it moves all
// three. The caption feeds the texts about the tool itself: "Compass" gives the prefix "Compass "
// with its trailing blank, and "Show Compass".
TProgramIdentity Make(const TRow &r) {
  const QString title = QLatin1String(r.title), caption = QLatin1String(r.caption);
  TProgramIdentity id;
  id.Kind = r.kind;
  id.UnitsKind = r.units;
  id.AppTitle = title;
  id.Caption = caption;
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
  id.Skin = {caption, QLatin1String(r.skinVersionKey), r.skinKeys, r.controls, r.controlRules};
  id.OptionKeys = r.optionKeys;
  id.Splash = r.splash;
  // Must follow the copy of the row's splash, which would otherwise overwrite the tagline with the
  // row's unfilled one.
  id.Splash.Tagline = QStringLiteral("The on-screen ") + caption.toLower();
  id.ControlDragPart = r.controlDragPart;
  id.AskBeforeClosingWithClients = r.askBeforeClosing;
  id.ShowItemBeforeIcon = r.showItemBeforeIcon;
  return id;
}

}  // namespace

const TProgramIdentity &ProgramIdentity(TProgramKind kind) {
  // Built once and never changed afterwards, so the returned references stay valid until the
  // program's statics are destroyed.
  static const std::vector<TProgramIdentity> identities = [] {
    std::vector<TProgramIdentity> all;
    for (const TRow &r : Rows()) all.push_back(Make(r));
    return all;
  }();
  for (const TProgramIdentity &id : identities)
    if (id.Kind == kind) return id;
  // Reached when a kind has no row: a new TProgramKind needs one in Rows before it is looked up.
  throw std::logic_error("no identity row for program kind " + std::to_string(int(kind)));
}

QString ReadingCaption(const TProgramIdentity &identity, const QString &text,
                       const QString &unitName) {
  // The prefix brings its own blank: "Compass " with "120" and "mm" gives "Compass 120 mm".
  return identity.ReadingPrefix + text + QLatin1Char(' ') + unitName;
}

void SetRunningProgram(TProgramKind kind) { runningProgram = kind; }

std::optional<TProgramKind> RunningProgram() { return runningProgram; }
