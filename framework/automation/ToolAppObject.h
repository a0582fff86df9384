#pragma once
// What the three tools' automation objects share: the application object's plumbing (the events
// flag and the two events, the cached units and skins sub-objects, the main window the members
// work on, the live object of the process) and the members every tool's application interface has,
// bound to the shared main window; and the units and skins sub-objects themselves.
//
// None of them keeps state of the tool: every member reads or writes the main window's fields,
// its options, units table or skin list, or calls a main-window operation, at the moment of the
// call. A call while there is no main window fails with E_UNEXPECTED.
//
// The common members (names and dispids as CommonMembers.h describes them): DisplayText,
// DisplayMeasurement (get), Units, Skins, Repaint, Version, StickyAngles, ShowHelp, VisitWebsite,
// MoveTo, X, Y, StayOnTop, Quit, Transparency, Hide, UnHide, ShowCalibrationScreen.

#include <QString>
#include <memory>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"

class TCaliperOptions;
class TToolMainForm;

// The units object of a tool (its interface named `interfaceName`, at the path "Units").
class TToolUnitsObject : public TAutoObject {
 public:
  TToolUnitsObject(const TTypeLibrary &lib, const QString &interfaceName);
};

// The skins object of a tool (at the path "Skins"); Select runs the window's skin selection.
class TToolSkinsObject : public TAutoObject {
 public:
  TToolSkinsObject(const TTypeLibrary &lib, const QString &interfaceName);
};

class TToolAppObject : public TAutoObject {
 public:
  ~TToolAppObject() override;

  // True while a sink is connected.
  bool Events = false;
  // Made at the first get of Units or Skins and kept as long as this object lives.
  std::shared_ptr<TToolUnitsObject> UnitsObject;
  std::shared_ptr<TToolSkinsObject> SkinsObject;

  // Raise "OnUpdate" / "OnQuit" on the connected sink; nothing without one. They wait for the
  // sink (serving incoming calls meanwhile) at most the server's event time-out and never fail.
  void FireOnUpdate();
  void FireOnQuit();

  // The main window the members work on (the program's one main window), as the tool's class.
  static TToolMainForm &Form();
  template <class TWindow>
  static TWindow &FormAs() {
    auto *form = dynamic_cast<TWindow *>(&Form());
    if (!form) throw EOleSysError(QStringLiteral("The window is not this tool's"), E_UNEXPECTED);
    return *form;
  }
  // The window's options (E_UNEXPECTED while there are none).
  static TCaliperOptions &OptionsOf(TToolMainForm &form);

 protected:
  // The application object of interface `interfaceName`, whose Units and Skins members make
  // sub-objects of `unitsInterface` and `skinsInterface`; the common members are bound here, the
  // tool binds its own.
  TToolAppObject(const TTypeLibrary &lib, const QString &interfaceName,
                 const QString &unitsInterface, const QString &skinsInterface);
  void Initialize() override;
  void EventSinkChanged(bool connected) override;
};

// The live application object, nullptr while there is none (not a counted reference).
extern TToolAppObject *AutomationObject;

// Connects the main window's update and quit hooks to the events of AutomationObject.
void ConnectAutomationEvents(TToolMainForm &form);
