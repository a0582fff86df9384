#pragma once
// The protractor's automation objects: the application object TOlvarenProtractor (one per
// client, with the connection point for one event sink) on the shared application object, and its
// units and skins sub-objects (the shared ones, under the protractor's interface names). The
// members of the protractor's own reach its arms, the linked arms and the swap.

#include <memory>

#include "framework/automation/ToolAppObject.h"

class TfrmMain;

using TOlvarenProtractorUnits = TToolUnitsObject;
using TOlvarenProtractorSkins = TToolSkinsObject;

class TOlvarenProtractor : public TToolAppObject {
 public:
  TOlvarenProtractor();

  // The protractor's main window the members work on.
  static TfrmMain &Form();
};

// What the class object makes for a client.
std::shared_ptr<TAutoObject> CreateProtractorAutomationObject();

// Connects the main window's update and quit hooks to the events of AutomationObject.
void ConnectProtractorEvents(TfrmMain &form);
