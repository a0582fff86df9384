#pragma once
// What the three tools' automation application objects share: the events interface, the folds
// and clamps of their puts, and the server that a program runs for its clients.
//
// A tool's server (TToolAutomation) follows the start switches: every start but "UNREGSERVER"
// registers the class (a start with "REGSERVER" or "UNREGSERVER" ends after its work); the class
// object is offered on the bus only once the main window exists; a process started for a client
// ("AUTOMATION", "EMBEDDING") ends when its last application object is released, when no client
// has created an object 30 s after its class object was offered (any message to the class name
// starts such a process), and when its bus connection is lost, each time without running the
// main window's close (nothing is saved then); and closing the program while clients hold
// objects first asks the "COM Server Warning" question (No keeps it running).

#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComServer.h"
#include "platform/automation/TypeLib.h"

// The events dispinterface: "OnUpdate" (dispid 1, with `onUpdateHelp` as its help string, none
// when empty) and "OnQuit" (dispid 201).
TInterfaceDesc EventsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                   const QString &onUpdateHelp = QString());

// The angle fold of an angle put, in 32-bit floats: a value not above -90 gets 360 added, then a
// value above 270 gets 360 taken off; each step once (-90 -> 270, 270.5 -> -89.5, 700 -> 340).
float FoldAngle(float value);
// The opacity clamp of a Transparency put: rounded half to even, then held within 10..100.
int ClampOpacity(float value);

class TToolAutomation {
 public:
  // `lib` must outlive the server.
  explicit TToolAutomation(const TTypeLibrary &lib);
  ~TToolAutomation();

  TComServer &Server() { return *server_; }
  TStartMode StartMode() const { return server_->StartMode(); }

  // Reads the switches and registers or unregisters. False when the program must end now
  // (REGSERVER, UNREGSERVER). A failed registration with REGSERVER is thrown
  // (EOleRegistrationError); otherwise it is ignored.
  bool Start(const QStringList &arguments);

  // Once the main window exists: what a creation makes, and the class object offered on the bus.
  // Also installs the close question and, for a process started for a client, the end at the last
  // release. False when the bus refused the class name (the program runs on without clients).
  bool OfferClassObject(TComServer::TCreateInstance create);

  // Waits until everything sent on the bus so far has left (before the process ends, so that the
  // reply of the call that ended it reaches its client).
  void Flush();

 private:
  const TTypeLibrary &lib_;
  std::unique_ptr<TComServer> server_;
  int terminateQuery_ = 0;
};
