#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "platform/gui/Application.h"

namespace {

// Runs the loop until `done` or about two seconds have passed.
template <class Pred>
bool RunUntil(Pred done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

}  // namespace

TEST(TerminationSignals, CloseTheMainFormOnceAndASecondSignalEndsTheLoop) {
  TApplicationHost::CloseOnTerminationSignals();
  TForm form;
  int closes = 0;
  bool secondSignalSeen = false;
  form.OnClose = [&](TForm *, TCloseAction &action) {
    ++closes;
    // A question on screen while closing: another signal arrives meanwhile.
    std::raise(SIGTERM);
    secondSignalSeen = RunUntil([] { return Application->Terminated(); });
    action = caNone;
  };
  Application->SetMainForm(&form);

  std::raise(SIGTERM);
  ASSERT_TRUE(RunUntil([&] { return closes > 0; }));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(secondSignalSeen);
  Application->SetMainForm(nullptr);
}

TEST(TerminationSignals, WithoutAMainFormTheLoopEnds) {
  TApplicationHost::CloseOnTerminationSignals();
  Application->SetMainForm(nullptr);
  std::raise(SIGINT);
  EXPECT_TRUE(RunUntil([] { return Application->Terminated(); }));
}
