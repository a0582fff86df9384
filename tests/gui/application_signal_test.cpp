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

// Each of these ends the loop for good, so each runs in a process of its own (as CTest runs them).

TEST(TerminationSignals, EndTheProgramWithoutAskingTheQuestions) {
  TApplicationHost::CloseOnTerminationSignals();
  TForm form;
  int closes = 0, asked = 0;
  form.OnClose = [&](TForm *, TCloseAction &) { ++closes; };  // the Exit: saves and so on
  // A question nobody answers, at the end of a session: it would keep the program alive.
  const int query = Application->AddTerminateQuery([&] {
    ++asked;
    return false;
  });
  Application->SetMainForm(&form);
  std::raise(SIGTERM);
  EXPECT_TRUE(RunUntil([] { return Application->Terminated(); }));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(asked, 0);
  Application->RemoveTerminateQuery(query);
  Application->SetMainForm(nullptr);
}

TEST(TerminationSignals, EndTheProgramWhileAnotherClosesQuestionIsOpen) {
  TApplicationHost::CloseOnTerminationSignals();
  TForm form;
  int closes = 0;
  bool endedWhileOpen = false;
  form.OnClose = [&](TForm *, TCloseAction &) { ++closes; };
  // A client's Quit closed the form, and its question is on screen when the signal comes.
  const int query = Application->AddTerminateQuery([&] {
    std::raise(SIGTERM);
    endedWhileOpen = RunUntil([] { return Application->Terminated(); });
    return false;
  });
  Application->SetMainForm(&form);
  form.Close();
  EXPECT_TRUE(endedWhileOpen);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(closes, 1);  // the close is not run twice
  Application->RemoveTerminateQuery(query);
  Application->SetMainForm(nullptr);
}

TEST(TerminationSignals, WithoutAMainFormTheLoopEnds) {
  TApplicationHost::CloseOnTerminationSignals();
  Application->SetMainForm(nullptr);
  std::raise(SIGINT);
  EXPECT_TRUE(RunUntil([] { return Application->Terminated(); }));
}
