// The calipers program as an automation server across processes: a client's Quit ends the
// calipers at once, with no question although the client still holds them, and the client's
// next call fails instead of waiting; a further creation starts a new calipers; one started for
// clients ends when its bus does.
#include <gtest/gtest.h>

#include <QDBusReply>
#include <csignal>

#include "support/ToolProcessTest.h"

namespace {

class CalipersProcess : public TToolProcessTest {
 protected:
  void SetUp() override {
    Prepare(TProgramKind::Calipers, OLV_CALIPERS_PROGRAM, "calipers", "Calipers.OlvarenCalipers");
  }
};

}  // namespace

TEST_F(CalipersProcess, QuitEndsTheCalipersWithoutAQuestionAndLaterCallsFail) {
  ASSERT_TRUE(StartAsUser());
  TRemoteObject held = Create(bus);
  EXPECT_EQ(PidOf(held.Owner()), user.processId());
  held.Call("MoveTo", {321, 234});
  ASSERT_TRUE(WaitUntil([&] { return held.Get("X").toInt() == 321; }, 5000));  // redrawn
  held.Call("Quit");  // answered before the program ends
  EXPECT_TRUE(user.waitForFinished(10000));
  EXPECT_EQ(user.exitCode(), 0);
  // It closed as its Exit does: the options were saved.
  EXPECT_TRUE(TestEnv::readFile(folder + "Caliper.ini").contains("\nX=321"));
  // Its client's next call fails as a disconnected object, not as a call that went unanswered.
  EXPECT_EQ(FailureOf([&] { held.Get("Angle"); }).code, RPC_E_DISCONNECTED);
}

TEST_F(CalipersProcess, ASecondCreationStartsANewCalipers) {
  ASSERT_TRUE(StartAsUser());
  TRemoteObject first = Create(bus);
  TRemoteObject next = Create(bus);
  EXPECT_NE(PidOf(next.Owner()), user.processId());
  EXPECT_TRUE(CommandLineOf(PidOf(next.Owner())).contains("-Embedding"));
  next.Put("Angle", 270.5);
  EXPECT_EQ(next.Get("Angle").toDouble(), -89.5);
  EXPECT_EQ(first.Get("Angle").toDouble(), 0.0);  // each process has its own calipers
  next.Release();
  EXPECT_TRUE(Ends(next.Owner()));
}

TEST_F(CalipersProcess, ACalipersStartedForClientsEndsWithItsBusAndTheUsersStays) {
  // A calipers started as the bus starts one for a client (run here, so that its end is seen),
  // offering its class object, and one the user started, waiting in line for the name.
  QProcess copy;
  copy.setProcessEnvironment(env);
  copy.start(program, {"-Embedding"});
  ASSERT_TRUE(copy.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return bus.interface()->isServiceRegistered(progId).value(); }, 15000));
  user.setProcessEnvironment(env);
  user.start(program, {});
  ASSERT_TRUE(user.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return bus.interface()->servicePid(progId).value() == copy.processId(); }, 5000));
  // The session ends: its bus goes.
  const QDBusReply<uint> daemon = bus.interface()->servicePid("org.freedesktop.DBus");
  ASSERT_TRUE(daemon.isValid());
  ASSERT_EQ(::kill(pid_t(daemon.value()), SIGTERM), 0);
  // The started calipers ends then, cleanly, long before its wait for a client would run out; the
  // one the user started goes on.
  ASSERT_TRUE(copy.waitForFinished(10000));
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 0);
  EXPECT_EQ(user.state(), QProcess::Running);
}
