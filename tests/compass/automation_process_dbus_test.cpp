// The compass program as an automation server across processes: registration by its start
// switches and the single-use class object (the first client attaches to the running compass,
// a further creation makes the bus start a new compass with "-Embedding", which ends with its
// last object, or by itself when no client creates one).
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>

#include "compass/Compass_TLB.h"
#include "platform/os/Registry.h"
#include "support/ToolProcessTest.h"

namespace {

class CompassProcess : public TToolProcessTest {
 protected:
  void SetUp() override {
    Prepare(TProgramKind::Compass, OLV_COMPASS_PROGRAM, "compass", "Compass.OlvarenCompass");
  }
};

}  // namespace

TEST_F(CompassProcess, RegistrationNamesTheCompassClass) {
  EXPECT_TRUE(QString(TestEnv::readFile(serviceFile)).contains("Exec=" + program + " -Embedding"));
  TRegistry reg(HKEY_CLASSES_ROOT);
  const QString clsid = CLASS_OlvarenCompass.toString(QUuid::WithBraces).toUpper();
  struct Key {
    QString key, value;
  } keys[] = {{"\\CLSID\\" + clsid, "OlvarenCompass Object"},
              {"\\CLSID\\" + clsid + "\\LocalServer32", program},
              {"\\CLSID\\" + clsid + "\\ProgID", progId},
              {"\\CLSID\\" + clsid + "\\Version", "1.0"},
              {"\\CLSID\\" + clsid + "\\TypeLib", LIBID_Compass.toString(QUuid::WithBraces).toUpper()},
              {"\\" + progId + "\\Clsid", clsid}};
  for (const Key &k : keys) {
    SCOPED_TRACE(k.key.toStdString());
    ASSERT_TRUE(reg.OpenKeyReadOnly(k.key));
    EXPECT_EQ(reg.ReadString(""), k.value);
    reg.CloseKey();
  }
  EXPECT_EQ(Run({"-unregserver"}), 0);
  EXPECT_FALSE(QFile::exists(serviceFile));
  EXPECT_FALSE(reg.KeyExists("\\" + progId));
  EXPECT_FALSE(QFile::exists(folder + "Compass.ini"));  // no window was made
}

TEST_F(CompassProcess, TheFirstClientAttachesToTheRunningCompassAndTheNextGetsANewOne) {
  ASSERT_TRUE(StartAsUser());
  TRemoteObject first = Create(bus);
  EXPECT_EQ(PidOf(first.Owner()), user.processId());
  first.Put("Angle", 700.0);
  EXPECT_EQ(first.Get("Angle").toDouble(), 340.0);

  TRemoteObject next = Create(bus);
  EXPECT_NE(next.Owner(), first.Owner());
  EXPECT_TRUE(CommandLineOf(PidOf(next.Owner())).contains("-Embedding"));
  EXPECT_EQ(next.Get("Version").toDouble(), 4.0);
  EXPECT_EQ(next.GetObject("Skins").Get("SkinFolder").toString(), folder + "skins");
  next.Release();
  EXPECT_TRUE(Ends(next.Owner()));
  // The user's compass goes on after its client let go.
  first.Release();
  EXPECT_FALSE(WaitUntil([&] { return user.state() == QProcess::NotRunning; }, 1000));
}

TEST_F(CompassProcess, ACompassTheBusStartedThatNoClientUsesEndsByItself) {
  // A creation makes the bus start a compass, which serves its client ...
  TRemoteObject held = Create(bus);
  // ... and an introspection of the class name makes it start another one, which nobody uses.
  QDBusMessage look = QDBusMessage::createMethodCall(progId, "/", "org.freedesktop.DBus.Introspectable",
                                                     "Introspect");
  ASSERT_EQ(bus.call(look, QDBus::BlockWithGui, 20000).type(), QDBusMessage::ReplyMessage);
  const QString unused = bus.interface()->serviceOwner(progId);
  started << PidOf(unused);
  EXPECT_NE(unused, held.Owner());
  EXPECT_TRUE(CommandLineOf(PidOf(unused)).contains("-Embedding"));
  // The user starts a compass meanwhile: it waits in line for the class name.
  user.setProcessEnvironment(env);
  user.start(program, {});
  ASSERT_TRUE(user.waitForStarted());
  auto queued = [&] {
    const QDBusMessage r = bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                   "org.freedesktop.DBus", "ListQueuedOwners")
                                        << progId);
    return r.arguments().value(0).toStringList().size() == 2;
  };
  ASSERT_TRUE(WaitUntil(queued, 15000));
  QElapsedTimer userWaited;
  userWaited.start();

  // The unused compass ends about 30 s after it offered its class object.
  EXPECT_TRUE(WaitUntil([&] { return !bus.interface()->isServiceRegistered(unused).value(); }, 60000));
  // The compass that serves a client stays, and so does the user's, which now offers the class:
  // it has had no client for longer than the unused one had, and still serves the next.
  EXPECT_EQ(held.Get("Version").toDouble(), 4.0);
  EXPECT_FALSE(WaitUntil([&] { return user.state() == QProcess::NotRunning; },
                         std::max<qint64>(0, 33000 - userWaited.elapsed())));
  TRemoteObject next = Create(bus);
  EXPECT_EQ(PidOf(next.Owner()), user.processId());
}
