// The protractor's mouse handling: presses on controls, drags of the parts, hovering, releases,
// double clicks and the pointer shapes.
#include "framework/model/CaliperSkin.h"
#include "framework/model/SkinList.h"
#include "framework/mainwindow/ToolSteps.h"
#include "platform/gui/Cursors.h"
#include "protractor/interaction_fixture.h"

namespace {

using Interaction::Window;
using Mouse = Window;

TEST_F(Mouse, PressOnAStepControlStepsAtOnceWithTheModifierAndRepeats) {
  Start();
  const QPoint c = ControlAt(pcAngleA);
  Press(c, ssCtrl);
  EXPECT_EQ(form->AngleA, 10);  // a modifier makes the step 10
  EXPECT_EQ(form->DragPart, 5);
  EXPECT_FALSE(form->Dragging);
  EXPECT_EQ(form->SrcCursor, 14);
  EXPECT_EQ(Screen().Cursor(), 14);
  EXPECT_TRUE(form->ButtonLayers[pcAngleA].Down->Visible());
  EXPECT_FALSE(form->ButtonLayers[pcAngleA].Over->Visible());
  EXPECT_TRUE(form->ButtonVisualsChanged);
  EXPECT_TRUE(form->timMover.Enabled());
  EXPECT_EQ(form->timMover.Interval(), 400u);
  EXPECT_EQ(form->timMover.Tag, 16);
  Release(c);
  EXPECT_FALSE(form->timMover.Enabled());
  EXPECT_EQ(form->SrcCursor, 13);
  EXPECT_TRUE(form->SuppressHoverReset);
  EXPECT_FALSE(form->MouseIsDown);

  // A flip control ignores the modifier.
  Draw();
  const float b = form->AngleB;
  const QPoint flip = ControlAt(pcFlipB);
  Press(flip, ssShift);
  EXPECT_EQ(form->AngleB, 135);
  EXPECT_NE(b, form->AngleB);
  EXPECT_EQ(form->SrcCursor, 4);
  EXPECT_EQ(form->timMover.Tag, 300);
  Release(flip);
}

TEST_F(Mouse, AnArmLyingOverAControlTakesThePress) {
  // Arm B lies over arm A and its AngleA control; arm B's own controls lie 10 px further out.
  Start("AngleB=0\nMeasurementB=210\n");
  const QPoint c = ControlAt(pcAngleA);
  Press(c);
  EXPECT_EQ(form->AngleA, 0);
  EXPECT_TRUE(form->Dragging);
  EXPECT_EQ(form->DragPart, 2);
  EXPECT_EQ(form->SrcCursor, 2);
  EXPECT_FALSE(form->ButtonLayers[pcAngleA].Down->Visible());
  // Controls riding on arm B are never excluded.
  Release(c);
  Draw();
  Press(ControlAt(pcFlipB));
  EXPECT_EQ(form->DragPart, 5);
  EXPECT_EQ(form->AngleB, 45);
}

TEST_F(Mouse, NoDragWhileAControlLookWaitsForTheRedraw) {
  Start();
  form->ButtonVisualsChanged = true;
  Press(Along(0, 215));
  EXPECT_FALSE(form->Dragging);
  EXPECT_EQ(form->DragPart, -1);
  EXPECT_TRUE(form->MouseIsDown);
}

TEST_F(Mouse, DragPartOrderAndTheDragOfNothing) {
  Start();
  struct Case {
    QPoint at;
    int part;
  } cases[] = {
      {Along(90, 215), 2},    // arm B
      {Along(0, 215), 1},     // arm A
      {Along(0, 100), 3},     // colour bar A (between the vertex and the arm's image)
      {Along(90, 100), 4},    // colour bar B
      {QPoint(455, 305), 0},  // the base
      {QPoint(1500, 900), -1},
  };
  for (const Case &c : cases) {
    Press(c.at);
    EXPECT_TRUE(form->Dragging);
    EXPECT_EQ(form->DragPart, c.part) << c.at.x() << "," << c.at.y();
    Release(c.at);
  }
}

TEST_F(Mouse, DraggingAnArmCommitsTheSnappedAngleOnRelease) {
  Start();
  const QPoint grab = Along(90, 215);
  Press(grab);
  const QPoint to = Along(43.5, 215);
  MoveTo(to);
  EXPECT_NEAR(form->AngleB, 43.5, 0.3);
  Draw();  // the redraw snaps while dragging
  form->Typing = true;
  MoveTo(to + QPoint(0, 1));
  EXPECT_FALSE(form->Typing);
  Draw();
  Release(to);
  EXPECT_EQ(form->AngleB, 45);
  EXPECT_EQ(form->AngleA, 0);
  EXPECT_FALSE(form->Dragging);
  EXPECT_EQ(form->SrcCursor, 1);  // grab becomes hand

  // Alt keeps the length, Shift keeps the angle.
  Draw();
  const float length = form->MeasurementB;
  Press(Along(45, 215));
  MoveTo(Along(80, 300), ssAlt);
  EXPECT_EQ(form->MeasurementB, length);
  EXPECT_NEAR(form->AngleB, 80, 0.5);
  const float angle = form->AngleB;
  MoveTo(Along(80, 350), ssShift);
  EXPECT_EQ(form->AngleB, angle);
  EXPECT_NEAR(form->MeasurementB, length + 50, 1);
  Release(Along(80, 350));
}

TEST_F(Mouse, AReleaseBeforeTheRedrawKeepsTheLastMove) {
  // xdotool and fast drags deliver the last move and the release in one batch: the release comes
  // before any idle redraw.
  Start();
  const QPoint grab = Along(90, 215);
  Press(grab);
  MoveTo(Along(70, 215));
  Draw();
  MoveTo(Along(58.5, 215));
  Release(Along(58.5, 215));
  EXPECT_EQ(form->AngleB, 60);  // the last move's angle, snapped as the redraw would show it
  Draw();
  EXPECT_EQ(form->ShownText, "60");
}

TEST_F(Mouse, ColourBarsOnlyTurn) {
  Start();
  Press(Along(0, 100));
  ASSERT_EQ(form->DragPart, 3);
  MoveTo(Along(30, 160));
  EXPECT_NEAR(form->AngleA, 30, 0.5);
  EXPECT_EQ(form->MeasurementA, 200);
  Release(Along(30, 160));
}

TEST_F(Mouse, BaseDragsFreelyOrAlong45DegreeDirections) {
  Start("AngleA=30\nAngleB=100\n");
  const QPoint base(455, 305);
  Press(base);
  MoveTo(base + QPoint(7, 3));
  EXPECT_EQ(form->OriginX, 407);
  EXPECT_EQ(form->OriginY, 303);
  Release(base);

  // Constrained: the pointer's direction from the press snaps to 45 i + o.
  struct Case {
    TShiftState shift;
    QPoint delta;
    QPoint expected;  // the origin's move
  } cases[] = {
      {ssShift, {100, 10}, {100, 0}},            // 5.7 degrees snaps to 0
      {ssShift, {70, 80}, {75, 75}},             // 48.8 snaps to 45: length kept (106.3)
      {ssAlt, {100, 0}, {97, -26}},              // offset 30 + 360 - 405 = -15
      {ssCtrl | ssAlt, {0, 100}, {-17, 98}},     // Ctrl wins: offset 100 + 360 - 495 = -35
  };
  for (const Case &c : cases) {
    form->OriginX = 400;
    form->OriginY = 300;
    Draw();
    Press(base);
    MoveTo(base + c.delta, c.shift);
    EXPECT_EQ(QPoint(form->OriginX - 400, form->OriginY - 300), c.expected)
        << c.shift.ToString().toStdString();
    EXPECT_EQ(form->SrcCursor, 12 - (c.shift == TShiftState(ssShift) ? 2 : 0));
    Release(base);
  }
}

TEST_F(Mouse, HoverLightsTheControlAndShowsItsTipOnce) {
  Start();
  const QPoint c = ControlAt(pcMoveRight);
  MoveTo(c);
  EXPECT_TRUE(form->ButtonLayers[pcMoveRight].Over->Visible());
  EXPECT_EQ(form->SrcCursor, 3);
  EXPECT_EQ(form->DragPart, 5);
  EXPECT_EQ(form->LastHint, "Move Right (right arrow)");
  EXPECT_EQ(Application->ShownHint(), "Move Right (right arrow)");
  EXPECT_TRUE(form->ButtonVisualsChanged);
  Application->CancelHint();
  MoveTo(c + QPoint(1, 0));
  EXPECT_EQ(Application->ShownHint(), "");  // same text: not activated again
  MoveTo(c, ssShift);
  EXPECT_EQ(form->SrcCursor, 13);

  // Leaving it: the look goes, the part under the pointer chooses the cursor.
  MoveTo(QPoint(455, 305));
  EXPECT_FALSE(form->ButtonLayers[pcMoveRight].Over->Visible());
  EXPECT_EQ(form->DragPart, -1);
  EXPECT_EQ(form->SrcCursor, 1);

  // The Close tip follows the options at the moment of the move.
  MoveTo(ControlAt(pcClose));
  EXPECT_EQ(form->LastHint, "Hide Protractor in System Tray (H)");
  MoveTo(QPoint(455, 305));
  form->Options->RightClickMenu = false;
  MoveTo(ControlAt(pcClose));
  EXPECT_EQ(form->LastHint, "Exit Protractor (Q)");

  // Over the readout: its two-line tip.
  MoveTo(QPoint(420, 308));
  EXPECT_EQ(form->LastHint,
            "Type a number and press Enter to jump to new angle\n\rType +, -, *, or / and a "
            "number for calculations");
  // Without tooltips nothing new is shown.
  form->Options->Tooltips = false;
  MoveTo(ControlAt(pcMoveRight));
  EXPECT_NE(form->LastHint, "Move Right (right arrow)");
}

TEST_F(Mouse, PointerShapes) {
  Start();
  Draw();
  struct Case {
    QPoint at;
    TShiftState shift;
    bool pressed;
    bool link;
    int cursor;
  } cases[] = {
      {Along(0, 215), {}, false, false, 1},        {Along(0, 215), ssShift, false, false, 5},
      {Along(0, 215), ssAlt, false, false, 7},     {Along(0, 215), {}, false, true, 15},
      {Along(0, 100), {}, false, false, 7},        // colour bar A only turns
      {QPoint(455, 305), {}, false, false, 1},     {QPoint(455, 305), ssShift, false, false, 9},
      {QPoint(455, 305), ssCtrl, false, false, 11}, {Along(0, 215), {}, true, false, 2},
      {Along(0, 215), ssShift, true, false, 6},    {Along(0, 215), ssAlt, true, false, 8},
      {Along(0, 215), {}, true, true, 16},         {QPoint(455, 305), ssShift, true, false, 10},
      {QPoint(455, 305), ssAlt, true, false, 12},
  };
  for (const Case &c : cases) {
    form->DragPart = -1;
    form->Dragging = false;
    form->SetSrcCursor(99);
    form->Options->LinkAngles = c.link;
    form->UpdateCursor(c.shift, c.at.x(), c.at.y(), c.pressed);
    EXPECT_EQ(form->SrcCursor, c.cursor) << c.at.x() << "," << c.at.y() << " "
                                         << c.shift.ToString().toStdString();
    EXPECT_EQ(Screen().Cursor(), c.cursor);
  }
  // Nothing under the pointer: the shape stays.
  form->SetSrcCursor(3);
  form->UpdateCursor({}, 1500, 900, false);
  EXPECT_EQ(form->SrcCursor, 3);
}

TEST_F(Mouse, ReleaseActionsOfCloseColourAndMenu) {
  Start();
  // Close with both tray options on hides the tool.
  Press(ControlAt(pcClose));
  Release(ControlAt(pcClose));
  EXPECT_EQ(closes, QStringList{"hide"});
  EXPECT_TRUE(form->CloseExits);
  // With a tray option off it exits.
  form->Options->SystemTrayIcon = false;
  MoveTo(ControlAt(pcClose));  // the next move hides the pressed look
  Press(ControlAt(pcClose));
  Release(ControlAt(pcClose));
  EXPECT_EQ(closes, (QStringList{"hide", "exit"}));

  // The colour control gives bar A the skin's next colour; the options keep the index unsaved.
  const int before = form->Skins->Current->SlideAColorIndex;
  MoveTo(ControlAt(pcColorSlideA));
  Press(ControlAt(pcColorSlideA));
  Release(ControlAt(pcColorSlideA));
  EXPECT_NE(form->Skins->Current->SlideAColorIndex, before);
  EXPECT_EQ(form->Options->SelectedSlideAColor, form->Skins->Current->SlideAColorIndex);
  EXPECT_NE(Ini("SelectedSlideAColor"), QString::number(form->Options->SelectedSlideAColor));
  Draw();

  // Menu opens the popup at the point of release.
  MoveTo(ControlAt(pcMenu));
  Press(ControlAt(pcMenu));
  EXPECT_TRUE(menus->shown.empty());
  Release(ControlAt(pcMenu));
  ASSERT_EQ(menus->shown.size(), 1u);
  EXPECT_EQ(menus->shown[0].at, ControlAt(pcMenu));
  EXPECT_TRUE(form->NeedsRender);

  // A release elsewhere does nothing of that.
  Draw();
  Press(QPoint(455, 305));
  Release(QPoint(455, 305));
  EXPECT_EQ(menus->shown.size(), 1u);
}

TEST_F(Mouse, RightClickOpensTheMenuOnlyWithTheOption) {
  Start();
  form->DispatchMouseDown(mbRight, ssRight, 455, 305);
  form->DispatchMouseUp(mbRight, {}, 455, 305);
  EXPECT_EQ(menus->shown.size(), 1u);
  EXPECT_FALSE(form->Dragging);  // the right button starts nothing
  form.reset();
  Start("RightClickMenu=0\n");
  form->DispatchMouseDown(mbRight, ssRight, 455, 305);
  form->DispatchMouseUp(mbRight, {}, 455, 305);
  EXPECT_EQ(menus->shown.size(), 1u);
}

TEST_F(Mouse, DoubleClickTogglesTheArms) {
  Start("AngleA=30\n");
  form->LastMouseX = Along(30, 215).x();
  form->LastMouseY = Along(30, 215).y();
  form->SrcDblClick();
  EXPECT_EQ(form->AngleA, 270);
  Draw();
  const QPoint a = Along(270, 215);
  form->LastMouseX = a.x();
  form->LastMouseY = a.y();
  form->SrcDblClick();
  EXPECT_EQ(form->AngleA, 0);
  Draw();
  const QPoint b = Along(90, 215);
  form->LastMouseX = b.x();
  form->LastMouseY = b.y();
  form->SrcDblClick();
  EXPECT_EQ(form->AngleB, 0);
  Draw();
  form->SrcDblClick();  // the same point is empty now: the last part stays chosen
  EXPECT_EQ(form->AngleB, 270);
  // Through the window: the double click arrives as down, up, double click, down, up.
  Draw();
  const QPoint tip = Along(270, 215);
  form->DispatchMouseDown(mbLeft, ssLeft, tip.x(), tip.y());
  form->DispatchMouseUp(mbLeft, {}, tip.x(), tip.y());
  form->DispatchDoubleClick(mbLeft, ssLeft, tip.x(), tip.y());
  Draw();  // the idle redraw before the button comes up again
  form->DispatchMouseUp(mbLeft, {}, tip.x(), tip.y());
  EXPECT_EQ(form->AngleB, 0);
}

}  // namespace
