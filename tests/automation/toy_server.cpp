// The toy automation server the cross-process tests start (by hand or through bus activation).
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/automation/ComServer.h"
#include "toylib_fixture.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  TComServer server(ToyLibrary());
  try {
    if (!server.Initialize(app.arguments())) return 0;
  } catch (const EOleRegistrationError &e) {
    std::fprintf(stderr, "%s\n", e.Message.toUtf8().constData());
    return 1;
  }
  TToyState state;
  state.Embedded = server.StartMode() == smAutomation;
  state.OnQuit = [&app] { QTimer::singleShot(0, &app, &QCoreApplication::quit); };
  server.SetClassFactory([&state] { return MakeToyTool(state); });
  server.OnLastRelease = [&] {
    if (server.StartMode() == smAutomation) app.quit();
  };
  if (!server.RegisterClassObject()) {
    std::fprintf(stderr, "cannot claim the class name\n");
    return 1;
  }
  // The test's private bus may go away under us: end with it.
  QTimer alive;
  QObject::connect(&alive, &QTimer::timeout, &app, [&] {
    if (!server.Connection().isConnected()) app.quit();
  });
  alive.start(200);
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
