#pragma once
// Which program this is, and every name, file, key and flag that differs between the three tools.
//
// TProgramKind is the one enum that names a program; the units kind and the skin kind follow
// from it. ProgramIdentity(kind) is the one table of the per-program values: framework code
// reads it instead of switching on the kind, and nothing in the framework assumes a program
// when none was named. Besides names and files, a row holds what the shared readers need of a
// tool: its skin layout (the keys and controls its skins carry), the option keys of its own
// and the layout of its splash.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

enum class TProgramKind { Protractor, Compass, Calipers };

// What a program measures: the kind of its units table (TMeasurements).
enum class TUnitsKind {
  Angles,     // the protractor: "angles.ini", with the four format columns
  Distances,  // the compass and the calipers: "distances.ini"
};

// ---- skin controls

// How the attach code of a control's placement (its fifth item) is read.
enum class TAttachCodes {
  Arms,   // "1" arm A, "2" arm B, anything else the base (AttachBase, AttachA, AttachB)
  Sides,  // "1" slide, "2" base panel, "3" slide panel, anything else the base (OnBase, OnPanel)
};
// Where an empty look (pressed 1, hover 2, normal 3) takes its rectangle from.
enum class TLookFallback {
  CopyNextOnce,   // the next look (1 -> 2, 2 -> 3, 3 -> 0), one step only, and kept
  FirstNonEmpty,  // the first of 1 -> 2 -> 3 -> 0 that is not empty, nothing kept
};
struct TControlRules {
  TAttachCodes Attach;
  TLookFallback Fallback;
};

// The controls of each tool's skins, in skin order (the order of every pass); a control's keys
// are its name followed by "Rect". A tool's control table and its index enum are built against
// its list (SkinControlIndex), so that the three cannot drift apart.
inline constexpr std::array<std::string_view, 24> kProtractorControls = {
    "Close",      "ColorSlideA", "ColorSlideB", "Menu",       "FlipA",       "FlipMinusA",
    "AngleA",     "AngleMinusA", "LeftA",       "RightA",     "InA",         "OutA",
    "FlipB",      "FlipMinusB",  "AngleB",      "AngleMinusB", "LeftB",      "RightB",
    "InB",        "OutB",        "MoveLeft",    "MoveUp",     "MoveRight",   "MoveDown"};
// The step controls of the two beam tools, the same in both.
inline constexpr std::array<std::string_view, 12> kBeamStepControls = {
    "Flip", "FlipMinus", "Angle", "AngleMinus", "Left",  "Right",
    "In",   "Out",       "MoveLeft", "MoveUp",  "MoveRight", "MoveDown"};

// The arrays one after the other.
template <class T, std::size_t... N>
constexpr std::array<T, (N + ...)> JoinArrays(const std::array<T, N> &...parts) {
  std::array<T, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  return all;
}

inline constexpr auto kCompassControls =
    JoinArrays(std::array<std::string_view, 3>{"Close", "ColorBase", "Menu"}, kBeamStepControls,
               std::array<std::string_view, 3>{"Radius", "Circumference", "Area"});
inline constexpr auto kCalipersControls = JoinArrays(
    std::array<std::string_view, 4>{"Close", "ColorBase", "ColorSlide", "Menu"}, kBeamStepControls);

// The index of control `name` in `names`. Evaluated at compile time (an enumerator's value), a
// name that is not in the list does not build.
constexpr int SkinControlIndex(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  throw std::logic_error("not a control of this skin");
}

// A control list as text, in its order.
inline QStringList ControlNameList(std::span<const std::string_view> names) {
  QStringList out;
  for (std::string_view n : names) out << QString::fromLatin1(n.data(), qsizetype(n.size()));
  return out;
}

// What a tool's skins carry beyond what every skin has: read by TCaliperSkin.
struct TSkinLayout {
  QString ToolName;     // the tool the "made for version" message names: "Protractor"
  QString VersionKey;   // the [General] key of the program version the skin needs
  QStringList OwnKeys;  // the tool's own keys of [Main] and [Horizontal] (TCaliperSkin::OwnKeys)
  std::span<const std::string_view> Controls;  // in skin order
  TControlRules ControlRules;
};

// ---- the splash

// The instrument drawn on the splash picture.
enum class TSplashSketch {
  HalfCircleScale,  // a half circle with its degree ticks
  OpenLegs,         // two legs from a hinge, with the arc the pencil leg describes
  SlidingJaws,      // a ruled beam with two jaws hanging from it
};
struct TSplashLayout {
  int LinkX = 0, VersionX = 0;  // where the link and the version label stand (both at y 278)
  TSplashSketch Sketch = TSplashSketch::HalfCircleScale;
  QString Tagline;              // under the title: "The on-screen protractor"
};

struct TProgramIdentity {
  TProgramKind Kind;
  TUnitsKind UnitsKind;         // the protractor measures angles, the other two distances

  // ---- names on the screen
  QString AppTitle;             // the application's title, the tray icon's first hint, the splash
  QString Caption;              // the main window's caption; the tool's name in its own texts
  QString ReadingPrefix;        // before the reading in the window title and the tray hint
  QString OpenCaption;          // the menu item that shows a hidden tool
  QString BalloonTitle, BalloonText;  // shown once at the first hide
  QString HelpCaption;          // the help window's caption
  QString ReadoutTip;           // the tooltip over the readout
  QString ZeroItemCaption;      // the zero item of the Units menu; empty: the tool has none

  // ---- files, keys and identifiers
  QString OptionsFile;          // in the program folder
  QString PackageExtension;     // skin packages on the command line (lower case)
  QString RegistryKey;          // under HKEY_LOCAL_MACHINE: "InstalPath", "Version", "appid"
  QString AppId;                // the program at the link redirector
  QString ResellerProductId;    // the program at the reseller
  QString RunValue;             // the value under the Run key ("Run at StartUp")
  QStringList CursorFiles;      // cursor slots 1, 2, ... relative to the program folder

  // ---- what the shared readers and windows need of the tool
  TSkinLayout Skin;        // its skins' keys and controls
  QStringList OptionKeys;       // its own keys of the options file (TCaliperOptions::OwnKeys)
  TSplashLayout Splash;

  // ---- behaviour that differs
  int ControlDragPart;          // DragPart while a skin control is pressed or hovered
  bool AskBeforeClosingWithClients;  // the automation server's question at exit with live clients
  bool ShowItemBeforeIcon;      // hiding: the "Show" item first, then the grey icon (else after)
};

// The identity of `kind` (built once, lives as long as the program). A kind without a row is a
// programming error: std::logic_error, never another program's row.
const TProgramIdentity &ProgramIdentity(TProgramKind kind);

// The reading as a tool's window title and tray hint show it: the program's prefix, the text and
// the unit's name.
QString ReadingCaption(const TProgramIdentity &identity, const QString &text,
                       const QString &unitName);

// The program this process runs: set by the program block when it starts and by the main window
// when it is made; none before (nothing then opens a page or names a program).
void SetRunningProgram(TProgramKind kind);
std::optional<TProgramKind> RunningProgram();
