#pragma once
// The fixture of a tool's cross-process automation tests: a copy of the real program in a fresh
// program folder, registered by its "-RegServer" start, and a private bus daemon whose service
// folder is the one registration writes into, so that a creation the running tools cannot serve
// makes the bus start the program with "-Embedding".
//
//   class CompassProcess : public TToolProcessTest {
//     void SetUp() override { Prepare(TProgramKind::Compass, OLV_COMPASS_PROGRAM, "compass",
//                                     "Compass.OlvarenCompass"); }
//   };
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "platform/automation/client/AutomationClient.h"
#include "support/CallFailure.h"
#include "support/PrivateBus.h"
#include "support/TestEnv.h"
#include "support/progfolder_fixture.h"

class TToolProcessTest : public ::testing::Test {
 protected:
  void Prepare(TProgramKind kind, const QString &built, const QString &name, const QString &id) {
    progId = id;
    folder = ProgFolder::MakeFor(kind);
    program = folder + name;
    ASSERT_TRUE(QFile::copy(built, program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(Run({"-RegServer"}), 0);
    serviceFile = qEnvironmentVariable("XDG_DATA_HOME") + "/dbus-1/services/" + progId + ".service";
    ASSERT_TRUE(privateBus.Start(TestEnv::newFolder("bus"), QFileInfo(serviceFile).absolutePath(), env));
    address = privateBus.Address();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    bus = privateBus.Connection();
  }

  void TearDown() override {
    for (qint64 pid : started) ::kill(pid_t(pid), SIGKILL);
    if (user.state() != QProcess::NotRunning) {
      user.kill();
      user.waitForFinished(3000);
    }
    bus = QDBusConnection(QString());
  }

  // Runs the program with `args` to its end; its exit code (-1 when it did not end).
  int Run(const QStringList &args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitCode();
  }
  // Starts the program as the user would and waits until it offers its class object.
  bool StartAsUser() {
    user.setProcessEnvironment(env);
    user.start(program, {});
    if (!user.waitForStarted()) return false;
    return WaitUntil([&] { return bus.interface()->isServiceRegistered(progId).value(); }, 15000);
  }

  TRemoteObject Create(const QDBusConnection &c) {
    TRemoteObject o = CreateOleObject(progId, c, 20000);
    started << PidOf(o.Owner());
    return o;
  }
  qint64 PidOf(const QString &owner) { return bus.interface()->servicePid(owner).value(); }
  QString CommandLineOf(qint64 pid) {
    return QString::fromUtf8(TestEnv::readFile(QString("/proc/%1/cmdline").arg(pid)).replace('\0', ' '));
  }
  bool Ends(const QString &owner) {
    return WaitUntil([&] { return !bus.interface()->isServiceRegistered(owner).value(); }, 10000);
  }

  QString progId, folder, program, serviceFile, address;
  QProcessEnvironment env;
  QProcess user;
  TPrivateSessionBus privateBus;
  QDBusConnection bus{QString()};
  QList<qint64> started;
};
