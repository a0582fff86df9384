// The shared main-window base's mouse passes against a minimal fake tool: the press pass and the
// step it starts, the hover pass with its tooltips, the tool's hooks in both (a part above a
// control, controls left out), the start of a drag, the common end of a release and the commit of
// the dragged angle.
#include "framework/faketool_fixture.h"
#include "platform/gui/Cursors.h"

namespace {

TEST_F(FakeTool, PressOnAStepControlStepsAtOnceRepeatsWhileHeldAndStopsAtTheRelease) {
  Start("AngleA=5\n");
  const int step = form->StepControl;
  const QPoint c = ControlAt(step);
  Press(c, ssShift);
  EXPECT_EQ(form->Angle, 15);  // the control's step, 10 with a modifier
  EXPECT_FALSE(form->Dragging);
  EXPECT_EQ(form->DragPart, 5);
  EXPECT_EQ(form->SrcCursor, 14);
  EXPECT_EQ(Screen().Cursor(), 14);
  EXPECT_TRUE(form->ButtonLayers[size_t(step)].Down->Visible());
  EXPECT_TRUE(form->ButtonVisualsChanged);
  EXPECT_EQ(form->RepeatKind, 13);  // the tool's code for a rotation of its axis
  timers->Advance(399);
  EXPECT_EQ(form->Angle, 15);
  timers->Advance(1);
  EXPECT_EQ(form->Angle, 25);
  timers->Advance(17);  // each tick after more than 16 ms
  EXPECT_EQ(form->Angle, 35);
  Release(c);
  EXPECT_FALSE(form->timMover.Enabled());
  EXPECT_EQ(form->SrcCursor, 13);
  EXPECT_TRUE(form->SuppressHoverReset);
  timers->Advance(100);
  EXPECT_EQ(form->Angle, 35);
}

TEST_F(FakeTool, AControlsDragPartIsTheProgramsCode) {
  struct Case {
    TProgramKind kind;
    int code;
  } cases[] = {{TProgramKind::Protractor, 5}, {TProgramKind::Compass, 2}, {TProgramKind::Calipers, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(ProgramIdentity(c.kind).Caption.toStdString());
    StartAs(c.kind);
    const QPoint close = ControlAt(0);
    MoveTo(close);
    EXPECT_EQ(form->DragPart, c.code);
    EXPECT_EQ(form->SrcCursor, 3);
    Draw();
    Press(close);
    EXPECT_EQ(form->DragPart, c.code);
    Release(close);
  }
}

TEST_F(FakeTool, ACoveredOrLeftOutControlTakesNeitherPressNorHover) {
  // Close lies on the base's image.
  Start();
  const QPoint c = ControlAt(0);
  for (int which : {0, 1}) {
    SCOPED_TRACE(which ? "left out" : "covered");
    form->covered = which == 0;
    form->notOffered = which == 1 ? 0 : -1;
    MoveTo(c);
    EXPECT_FALSE(form->ButtonLayers[0].Over->Visible());
    EXPECT_EQ(form->DragPart, -1);
    Draw();
    Press(c);
    // The press goes to the part under the control: a drag of the base.
    EXPECT_FALSE(form->ButtonLayers[0].Down->Visible());
    EXPECT_TRUE(form->Dragging);
    EXPECT_EQ(form->DragPart, TFakeTool::kBase);
    Release(c);
    EXPECT_TRUE(closes.isEmpty());
    Draw();
  }
}

TEST_F(FakeTool, HoverLightsAControlWithItsTipAndTheCloseTipFollowsTheTrayOptions) {
  struct Case {
    TProgramKind kind;
    const char *ini;
    bool trayHost;
    const char *tip;
  } cases[] = {
      {TProgramKind::Protractor, "", true, "Hide Protractor in System Tray (H)"},
      {TProgramKind::Protractor, "RightClickMenu=0\n", true, "Exit Protractor (Q)"},
      {TProgramKind::Compass, "", true, "Hide Compass in System Tray (H)"},
      {TProgramKind::Calipers, "SystemTrayIcon=0\n", true, "Exit Calipers (Q)"},
      // No notification area: the click exits, and the tip says so.
      {TProgramKind::Compass, "", false, "Exit Compass (Q)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tip);
    tray->available = c.trayHost;
    StartAs(c.kind, c.ini);
    MoveTo(ControlAt(0));
    EXPECT_TRUE(form->ButtonLayers[0].Over->Visible());
    EXPECT_TRUE(form->ButtonVisualsChanged);
    EXPECT_EQ(form->LastHint, c.tip);
    EXPECT_EQ(Application->ShownHint(), c.tip);
  }
  // Over the step control its own tip; over the readout the readout's; off both the look goes.
  tray->available = true;
  Start();
  MoveTo(ControlAt(form->StepControl));
  EXPECT_EQ(form->LastHint, "Rotate (test)");
  const TRect r = form->TextLayer->GetTransformedBounds();
  MoveTo(QPoint(r.Left + 2, r.Top + 2));
  EXPECT_FALSE(form->ButtonLayers[size_t(form->StepControl)].Over->Visible());
  EXPECT_EQ(form->LastHint, form->ReadoutTip());
  EXPECT_EQ(form->SrcCursor, 1);  // the tool's pointer for its base
  // Without tooltips a control lights up but shows no tip.
  form->Options->Tooltips = false;
  MoveTo(ControlAt(0));
  EXPECT_TRUE(form->ButtonLayers[0].Over->Visible());
  EXPECT_NE(form->LastHint, "Hide Protractor in System Tray (H)");
}

TEST_F(FakeTool, ReleaseRunsCloseMenuAndTheToolsOwnReleaseControls) {
  Start();
  const int step = form->StepControl;
  const QPoint close = ControlAt(0), c = ControlAt(step);
  Press(close);
  Release(close);
  EXPECT_EQ(closes, QStringList{"hide"});

  form->table[size_t(step)].Action = paMenu;
  Draw();
  Press(c);
  EXPECT_EQ(form->Angle, 0);  // a release control does nothing at the press
  Release(c);
  ASSERT_EQ(menus->shown.size(), 1u);
  EXPECT_EQ(menus->shown[0].at, form->WindowToScreen(c.x(), c.y()));

  form->table[size_t(step)].Action = paRelease;
  Draw();
  Press(c);
  Release(c + QPoint(30, 0));  // released off the control: nothing
  EXPECT_TRUE(form->released.empty());
  Draw();
  Press(c);
  Release(c);
  EXPECT_EQ(form->released, std::vector<int>{step});
}

TEST_F(FakeTool, ADragStartsOnlyAfterAChangedLookWasDrawnAndCommitsTheShownAngle) {
  Start("StickyAngle=1\n");
  const QPoint v = Vertex();
  // The base's image reaches 30 px left of the vertex; a point on it, straight left.
  const QPoint onBase = v + QPoint(-20, 0);
  form->ButtonVisualsChanged = true;
  Press(onBase);
  EXPECT_FALSE(form->Dragging);
  Release(onBase);

  Draw();
  Press(onBase);
  EXPECT_TRUE(form->Dragging);
  EXPECT_EQ(form->DragPart, TFakeTool::kBase);
  EXPECT_EQ(form->SrcCursor, 2);
  // The pointer goes to 43 degrees below the left of the vertex' horizontal (137 degrees), the
  // redraw shows 140 (sticky in steps of 10), and the release keeps what was shown.
  MoveTo(v + QPoint(-73, 68));
  EXPECT_NEAR(form->Angle, 137, 0.5);
  Draw();
  EXPECT_EQ(form->ShownAngle, 140);
  Release(v + QPoint(-73, 68));
  EXPECT_FALSE(form->Dragging);
  EXPECT_EQ(form->Angle, 140);
  EXPECT_EQ(form->SrcCursor, 1);
}

TEST_F(FakeTool, AReleaseBeforeTheRedrawKeepsTheLastDragStep) {
  // The pointer's last move and the release arrive together (scripted input, a fast drag): no
  // redraw ran since the last drag step, so the shown angle is still the one before it. The
  // release commits that step, snapped by the redraw's own rule.
  struct Case {
    const char *name;
    bool sticky, ctrl;
    float committed;
  } cases[] = {
      {"sticky", true, false, 140},
      {"sticky, Ctrl held", true, true, 137},
      {"not sticky", false, false, 137},
      {"not sticky, Ctrl held", false, true, 140},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.sticky ? "StickyAngle=1\n" : "StickyAngle=0\n");
    const QPoint v = Vertex();
    const TShiftState shift = c.ctrl ? TShiftState(ssCtrl) : TShiftState();
    input->modifiers = shift;
    Press(v + QPoint(-20, 0), shift);
    MoveTo(v + QPoint(-60, 10), shift);
    Draw();  // one drawn step (170 degrees)
    MoveTo(v + QPoint(-73, 68), shift);  // 137 degrees, not drawn
    ASSERT_NEAR(form->Angle, 137, 0.5);
    Release(v + QPoint(-73, 68), shift);
    EXPECT_NEAR(form->Angle, c.committed, 0.5);
    EXPECT_FALSE(form->Dragging);
  }
}

}  // namespace
