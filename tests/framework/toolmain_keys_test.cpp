// The shared main-window base's step engine and keyboard skeleton against a minimal fake tool:
// each step over the tool's axis and its auto-repeat with the tool's codes, the carried pointer,
// the common keys and the tool's letters, typing with Enter and paste handed to the tool.
#include "framework/faketool_fixture.h"

namespace {

TEST_F(FakeTool, EachStepActsOnTheAxisAndRepeatsAsTheToolCodesIt) {
  struct Case {
    const char *name;
    std::function<void(TFakeTool &)> step;
    int32_t code;
    uint32_t gap;  // the repeat's minimum gap
    float angle1, angle2, length1, length2;
    int x1, x2;
  } cases[] = {
      {"flip", [](TFakeTool &f) { f.FlipAxis(0, true, true, false); }, 13, 300, 45, 90, 100, 100,
       400, 400},
      {"rotate", [](TFakeTool &f) { f.RotateAxis(0, -5, true, false); }, 13, 16, 5, 0, 100, 100,
       400, 400},
      {"slide", [](TFakeTool &f) { f.SlideAlongAxis(0, 3, true, false); }, 11, 16, 10, 10, 100,
       100, 403, 406},
      {"extend", [](TFakeTool &f) { f.ExtendAxis(0, 4, true, false); }, 12, 16, 10, 10, 104, 108,
       400, 400},
      {"move", [](TFakeTool &f) { f.MoveBy(2, true, true, false); }, 10, 16, 10, 10, 100, 100, 402,
       404},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Start("AngleA=10\nMeasurementA=100\n");
    input->buttons = ssLeft;
    c.step(*form);
    EXPECT_EQ(form->Angle, c.angle1);
    EXPECT_EQ(form->Length, c.length1);
    EXPECT_EQ(form->OriginX, c.x1);
    EXPECT_EQ(form->RepeatKind, c.code);
    EXPECT_EQ(form->timMover.Tag, int(c.gap));
    EXPECT_TRUE(form->NeedsRender);
    timers->Advance(400);
    EXPECT_EQ(form->Angle, c.angle2);
    EXPECT_EQ(form->Length, c.length2);
    EXPECT_EQ(form->OriginX, c.x2);
    // The button went up where the tool did not see it: the next tick ends the repetition.
    input->buttons = {};
    timers->Advance(c.gap + 1);
    EXPECT_FALSE(form->timMover.Enabled());
    EXPECT_EQ(form->Angle, c.angle2);
    EXPECT_EQ(form->OriginX, c.x2);
  }
}

TEST_F(FakeTool, TheCarriedPointerFollowsThePartAndAnExtensionOnlyWhereItsControlRides) {
  Start("AngleA=0\nMeasurementA=100\n");
  const QPoint v = form->WindowToScreen(Vertex().x(), Vertex().y());
  // Rotating carries the pointer about the vertex, at its distance.
  input->pos = v + QPoint(50, 0);
  form->RotateAxis(0, 90, false, true);
  ASSERT_FALSE(input->moves.empty());
  EXPECT_EQ(input->moves.back(), v + QPoint(0, 50));
  // Extending carries it along the axis, unless the extending control stays behind on the base,
  // or the part cannot shrink any further.
  form->Angle = 0;
  input->pos = QPoint(10, 10);
  input->moves.clear();
  form->ExtendAxis(0, 5, false, true);
  ASSERT_EQ(input->moves.size(), 1u);
  EXPECT_EQ(input->moves.back(), QPoint(15, 10));
  form->extendRides = false;
  form->ExtendAxis(0, 5, false, true);
  EXPECT_EQ(input->moves.size(), 1u);
  form->extendRides = true;
  form->Length = 0;
  form->ExtendAxis(0, -5, false, true);
  EXPECT_EQ(input->moves.size(), 1u);
}

TEST_F(FakeTool, CommonKeysAndTheToolsLetters) {
  struct Case {
    const char *name;
    uint16_t key;
    TShiftState shift;
    float angle;
    float length;
    int x;
  } cases[] = {
      {"Right", VK_RIGHT, {}, 30, 100, 401},
      {"Ctrl+Right", VK_RIGHT, ssCtrl, 30, 100, 410},
      {"Shift+Right extends along the axis", VK_RIGHT, ssShift, 30, 101, 400},
      {"Shift+Up shortens it", VK_UP, ssShift, 30, 99, 400},
      {"Shift+.", VK_OEM_PERIOD, ssShift, 31, 100, 400},
      {"Ctrl+Shift+,", VK_OEM_COMMA, ssShift | ssCtrl, 20, 100, 400},
      {"F", 'F', {}, 45, 100, 400},
      {"L", 'L', {}, 0, 100, 400},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Start("AngleA=30\nMeasurementA=100\n");
    form->NeedsRender = false;
    Key(c.key, c.shift);
    EXPECT_EQ(form->Angle, c.angle);
    EXPECT_EQ(form->Length, c.length);
    EXPECT_EQ(form->OriginX, c.x);
    EXPECT_TRUE(form->NeedsRender);
    EXPECT_FALSE(form->timMover.Enabled());
  }

  Start();
  QStringList dialogs;
  form->OpenHelpWindow = [&] { dialogs << "help"; };
  Key('S');
  EXPECT_FALSE(form->Options->StickyAngle);
  EXPECT_EQ(Ini("StickyAngle"), "0");
  form->calls.clear();
  Key('R');
  EXPECT_EQ(form->calls, (QStringList{"ForgetToolLayers", "BuildToolLayers"}));
  Key(VK_F1);
  EXPECT_EQ(dialogs, QStringList{"help"});
  Key('N');
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_EQ(shell->calls[0].target, Application->ExeName());
  Key('H');
  Key('Q');
  EXPECT_EQ(closes, (QStringList{"hide", "exit"}));
  tray->available = false;
  Key('H');  // nothing could bring the tool back: H does nothing
  EXPECT_EQ(closes.size(), 2);
  Key('X', ssAlt);
  Key('C');
  EXPECT_EQ(form->letters, (std::vector<uint16_t>{'X', 'C'}));
}

TEST_F(FakeTool, TypingEnterAndPasteGoToTheTool) {
  Start("AngleA=30\n");
  Type("12");
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->ShownText, "12");
  Enter();
  EXPECT_FALSE(form->Typing);
  EXPECT_EQ(form->Angle, 12);
  EXPECT_EQ(form->calls.back(), "ApplyEnter 12");
  Type("+");
  Enter();  // an operator alone: typing goes on, nothing applied
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->calls.back(), "ApplyEnter 12");
  Type("3");
  Enter();
  EXPECT_EQ(form->Angle, 15);
  // A form that does not convert raises (the application reports it) and leaves everything as it
  // was.
  CatchErrors();
  Type("*");
  form->ShownText = "*1e99";
  Enter();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->ShownText, "*1e99");
  EXPECT_EQ(form->Angle, 15);

  // Ctrl+C puts the reading on the clipboard; Ctrl+V hands the clipboard's text to the tool, and
  // ignores a text that is not a number.
  form->Typing = false;
  Draw();
  Key('C', ssCtrl);
  EXPECT_EQ(clipboard->text, "15");
  EXPECT_TRUE(form->letters.back() == 'C');  // C with Ctrl is still the tool's letter to judge
  clipboard->text = "abc";
  Key('V', ssCtrl);
  EXPECT_EQ(form->Angle, 15);
  clipboard->text = "77";
  Key('V', ssCtrl);
  EXPECT_EQ(form->Angle, 77);

  // A key going up turns the control pointer into the modifier pointer while a modifier is held.
  form->SetSrcCursor(3);
  uint16_t k = VK_SHIFT;
  form->FormKeyUp(k, ssShift);
  EXPECT_EQ(form->SrcCursor, 13);
}

}  // namespace
