// The message loop and the main form's close: kept in their own process, since Terminate ends the
// application object's loop for good.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/gui/Application.h"

TEST(ApplicationLoop, ClosingTheMainFormEndsRunOnlyWhenEveryQueryAgrees) {
  TForm *main = nullptr;
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  int closes = 0, questions = 0;
  main->OnClose = [&](TForm *, TCloseAction &action) {
    ++closes;
    action = caFree;
  };
  // The close handler runs before the question; "No" keeps the program running.
  const int q = Application->AddTerminateQuery([&] {
    ++questions;
    EXPECT_EQ(closes, questions);
    return questions >= 2;
  });
  int idle = 0;
  Application->OnIdle = [&](TApplication *, bool &) { ++idle; };
  QTimer::singleShot(10, [&] {
    main->Close();  // first answer: no
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(main->Visible());
    QTimer::singleShot(10, [&] { main->Close(); });  // second answer: yes
  });
  Application->Run();  // shows the main form and returns once terminated
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(questions, 2);
  EXPECT_GT(idle, 0);  // Run hooked the idle handler into its loop
  Application->RemoveTerminateQuery(q);
  Application->OnIdle = nullptr;

  // Once terminated, Run returns at once.
  bool ranLoop = false;
  QTimer::singleShot(0, [&] { ranLoop = true; });
  Application->Run();
  EXPECT_FALSE(ranLoop);
  Application->DestroyForms();
}
