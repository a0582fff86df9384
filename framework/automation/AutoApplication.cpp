#include "framework/automation/AutoApplication.h"

#include <QDBusConnectionInterface>
#include <algorithm>
#include <cmath>

#include "platform/gui/Application.h"

TInterfaceDesc EventsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                   const QString &onUpdateHelp) {
  TInterfaceDesc d;
  d.Name = name;
  d.Guid = guid;
  d.HelpString = helpString;
  d.Kind = TInterfaceKind::DispInterface;
  d.Members = {TMemberDesc::Method("OnUpdate", 1, {}, onUpdateHelp),
               TMemberDesc::Method("OnQuit", 201, {}, "Fires when user exits the application")};
  return d;
}

float FoldAngle(float value) {
  float v = value;  // every step in 32 bits
  if (v <= -90.0f) v += 360.0f;
  if (v > 270.0f) v -= 360.0f;
  return v;
}

int ClampOpacity(float value) {
  double v = std::nearbyint(double(value));
  if (std::isnan(v)) v = 10;
  v = std::min(v, 100.0);
  v = std::max(v, 10.0);
  return int(v);
}

TToolAutomation::TToolAutomation(const TTypeLibrary &lib)
    : lib_(lib), server_(std::make_unique<TComServer>(lib)) {}

TToolAutomation::~TToolAutomation() {
  if (terminateQuery_) Application->RemoveTerminateQuery(terminateQuery_);
  if (server_) {
    server_->OnLastRelease = nullptr;
    server_->OnBusLost = nullptr;
    server_->OnUnused = nullptr;
  }
}

bool TToolAutomation::Start(const QStringList &arguments) {
  const bool goOn = server_->Initialize(arguments);
  if (goOn && server_->StartMode() == smAutomation) {
    // A process started for clients has nothing to do without them: as at its last release, it
    // ends when its bus goes (the session ended) or when no client created an object in time.
    server_->OnBusLost = [] { Application->Terminate(); };
    server_->OnUnused = [] { Application->Terminate(); };
  }
  return goOn;
}

bool TToolAutomation::OfferClassObject(TComServer::TCreateInstance create) {
  server_->SetClassFactory(std::move(create));
  TComServer *server = server_.get();
  server_->OnLastRelease = [server] {
    // A process started for a client ends with its last object; the close is not run.
    if (server->StartMode() == smAutomation) Application->Terminate();
  };
  if (!terminateQuery_)
    terminateQuery_ = Application->AddTerminateQuery([server] { return server->ConfirmClose(); });
  return server_->RegisterClassObject();
}

void TToolAutomation::Flush() {
  QDBusConnection bus = server_->Connection();
  if (!bus.isConnected()) return;
  // Messages leave a connection in order: once the bus has answered this call, every reply sent
  // before it has been written.
  bus.interface()->isServiceRegistered(bus.baseService());
}
