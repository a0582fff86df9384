/*
 * Drives the global Application object through its command line, title, start-up steps, error
 * reporting, idle handling, forms and hints, mostly with local event loops in place of Run.
 * Messages that would go to the user are collected by a prompt recorder, so error paths can be
 * checked by their text. Application outlives the single test, so handlers, terminate queries and
 * the main form set in one test are taken back before the next relies on them. Idle tests install
 * the hook first, then set OnIdle and let a timed loop run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

#include "platform/gui/Application.h"

namespace {

// Runs the event loop for about `ms` milliseconds (the loop sleeps in between; idle runs there).
void RunLoopFor(int ms) {
  QEventLoop loop;
  // Using the loop as context object ties the timer's callback to its lifetime, so quit cannot
  // reach a destroyed loop.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct TProbeForm;
// Holds the address of the test's own form variable. It must be set before the form is created,
// because OnCreate dereferences it without a null check.
TProbeForm **g_probeRef = nullptr;
struct TProbeForm : TForm {
  bool sawReference = false;
  TProbeForm() {
    OnCreate = [this](TForm *) {
      // Stored before the throw, so the result survives the failing handler.
      sawReference = *g_probeRef == this;
      throw std::runtime_error("Skin broken");
    };
  }
};

// Idle handlers capture test locals by reference. Clearing OnIdle in a destructor also covers the
// early return of a failed ASSERT.
struct IdleReset {
  ~IdleReset() { Application->OnIdle = nullptr; }
};

}  // namespace

TEST(ApplicationParams, ArgumentZeroIsTheRunningProgramFile) {
  Application->SetCommandLine({"relative/name", "/m", "Blue.protractorskin"});
  // Entry 0 is not counted: three entries give 2.
  EXPECT_EQ(Application->ParamCount(), 2);
  const QFileInfo exe(Application->ParamStr(0));
  EXPECT_TRUE(exe.isAbsolute());
  EXPECT_TRUE(exe.isFile());
  EXPECT_EQ(Application->ParamStr(0), Application->ExeName());
  EXPECT_EQ(Application->ParamStr(1), "/m");
  EXPECT_EQ(Application->ParamStr(2), "Blue.protractorskin");
  EXPECT_EQ(Application->ParamStr(3), "");
  EXPECT_EQ(Application->ParamStr(-1), "");
}

// Qt returns the application name as display name while none has been set, so equality of the two
// shows that the title was not passed on to Qt.
TEST(ApplicationTitle, IsTheCaptionOfMessagesButNoPartOfWindowNames) {
  Application->SetTitle("Kelmora");
  EXPECT_EQ(Application->Title(), "Kelmora");
  EXPECT_EQ(MessageCaption(), "Kelmora");
  // A display name of its own would be appended to the name of every window of the program.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST(ApplicationInitialize, RunsRegisteredStepsOnceInOrder) {
  std::vector<int> ran;
  TApplication::AddInitializer([&] { ran.push_back(1); });
  TApplication::AddInitializer([&] { ran.push_back(2); });
  Application->Initialize();
  Application->Initialize();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Application->Initialized());
}

TEST(ApplicationErrors, EscapingErrorsAreShownAndTheProgramGoesOn) {
  TPromptRecorderGuard prompts;
  EXPECT_FALSE(Application->Guard([] { throw std::runtime_error("Disk full"); }));
  // An int carries no message text, so the test below asks only for some non-empty wording.
  EXPECT_FALSE(Application->Guard([] { throw 42; }));  // not an exception class
  EXPECT_TRUE(Application->Guard([] {}));
  ASSERT_EQ(prompts->messages.size(), 2);
  EXPECT_EQ(prompts->messages[0], "Disk full");
  EXPECT_FALSE(prompts->messages[1].isEmpty());
}

TEST(ApplicationErrors, OnExceptionReplacesTheMessageUntilItFails) {
  TPromptRecorderGuard prompts;
  QStringList seen;
  Application->OnException = [&](TApplication *, const QString &m) {
    // Recorded before the throw, so "bad" appears both here and in the message box list, "first"
    // only here.
    seen << m;
    if (m == "bad") throw std::runtime_error("handler broke");
  };
  Application->HandleException(QStringLiteral("first"));
  Application->HandleException(QStringLiteral("bad"));  // falls back to the message box
  Application->OnException = nullptr;
  EXPECT_EQ(seen, QStringList({"first", "bad"}));
  EXPECT_EQ(prompts->messages, QStringList({"bad"}));
}

TEST(ApplicationIdle, RunsOnlyWhenTheQueueHasRunEmpty) {
  IdleReset reset;
  // Needed here because the test runs its own event loop rather than Application->Run, which
  // installs the hook itself.
  Application->InstallIdleHook();
  int handled = 0;
  constexpr int kEvents = 500;
  std::vector<int> handledAtIdle;
  Application->OnIdle = [&](TApplication *, bool &Done) {
    handledAtIdle.push_back(handled);
    EXPECT_TRUE(Done);  // starts true
  };
  // Posting the whole burst from one callback puts all 500 events in the queue before the loop can
  // reach an idle pass.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < kEvents; ++i)
      QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection);
  });
  RunLoopFor(100);
  ASSERT_EQ(handled, kEvents);
  ASSERT_FALSE(handledAtIdle.empty());
  // No idle pass saw part of the burst: each came before it was posted or after all of it.
  for (int h : handledAtIdle) EXPECT_TRUE(h == 0 || h == kEvents) << h;
  EXPECT_EQ(handledAtIdle.back(), kEvents);
  // While nothing happens the loop sleeps: a handful of passes, not thousands.
  EXPECT_LT(handledAtIdle.size(), 50u);
}

TEST(ApplicationIdle, DoneFalseAsksAgainAndProcessMessagesRunsNoIdle) {
  IdleReset reset;
  Application->InstallIdleHook();
  int calls = 0;
  // Done is false for calls 1 to 4 and true on the fifth, which ends the repetition.
  Application->OnIdle = [&](TApplication *, bool &Done) { Done = ++calls >= 5; };
  RunLoopFor(50);
  EXPECT_EQ(calls, 5);  // called again until it was done, then it waited

  calls = 0;
  Application->OnIdle = [&](TApplication *, bool &) { ++calls; };
  QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
  Application->ProcessMessages();
  EXPECT_EQ(calls, 0);
}

TEST(ApplicationIdle, NeverReentersAndAFailingHandlerDoesNotSpin) {
  IdleReset reset;
  TPromptRecorderGuard prompts;
  Application->InstallIdleHook();
  int calls = 0, depth = 0, maxDepth = 0;
  Application->OnIdle = [&](TApplication *, bool &) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    // Only the first call nests a loop. If idle ran inside it, depth would reach 2 and maxDepth
    // would show it.
    if (calls == 1) RunLoopFor(20);  // a nested (modal) loop inside the handler
    --depth;
    // Thrown after the decrement, so depth stays balanced when the handler fails.
    if (calls == 2) throw std::runtime_error("render failed");
  };
  RunLoopFor(100);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(prompts->messages, QStringList({"render failed"}));
  // After the error the loop went back to sleep instead of calling the handler over and over.
  EXPECT_LT(calls, 20);
}

TEST(ApplicationForms, CreateFormSetsTheReferenceFirstAndReportsCreationErrors) {
  TPromptRecorderGuard prompts;
  TProbeForm *form = nullptr;
  g_probeRef = &form;
  // CreateForm makes a form the main form only when there is none yet, so the slot is emptied
  // first.
  Application->SetMainForm(nullptr);
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->sawReference);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(prompts->messages, QStringList({"Skin broken"}));
  TForm *second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), form);  // the first stays the main form
  Application->DestroyForms();
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(ApplicationForms, TerminateQueriesMustAllAgree) {
  int asked = 0;
  const int a = Application->AddTerminateQuery([&] { ++asked; return true; });
  EXPECT_TRUE(Application->QueryTerminate());
  const int b = Application->AddTerminateQuery([&] { ++asked; return false; });
  EXPECT_FALSE(Application->QueryTerminate());
  Application->RemoveTerminateQuery(b);
  EXPECT_TRUE(Application->QueryTerminate());
  Application->RemoveTerminateQuery(a);
  // One question in the first round, two in the second, one after b is removed: 1 + 2 + 1 = 4.
  EXPECT_EQ(asked, 4);
}

TEST(ApplicationHint, EachLineBreakOfAHintIsShownAsOneBreak) {
  struct Row {
    const char *name;
    QString text, shown;
  };
  // Breaks are paired from left to right: "\n\r\n\r" is two LF CR pairs and gives two breaks,
  // whereas taking the CR LF in the middle first would give three.
  const Row rows[] = {
      {"LF CR, as the readout's second line", "1.25\n\rType + and a number", "1.25\nType + and a number"},
      {"CR LF", "a\r\nb", "a\nb"},
      {"lone CR", "a\rb", "a\nb"},
      {"lone LF", "a\nb", "a\nb"},
      {"two breaks stay two", "a\n\r\n\rb", "a\n\nb"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    Application->ActivateHint(QPoint(10, 10), row.text);
    EXPECT_EQ(Application->ShownHint(), row.text);  // the hint itself keeps its exact text
    EXPECT_EQ(QToolTip::text(), row.shown);
  }
  Application->CancelHint();
  EXPECT_TRUE(Application->ShownHint().isEmpty());
}
