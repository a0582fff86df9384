// The calipers program as an automation server across processes: a client's Quit ends the
// calipers at once, with no question although the client still holds them, and the client's
// next call fails instead of waiting; a further creation starts a new calipers.
#include <gtest/gtest.h>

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
