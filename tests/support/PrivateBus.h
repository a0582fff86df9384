#pragma once
// A session bus of a test's own: a dbus-daemon listening in a folder of the test, which starts
// services from the given service folder (the bus of dbus-run-session reads its service folders
// only once, at its start, before a test could write a service file).

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class TPrivateSessionBus {
 public:
  TPrivateSessionBus() = default;
  ~TPrivateSessionBus();
  TPrivateSessionBus(const TPrivateSessionBus &) = delete;
  TPrivateSessionBus &operator=(const TPrivateSessionBus &) = delete;

  // Starts the daemon (its socket and configuration in `folder`) with `env`, and connects to it.
  // Returns false when it could not be started within ten seconds.
  bool Start(const QString &folder, const QString &serviceDir, QProcessEnvironment env);

  // The bus address, for DBUS_SESSION_BUS_ADDRESS and further connections.
  const QString &Address() const { return address_; }
  // The test's own connection to the bus.
  QDBusConnection &Connection() { return bus_; }

 private:
  QString address_;
  QProcess daemon_;
  QDBusConnection bus_{QString()};
};
