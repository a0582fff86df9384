/*
 * Writes a bus configuration, runs dbus-daemon on it as a child process, waits for its address
 * line and opens a named Qt connection to it. Each step of Start needs the one before, and a false
 * return may leave the daemon running until the destructor, which closes the connection first and
 * then ends the process.
 */
#include "support/PrivateBus.h"

#include <QFileInfo>

#include "support/TestEnv.h"

namespace {
const QString kConnectionName = QStringLiteral("private-session-bus");
}

bool TPrivateSessionBus::Start(const QString &folder, const QString &serviceDir,
                               QProcessEnvironment env) {
  address_ = "unix:path=" + folder + "/bus";
  const QString config = folder + "/bus.conf";
  const QByteArray text =
      QString(
          "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
          "<busconfig><type>session</type><listen>%1</listen><auth>EXTERNAL</auth>\n"
          "<servicedir>%2</servicedir>\n"
          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
          .arg(address_.toHtmlEscaped(), QFileInfo(serviceDir).absoluteFilePath().toHtmlEscaped())
          .toUtf8();
  if (!TestEnv::writeFile(config, text)) return false;
  env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  daemon_.setProcessEnvironment(env);
  // Without forking the daemon stays the direct child of daemon_, so terminate() reaches it.
  daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
  if (!daemon_.waitForStarted()) return false;
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine())
    if (!daemon_.waitForReadyRead(10000)) return false;
  bus_ = QDBusConnection::connectToBus(address_, kConnectionName);
  return bus_.isConnected();
}

TPrivateSessionBus::~TPrivateSessionBus() {
  // Drops this object's own reference first, because Qt closes a connection only when nothing
  // refers to it any more.
  bus_ = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(kConnectionName);
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
}
