// The protractor's step actions and the auto-repeat of held controls, with the carried pointer;
// time moves only by hand (fake timers and clock).
#include <cmath>

#include "framework/mainwindow/ToolSteps.h"
#include "protractor/interaction_fixture.h"

namespace {

using Interaction::Window;
using Steps = Window;

TEST_F(Steps, HeldControlStepsAtOnceThenRepeatsFrom400ms) {
  Start();
  const QPoint c = ControlAt(pcAngleA);
  input->pos = c;
  Press(c);
  EXPECT_EQ(form->AngleA, 1);
  timers->Advance(399);
  EXPECT_EQ(form->AngleA, 1);
  timers->Advance(1);  // the first repetition, 400 ms after the press
  EXPECT_EQ(form->AngleA, 2);
  // Then a step as soon as more than 16 ms passed since the previous one.
  timers->Advance(16);
  EXPECT_EQ(form->AngleA, 2);
  timers->Advance(1);
  EXPECT_EQ(form->AngleA, 3);
  timers->Advance(170);
  EXPECT_EQ(form->AngleA, 13);
  // The pointer turned with the arm about the vertex, at its distance.
  const QPointF v = Vertex();
  const double r0 = std::hypot(c.x() - v.x(), c.y() - v.y());
  const double r1 = std::hypot(input->pos.x() - v.x(), input->pos.y() - v.y());
  EXPECT_NEAR(r1, r0, 1.0);
  const double a0 = std::atan2(c.y() - v.y(), c.x() - v.x()) * 180 / M_PI;
  const double a1 = std::atan2(input->pos.y() - v.y(), input->pos.x() - v.x()) * 180 / M_PI;
  EXPECT_NEAR(a1 - a0, 13, 0.5);  // one degree per step, as the arm
  Release(input->pos);
  timers->Advance(1000);
  EXPECT_EQ(form->AngleA, 13);
  EXPECT_FALSE(form->timMover.Enabled());
}

TEST_F(Steps, AHeldFlipTurns45DegreesEvery300ms) {
  Start("AngleB=100\n");
  input->pos = ControlAt(pcFlipB);
  Press(input->pos);
  EXPECT_EQ(form->AngleB, 135);
  EXPECT_EQ(form->RepeatStep, 45);  // the carried pointer turned by 35 first
  timers->Advance(400);
  EXPECT_EQ(form->AngleB, 180);
  timers->Advance(300);
  EXPECT_EQ(form->AngleB, 180);
  timers->Advance(1);
  EXPECT_EQ(form->AngleB, 225);
  Release(input->pos);
}

TEST_F(Steps, ALostReleaseStopsTheRepetition) {
  Start();
  input->pos = ControlAt(pcAngleA);
  Press(input->pos);
  input->buttons = {};  // the button came up elsewhere (a menu or dialog took the pointer)
  timers->Advance(2000);
  EXPECT_EQ(form->AngleA, 1);
  EXPECT_FALSE(form->timMover.Enabled());
}

TEST_F(Steps, CarriedPointerOfFlipMoveSlideAndExtend) {
  Start("AngleA=100\n");
  // Flip up from 100: the pointer turns by the 35 degrees the arm turned.
  input->pos = Along(100, 150);
  form->FlipArm(true, false, true, true);
  EXPECT_EQ(form->AngleA, 135);
  EXPECT_EQ(form->RepeatStep, 35);
  EXPECT_EQ(input->pos, Along(135, 150));
  EXPECT_FALSE(form->timMover.Enabled());

  // A repeated move of 10 moves the tool and the pointer by 10 per repetition.
  input->buttons = ssLeft;
  input->pos = QPoint(500, 500);
  form->MoveBy(10, true, true, true);
  EXPECT_EQ(form->OriginX, 410);
  EXPECT_EQ(input->pos, QPoint(510, 500));
  timers->Advance(400);
  EXPECT_EQ(form->OriginX, 420);
  EXPECT_EQ(input->pos, QPoint(520, 500));
  form->timMover.SetEnabled(false);

  // A slide along arm A at 90 degrees: down; the repetition places the pointer relative to
  // where it was at the press.
  form->AngleA = 90;
  input->pos = QPoint(600, 600);
  form->SlideAlongArm(-1, true, true, true);
  EXPECT_EQ(QPoint(form->OriginX, form->OriginY), QPoint(420, 299));
  EXPECT_EQ(input->pos, QPoint(600, 599));
  timers->Advance(400);
  timers->Advance(17);
  EXPECT_EQ(form->SlideDistance, -3);
  EXPECT_EQ(QPoint(form->OriginX, form->OriginY), QPoint(420, 297));
  EXPECT_EQ(input->pos, QPoint(600, 597));
  form->timMover.SetEnabled(false);

  // Extending an arm of length 0 inwards does not move the pointer; the length goes below 0
  // and the redraw shows 0.
  form->MeasurementA = 0;
  input->moves.clear();
  form->ExtendArm(-1, false, true, true);
  EXPECT_TRUE(input->moves.empty());
  EXPECT_EQ(form->MeasurementA, -1);
  Draw();
  EXPECT_EQ(form->MeasurementA, 0);
  // Outwards the pointer follows the tip (OutA rides on arm A)...
  form->ExtendArm(5, false, true, true);
  ASSERT_EQ(input->moves.size(), 1u);
  // ...but not inwards, where the control (InA) stays on the base.
  form->ExtendArm(-2, false, true, true);
  EXPECT_EQ(input->moves.size(), 1u);
  EXPECT_EQ(form->MeasurementA, 3);
}

TEST_F(Steps, RotateFoldsAndTheRepeatKinds) {
  Start("AngleB=268\n");
  form->RotateArm(5, false, false, false);
  EXPECT_EQ(form->AngleB, -87);
  form->AngleB = -88;
  form->RotateArm(-5, false, false, false);
  EXPECT_EQ(form->AngleB, 267);
  EXPECT_FALSE(form->timMover.Enabled());  // keys never start the repetition
  struct Case {
    std::function<void()> act;
    int kind;
  } cases[] = {
      {[&] { form->MoveBy(1, false, true, false); }, 0},
      {[&] { form->SlideAlongArm(1, true, false, true); }, 1},
      {[&] { form->ExtendArm(1, true, false, true); }, 2},
      {[&] { form->RotateArm(1, true, false, true); }, 3},
      {[&] { form->SlideAlongArm(1, true, false, false); }, 4},
      {[&] { form->ExtendArm(1, true, false, false); }, 5},
      {[&] { form->FlipArm(false, true, false, false); }, 6},
  };
  for (const Case &c : cases) {
    c.act();
    EXPECT_EQ(form->RepeatKind, c.kind);
    EXPECT_TRUE(form->timMover.Enabled());
    EXPECT_EQ(form->timMover.Interval(), 400u);
  }
}

TEST_F(Steps, TheRepeatGapSurvivesTheClockWrapping) {
  Start();
  timers.Clock().Now = 0xFFFFFFF0u;
  form->LastRepeatTick = 0xFFFFFFF0u;
  input->buttons = ssLeft;
  form->RotateArm(1, true, false, true);
  EXPECT_EQ(form->AngleA, 1);
  timers->Advance(400);  // the counter wrapped on the way
  EXPECT_EQ(form->AngleA, 2);
}

}  // namespace
