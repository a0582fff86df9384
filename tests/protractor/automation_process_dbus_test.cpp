// The protractor program as an automation server across processes: registration by its start
// switches, the single-use class object (the first client attaches to a running tool, every
// further creation makes the bus start a new protractor with "-Embedding"), and the end of such a
// process with its last object. The tests run their own bus daemon, whose service folder is the
// one registration writes into.
#include <gtest/gtest.h>

#include <QDBusMessage>

#include "platform/os/Registry.h"
#include "protractor/Protractor_TLB.h"
#include "support/ToolProcessTest.h"

namespace {

const QString kProgId = QStringLiteral("Protractor.OlvarenProtractor");

class ProtractorProcess : public TToolProcessTest {
 protected:
  void SetUp() override { Prepare(TProgramKind::Protractor, OLV_PROTRACTOR_PROGRAM, "protractor", kProgId); }
};

}  // namespace

TEST_F(ProtractorProcess, TheFirstClientAttachesToTheRunningToolAndEveryOtherGetsItsOwn) {
  // The class object is offered once the main window exists.
  ASSERT_TRUE(StartAsUser());

  TRemoteObject first = Create(bus);
  EXPECT_EQ(PidOf(first.Owner()), user.processId());
  first.Put("AngleA", 42);
  EXPECT_EQ(first.Get("AngleA").toDouble(), 42.0);

  // The next creation starts a new protractor for that client.
  TRemoteObject next = Create(bus);
  EXPECT_NE(next.Owner(), first.Owner());
  EXPECT_TRUE(CommandLineOf(PidOf(next.Owner())).contains("-Embedding"));
  EXPECT_EQ(next.Get("Version").toDouble(), 4.0);
  EXPECT_EQ(next.GetObject("Skins").Get("SkinFolder").toString(), folder + "skins");

  // It ends when its object is released, without the close: nothing is saved then.
  next.Call("MoveTo", {555, 444});
  EXPECT_TRUE(WaitUntil([&] { return next.Get("X").toInt() == 555; }, 5000));  // redrawn
  next.Release();
  EXPECT_TRUE(Ends(next.Owner()));
  EXPECT_FALSE(TestEnv::readFile(folder + "Protractor.ini").contains("\nX=555"));
  // ... or when its client leaves the bus.
  QString ownerOfThird;
  {
    QDBusConnection other = QDBusConnection::connectToBus(address, "other");
    TRemoteObject third = Create(other);
    ownerOfThird = third.Owner();
    EXPECT_NE(ownerOfThird, first.Owner());
    TRemoteObject units = third.GetObject("Units");  // a sub-object held as well
    EXPECT_EQ(units.Get("UnitsCount").toInt(), 2);
  }
  QDBusConnection::disconnectFromBus("other");
  EXPECT_TRUE(Ends(ownerOfThird));

  // The user's own tool keeps running after its client let go.
  first.Release();
  EXPECT_FALSE(WaitUntil([&] { return user.state() == QProcess::NotRunning; }, 1500));
  EXPECT_TRUE(bus.interface()->isServiceRegistered(first.Owner()).value());
}

TEST_F(ProtractorProcess, RegisterAndUnregisterEndWithoutAWindow) {
  // The registering start in SetUp ended at once: no window, so no options were written.
  EXPECT_FALSE(QFile::exists(folder + "Protractor.ini"));
  EXPECT_TRUE(QString(TestEnv::readFile(serviceFile)).contains("Exec=" + program + " -Embedding"));
  TRegistry reg(HKEY_CLASSES_ROOT);
  const QString cls = "\\CLSID\\" + CLASS_OlvarenProtractor.toString(QUuid::WithBraces).toUpper();
  ASSERT_TRUE(reg.OpenKeyReadOnly(cls + "\\LocalServer32"));
  EXPECT_EQ(reg.ReadString(""), program);
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("\\" + kProgId + "\\Clsid"));

  EXPECT_EQ(Run({"/unregSERVER"}), 0);
  EXPECT_FALSE(QFile::exists(serviceFile));
  EXPECT_FALSE(reg.KeyExists("\\" + kProgId));
  EXPECT_FALSE(reg.KeyExists(cls));
  EXPECT_FALSE(QFile::exists(folder + "Protractor.ini"));

  // Any start but an unregistering one registers again.
  EXPECT_EQ(Run({"-REGSERVER"}), 0);
  EXPECT_TRUE(QFile::exists(serviceFile));
  EXPECT_TRUE(reg.KeyExists(cls + "\\ProgID"));
}

TEST_F(ProtractorProcess, ATerminationSignalEndsTheToolAClientHoldsAndItSavesAsExitDoes) {
  ASSERT_TRUE(StartAsUser());
  TRemoteObject held = Create(bus);
  held.Call("MoveTo", {321, 234});
  ASSERT_TRUE(WaitUntil([&] { return held.Get("X").toInt() == 321; }, 5000));  // redrawn
  // The session ends while the client still holds the tool: no question waits for anyone.
  ::kill(pid_t(user.processId()), SIGTERM);
  EXPECT_TRUE(user.waitForFinished(10000));
  const QByteArray ini = TestEnv::readFile(folder + "Protractor.ini");
  EXPECT_TRUE(ini.contains("\nX=321")) << ini.toStdString();
}

TEST_F(ProtractorProcess, TheCloseQuestionGoesWithTheClientThatAsked) {
  ASSERT_TRUE(StartAsUser());
  {
    QDBusConnection other = QDBusConnection::connectToBus(address, "quitter");
    TRemoteObject quitter = Create(other);
    // Quit asks the question (nobody answers it here); the client does not wait for its reply.
    other.send(QDBusMessage::createMethodCall(quitter.Owner(), quitter.Path(), quitter.Interface(),
                                              "Quit"));
    QDBusConnection::disconnectFromBus("quitter");
  }
  // With its client gone, nothing is held any more: the question has its answer and the tool ends.
  EXPECT_TRUE(user.waitForFinished(10000));
}
