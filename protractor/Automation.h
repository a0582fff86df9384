#pragma once
// The protractor's automation objects: the application object TOlvarenProtractor (one per
// client, with the connection point for one event sink) and its units and skins sub-objects.
// None of them keeps state of the tool: every member reads or writes the main window's fields,
// its options, units table or skin list, or calls a main-window operation, at the moment of the
// call.

#include <memory>

#include "platform/automation/AutoObject.h"

class TfrmMain;

class TOlvarenProtractorUnits : public TAutoObject {
 public:
  explicit TOlvarenProtractorUnits(const TTypeLibrary &lib);
};

class TOlvarenProtractorSkins : public TAutoObject {
 public:
  explicit TOlvarenProtractorSkins(const TTypeLibrary &lib);
};

class TOlvarenProtractor : public TAutoObject {
 public:
  TOlvarenProtractor();
  ~TOlvarenProtractor() override;

  // True while a sink is connected.
  bool Events = false;
  // Made at the first get of Units or Skins and kept as long as this object lives.
  std::shared_ptr<TOlvarenProtractorUnits> UnitsObject;
  std::shared_ptr<TOlvarenProtractorSkins> SkinsObject;

  // Raise "OnUpdate" / "OnQuit" on the connected sink; nothing without one. They wait for the
  // sink (serving incoming calls meanwhile) at most the server's event time-out and never fail.
  void FireOnUpdate();
  void FireOnQuit();

  // The main window the members work on (the program's one main window).
  static TfrmMain &Form();

 protected:
  void Initialize() override;
  void EventSinkChanged(bool connected) override;
};

// The live application object, nullptr while there is none (not a counted reference).
extern TOlvarenProtractor *AutomationObject;

// What the class object makes for a client.
std::shared_ptr<TAutoObject> CreateProtractorAutomationObject();

// Connects the main window's update and quit hooks to the events of AutomationObject.
void ConnectProtractorEvents(TfrmMain &form);
