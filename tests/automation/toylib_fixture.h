#pragma once
// A toy automation library and its application object, shared by the automation tests and the
// toy server program: one member of every type, methods that fail in each way, a sub-object with
// indexed members, and the two events.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/automation/AutoObject.h"
#include "platform/automation/TypeLib.h"

const TTypeLibrary &ToyLibrary();

// The state the toy objects read and write (a program's main window stands here).
struct TToyState {
  float Angle = 0;
  qint32 Count = 0;
  bool Sticky = false;
  QString Title;
  qint32 X = 0, Y = 0;
  QStringList Names{"pixels", "centimetres", "inches"};
  int Selected = 0;
  bool Embedded = false;
  int Created = 0;           // application objects created
  int Destroyed = 0;         // application objects destroyed
  int SinkChanges = 0;       // EventSinkChanged calls
  std::function<void()> OnQuit;  // what Quit does after raising OnQuit
};

class TToyTool : public TAutoObject {
 public:
  explicit TToyTool(TToyState &state);
  ~TToyTool() override;
  std::shared_ptr<TAutoObject> UnitsObject;

 protected:
  void Initialize() override;
  void EventSinkChanged(bool connected) override;

 private:
  TToyState &state_;
};

std::shared_ptr<TToyTool> MakeToyTool(TToyState &state);
