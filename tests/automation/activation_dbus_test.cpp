// The single-use class object across processes: the bus starts a new server process for every
// creation after the first, with "-Embedding"; such a process ends with its last object, a
// user-started one keeps running. The tests run their own bus daemon, whose service folder is
// the one registration writes into.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "platform/automation/ComServer.h"
#include "platform/automation/client/AutomationClient.h"
#include "platform/os/Registry.h"
#include "support/PrivateBus.h"
#include "support/TestEnv.h"

namespace {

HRESULT CodeOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const EOleException &e) {
    return e.ErrorCode;
  }
  return S_OK;
}

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TestEnv::newFolder("act");
    // The server lives in a folder with a blank, so the service file has to quote its path.
    const QString dir = root + "/my bin";
    QDir().mkpath(dir);
    program = dir + "/toy server";
    ASSERT_TRUE(QFile::copy(OLV_TOY_SERVER, program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(Run({"-RegServer"}), 0);
    serviceFile = qEnvironmentVariable("XDG_DATA_HOME") + "/dbus-1/services/Toy.ToyTool.service";
    ASSERT_TRUE(QFile::exists(serviceFile));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(privateBus.Start(root, QFileInfo(serviceFile).absolutePath(), env));
    address = privateBus.Address();
    bus = privateBus.Connection();
  }

  void TearDown() override {
    for (qint64 pid : servers) ::kill(pid_t(pid), SIGKILL);
    bus = QDBusConnection(QString());
  }

  int Run(const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) return -1;
    return p.exitCode();
  }

  // The environment of a program on the test's bus.
  QProcessEnvironment OnTheBus() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    return env;
  }
  // Starts the server as a user would, and waits until it is ready.
  bool StartAsUser(QProcess &user) {
    user.setProcessEnvironment(OnTheBus());
    user.start(program, {});
    if (!user.waitForStarted() || !WaitUntil([&] { return user.canReadLine(); }, 10000)) return false;
    servers << user.processId();
    return true;
  }

  TRemoteObject Create(const QDBusConnection &c) {
    TRemoteObject o = CreateOleObject("Toy.ToyTool", c, 20000);
    servers << o.Get("Pid").toInt();
    return o;
  }

  bool Ends(const QString &owner) {
    return WaitUntil([&] { return !bus.interface()->isServiceRegistered(owner).value(); }, 10000);
  }

  QString root, program, serviceFile, address;
  TPrivateSessionBus privateBus;
  QDBusConnection bus{QString()};
  QList<qint64> servers;
};

}  // namespace

TEST_F(Activation, EveryCreationStartsItsOwnProcess) {
  EXPECT_TRUE(QString(TestEnv::readFile(serviceFile)).contains("Exec='" + program + "' -Embedding"));
  TRemoteObject a = Create(bus);
  QString ownerB;
  QString second;
  {
    second = QDBusConnection::connectToBus(address, "second").name();
    QDBusConnection c2(second);
    TRemoteObject b = Create(c2);
    ownerB = b.Owner();
    EXPECT_NE(a.Owner(), b.Owner());
    EXPECT_NE(a.Get("Pid").toInt(), b.Get("Pid").toInt());
    EXPECT_EQ(a.Get("Embedded").toInt(), -1);  // both were started by the bus, with -Embedding
    EXPECT_EQ(b.Get("Embedded").toInt(), -1);
    EXPECT_EQ(b.Path(), "/ToyTool/1");
  }
  // An explicit release of the last object ends that process ...
  a.Release();
  EXPECT_TRUE(Ends(a.Owner()));
  // ... and so does its client leaving the bus.
  QDBusConnection::disconnectFromBus(second);
  EXPECT_TRUE(Ends(ownerB));
}

TEST_F(Activation, AUserStartedToolServesTheFirstClientAndKeepsRunning) {
  QProcess user;
  ASSERT_TRUE(StartAsUser(user));

  TRemoteObject first = Create(bus);
  EXPECT_EQ(first.Get("Pid").toInt(), user.processId());
  EXPECT_EQ(first.Get("Embedded").toInt(), 0);
  TRemoteObject next = Create(bus);
  EXPECT_NE(next.Owner(), first.Owner());
  EXPECT_EQ(next.Get("Embedded").toInt(), -1);

  first.Release();
  next.Release();
  EXPECT_TRUE(Ends(next.Owner()));
  // The user's copy is still there and still answers (its class object is used up).
  EXPECT_EQ(user.state(), QProcess::Running);
  QDBusMessage call = QDBusMessage::createMethodCall(first.Owner(), "/Factory", "Toy.ClassFactory", "CreateInstance");
  EXPECT_EQ(bus.call(call, QDBus::BlockWithGui, 5000).errorName(), "Toy.Error.CO_E_OBJNOTCONNECTED");
  user.kill();
  user.waitForFinished();
}

TEST_F(Activation, TheCommandLineClientSaysWhenTheBusStartedAProcessForIt) {
  QProcess user;
  ASSERT_TRUE(StartAsUser(user));

  // The first client reaches the running server, and keeps it.
  QProcess first;
  first.setProcessEnvironment(OnTheBus());
  first.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool", "get", "Pid", "--", "wait", "30"});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return first.canReadLine(); }, 10000));
  EXPECT_EQ(first.readLine().trimmed().toLongLong(), user.processId());
  EXPECT_EQ(first.readAllStandardError(), "");

  // Every further client gets a process of its own, and says so in one line.
  QProcess second;
  second.setProcessEnvironment(OnTheBus());
  second.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool", "get", "Pid"});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  const qint64 copy = second.readAllStandardOutput().trimmed().toLongLong();
  servers << copy;
  EXPECT_NE(copy, user.processId());
  const QString note = QString::fromUtf8(second.readAllStandardError());
  EXPECT_TRUE(note.startsWith(QString("note: Toy.ToyTool: no running tool offered its object, so the bus "
                                      "started a new process (pid %1) for this client")
                                  .arg(copy)))
      << note.toStdString();
  EXPECT_TRUE(note.contains("keep that one client for the whole session")) << note.toStdString();
  EXPECT_EQ(note.count('\n'), 1);
  first.kill();
  first.waitForFinished();
  user.kill();
  user.waitForFinished();
}

TEST_F(Activation, UnregisteringRemovesKeysAndServiceFile) {
  TRegistry reg(HKEY_CLASSES_ROOT);
  EXPECT_TRUE(reg.KeyExists("\\Toy.ToyTool\\Clsid"));
  EXPECT_EQ(Run({"/unregserver"}), 0);
  EXPECT_FALSE(QFile::exists(serviceFile));
  EXPECT_FALSE(reg.KeyExists("\\Toy.ToyTool"));
  EXPECT_FALSE(reg.KeyExists("\\CLSID\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1005}"));
  // The bus notices the file is gone; then the class is no longer known.
  EXPECT_TRUE(WaitUntil([&] { return CodeOf([&] { Create(bus).Release(); }) == REGDB_E_CLASSNOTREG; }, 10000));
}
