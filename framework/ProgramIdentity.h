#pragma once
// Which program this is, and every name, file, key and flag that differs between the three tools.
//
// TProgramKind is the one enum that names a program; the units kind and the skin kind follow
// from it. ProgramIdentity(kind) is the one table of the per-program values: framework code
// reads it instead of switching on the kind, and nothing in the framework assumes a program
// when none was named.

#include <QString>
#include <QStringList>
#include <optional>

enum class TProgramKind { Protractor, Compass, Calipers };

// What a program measures: the kind of its units table (TMeasurements).
enum class TUnitsKind {
  Angles,     // the protractor: "angles.ini", with the four format columns
  Distances,  // the compass and the calipers: "distances.ini"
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

  // ---- behaviour that differs
  int ControlDragPart;          // DragPart while a skin control is pressed or hovered
  bool AskBeforeClosingWithClients;  // the automation server's question at exit with live clients
  bool ShowItemBeforeIcon;      // hiding: the "Show" item first, then the grey icon (else after)
};

// The identity of `kind` (built once, lives as long as the program).
const TProgramIdentity &ProgramIdentity(TProgramKind kind);

// The reading as a tool's window title and tray hint show it: the program's prefix, the text and
// the unit's name.
QString ReadingCaption(const TProgramIdentity &identity, const QString &text,
                       const QString &unitName);

// The program this process runs: set by the program block when it starts and by the main window
// when it is made; none before (nothing then opens a page or names a program).
void SetRunningProgram(TProgramKind kind);
std::optional<TProgramKind> RunningProgram();
