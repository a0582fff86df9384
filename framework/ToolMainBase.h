#pragma once
// What the framework (dialogs, web links) and the automation objects reach of a program's main
// window. The shared main window (TToolMainForm) derives from this and sets `frmMain` while it
// lives.

#include <QString>

// The version of the programs: the splash shows it, the automation's Version answers it, and the
// start-up leaves it where the web links read it.
constexpr int ProgramMajorVersion = 4;
constexpr int ProgramMinorVersion = 0;
constexpr float ProgramVersion() { return ProgramMajorVersion + ProgramMinorVersion / 10.0f; }

class TCaliperOptions;
class TMeasurements;
class TSkinList;

class TToolMainBase {
 public:
  virtual ~TToolMainBase() = default;

  // The main window's options, units table and skin list (it owns them; nullptr before they
  // exist).
  TCaliperOptions *Options = nullptr;
  TMeasurements *Units = nullptr;
  TSkinList *Skins = nullptr;
  bool NeedsRender = false;            // the redraw flag: the idle handler redraws when set

  // Rebuilds the Units menu from `Units` (after the custom-units dialog's Ok).
  virtual void BuildUnitsMenu() = 0;

  // The program folder, ending in '/' (the help window's pages are under it). Default: the
  // folder of the running program.
  virtual QString ProgramFolder() const;
};

// The running program's main window; nullptr before it exists.
extern TToolMainBase *frmMain;
