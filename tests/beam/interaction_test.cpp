// What the beam tools share of the interaction, on the beam core's test tool (beam_fixture.h)
// with opaque panels and a ColorBase, an In and an Out control: where a drag starts and what it
// moves, the pointer shapes with the keys and the locks, the double click, the release of the
// colour control, the repeated steps with fake time, the letters, the typed and pasted radius
// and the locks' menu commands.
#include <QRegularExpression>
#include <cmath>

#include "beam/beam_fixture.h"
#include "framework/model/CaliperOptions.h"
#include "platform/os/Clipboard.h"
#include "platform/rtl/IniFiles.h"

namespace {

constexpr int kClose = 0, kColorBase = 1, kMenu = 2, kFlip = 3, kAngle = 5, kIn = 9, kOut = 10;

class BeamInteraction : public BeamWindow {
 protected:
  void SetUp() override {
    BeamWindow::SetUp();
    // Panels cut from opaque parts of the picture, so that they take hits; ColorBase on the base,
    // In on the base and Out on the slide.
    folder = BeamSkin::Folder({"BasePanelRect=40, 0, 20, 20", "SlidePanelRect=0, 30, 20, 10",
                               "ColorBaseRect=20, 0, 10, 10, 0", "InRect=0, 0, 10, 10, 0",
                               "OutRect=20, 0, 10, 10, 1"});
    CatchErrors();
  }
  // The tool at (300, 200), opening 150, angle 0, drawn.
  TBeamTool &Open() {
    TestEnv::writeFile(folder + "Compass.ini",
                       "[Options]\nFirstTime=0\nX=300\nY=200\nAngle=0\nMeasurement=150\n");
    Start();
    form->CtrlDown = [this] { return input->modifiers.Contains(ssCtrl); };
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    Draw();
    form->calls.clear();
    return *form;
  }
  // A window point that only `l` of the parts and controls takes.
  QPoint OnlyOn(TRotLayer *l) {
    std::vector<TRotLayer *> others = {form->SlideLayer, form->SlidePanelLayer, form->BaseLayer,
                                       form->BasePanelLayer};
    for (const TButtonLayers &b : form->ButtonLayers) others.push_back(b.Normal);
    const TRect r = l->GetTransformedBounds();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        if (!l->HitTest(x, y) || form->extraPart.contains(x, y)) continue;
        bool alone = true;
        for (TRotLayer *o : others)
          if (o && o != l && o->HitTest(x, y)) alone = false;
        if (alone) return QPoint(x, y);
      }
    ADD_FAILURE() << "no point on the layer alone";
    return {};
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Compass.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
  QStringList CallsStarting(const QString &prefix) const {
    return form->calls.filter(QRegularExpression("^" + prefix));
  }
};

TEST_F(BeamInteraction, ADragStartsOnTheSlideThenTheBaseWithThePointerTheKeysAndLocksChoose) {
  Open();
  form->extraPart = QRect(600, 600, 20, 20);  // the tool's own part that counts as base
  struct Row {
    const char *name;
    TRotLayer *TBeamTool::*layer;  // nullptr: the extra part, or nothing at all
    bool extra;
    TShiftState shift;
    bool lockAngle, lockMeasurement;
    int part, pressed, hover;
  };
  // Nothing but the pointer under it is hit by a press on the extra part: the pressed shape
  // follows the drag (DragPart 0), the hover shape stays as it was.
  const Row rows[] = {
      {"slide", &TBeamTool::SlideLayer, false, {}, false, false, 1, 2, 1},
      {"slide Shift", &TBeamTool::SlideLayer, false, ssShift, false, false, 1, 6, 5},
      {"slide Alt", &TBeamTool::SlideLayer, false, ssAlt, false, false, 1, 8, 7},
      {"slide Ctrl", &TBeamTool::SlideLayer, false, ssCtrl, false, false, 1, 2, 1},
      {"slide, Lock Angle", &TBeamTool::SlideLayer, false, {}, true, false, 1, 6, 5},
      {"slide, Lock Measurement", &TBeamTool::SlideLayer, false, {}, false, true, 1, 8, 7},
      {"slide Shift, Lock Measurement", &TBeamTool::SlideLayer, false, ssShift, false, true, 1, 8, 7},
      {"slide panel", &TBeamTool::SlidePanelLayer, false, {}, false, false, 1, 2, 1},
      {"base", &TBeamToolForm::BaseLayer, false, {}, false, false, 0, 2, 1},
      {"base Shift", &TBeamToolForm::BaseLayer, false, ssShift, false, false, 0, 10, 9},
      {"base Alt", &TBeamToolForm::BaseLayer, false, ssAlt, false, false, 0, 12, 11},
      {"base Ctrl", &TBeamToolForm::BaseLayer, false, ssCtrl, false, false, 0, 2, 1},
      {"base, Lock Angle", &TBeamToolForm::BaseLayer, false, {}, true, false, 0, 2, 1},
      {"base panel Shift", &TBeamTool::BasePanelLayer, false, ssShift, false, false, 0, 10, 9},
      {"extra part", nullptr, true, {}, false, false, 0, 2, -1},
      {"nothing", nullptr, false, {}, false, false, -1, -1, -1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    form->Options->LockAngle = r.lockAngle;
    form->Options->LockMeasurement = r.lockMeasurement;
    const QPoint p = r.layer ? OnlyOn((*form).*r.layer) : r.extra ? QPoint(605, 605) : QPoint(5, 5);
    form->SetSrcCursor(-1);
    Press(p, r.shift);
    EXPECT_EQ(form->DragPart, r.part);
    EXPECT_EQ(form->SrcCursor, r.pressed);
    Release(p, r.shift);
    form->ButtonVisualsChanged = false;
    form->SetSrcCursor(-1);
    MoveTo(p, r.shift);
    EXPECT_EQ(form->SrcCursor, r.hover);
    Draw();
  }
}

TEST_F(BeamInteraction, ASlideDragTakesItsLocksFromTheKeysBeforeTheOptions) {
  Open();
  struct Row {
    const char *name;
    TShiftState shift;
    bool lockAngle, lockMeasurement;
    const char *drag;  // the locks the slide was dragged with (angle, opening)
  };
  const Row rows[] = {
      {"free", {}, false, false, "DragSlide 0 0"},
      {"Lock Angle", {}, true, false, "DragSlide 1 0"},
      {"Lock Measurement", {}, false, true, "DragSlide 0 1"},
      {"Shift over Lock Measurement", ssShift, false, true, "DragSlide 1 0"},
      {"Alt over Lock Angle", ssAlt, true, false, "DragSlide 0 1"},
      {"Alt and Shift", ssAlt | ssShift, false, false, "DragSlide 0 1"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    form->Options->LockAngle = r.lockAngle;
    form->Options->LockMeasurement = r.lockMeasurement;
    const QPoint p = OnlyOn(form->SlideLayer);
    form->calls.clear();
    Press(p, r.shift);
    MoveTo(p + QPoint(3, 4), r.shift);
    Release(p + QPoint(3, 4), r.shift);
    EXPECT_EQ(CallsStarting("DragSlide"), QStringList{r.drag});
    Draw();
  }
}

TEST_F(BeamInteraction, ABaseDragIsFreeWithCtrlAndOnTheGridWithShiftOrAlt) {
  Open();
  form->Angle = 20;
  Draw();
  struct Row {
    const char *name;
    TShiftState shift;
    QPoint moved;  // the tool's move for a pointer move of (40, 10)
  };
  const Row rows[] = {
      {"no key", {}, {40, 10}},
      {"Ctrl", ssCtrl, {40, 10}},
      // 41.2 px along the nearest of the 45-degree directions: 0 degrees.
      {"Shift", ssShift, {41, 0}},
      // ... of the directions turned with the beam (20, 65, ...): 20 degrees.
      {"Alt", ssAlt, {39, 14}},
      {"Alt and Shift", ssAlt | ssShift, {39, 14}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const QPoint p = OnlyOn(form->BaseLayer);
    const QPoint origin(form->OriginX, form->OriginY);
    Press(p, r.shift);
    MoveTo(p + QPoint(20, 5), r.shift);
    MoveTo(p + QPoint(40, 10), r.shift);
    Release(p + QPoint(40, 10), r.shift);
    EXPECT_EQ(QPoint(form->OriginX, form->OriginY) - origin, r.moved);
    EXPECT_EQ(form->Angle, 20);
    EXPECT_EQ(form->Measurement, 150);
    Draw();
  }
}

TEST_F(BeamInteraction, TheLastMoveOfADragIsKeptWhenTheReleaseComesBeforeARedraw) {
  Open();
  form->Options->StickyAngle = false;
  const QPoint p = OnlyOn(form->SlideLayer);
  Press(p);
  MoveTo(p + QPoint(0, 40));
  Draw();
  const float drawn = form->Angle;
  MoveTo(p + QPoint(0, 80));  // no redraw before the release
  Release(p + QPoint(0, 80));
  EXPECT_GT(form->Angle, drawn);
  EXPECT_EQ(form->Angle, form->ShownAngle);
}

TEST_F(BeamInteraction, ADoubleClickTurnsBetween0And90UnlessItWasOnAControl) {
  Open();
  struct Row {
    float from;
    int dragPart;
    float to;
  };
  const Row rows[] = {{0, -1, 90}, {0, 1, 90}, {90, 0, 0}, {37.5f, -1, 0}, {0, 2, 0}, {45, 2, 45}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " part " << r.dragPart);
    form->Angle = r.from;
    form->DragPart = r.dragPart;
    form->NeedsRender = false;
    form->SrcDblClick();
    EXPECT_EQ(form->Angle, r.to);
    EXPECT_EQ(form->NeedsRender, r.dragPart != 2);
  }
  // As the window delivers it on a part: the double click, the second press (a drag of the
  // base) and its release, which must not take back the new angle when no redraw came between.
  form->Angle = 45;
  Draw();
  const QPoint base = OnlyOn(form->BaseLayer);
  Press(base);
  Release(base);
  Draw();
  input->buttons = ssLeft;
  form->DispatchDoubleClick(mbLeft, ssLeft, base.x(), base.y());
  Release(base);
  EXPECT_EQ(form->Angle, 0);
  Draw();
  EXPECT_EQ(form->Angle, 0);
  // Through the window's events: the press on a control leaves DragPart 2 for the double click.
  form->Angle = 45;
  Draw();
  const QPoint flip = ControlAt(kFlip);
  Press(flip);
  Release(flip);
  form->SrcDblClick();
  EXPECT_EQ(form->Angle, 45);
}

TEST_F(BeamInteraction, TheColourControlStepsTheBaseColourOtherReleaseControlsGoToTheTool) {
  Open();
  ASSERT_NE(form->ButtonLayers[kColorBase].Normal, nullptr);
  const TRotLayer *before = form->BaseLayer;
  QPoint c = ControlAt(kColorBase);
  Press(c);
  Release(c);
  EXPECT_EQ(form->Options->SelectedBaseColor, 1);
  EXPECT_NE(form->BaseLayer, before);  // made again in the new colour
  EXPECT_TRUE(CallsStarting("Released").isEmpty());
  EXPECT_NE(Ini("SelectedBaseColor"), "1");  // not saved here

  // A release control of the tool's own acts only where its pressed look shows.
  Draw();
  c = ControlAt(kFlip);
  Press(c);
  Release(c);
  EXPECT_EQ(CallsStarting("Released"), QStringList{"Released 3"});
  Draw();
  Press(c);
  Release(QPoint(5, 5));
  EXPECT_EQ(CallsStarting("Released").size(), 1);

  // The press takes the tool's first step before anything else.
  form->calls.clear();
  Press(QPoint(5, 5));
  ASSERT_FALSE(form->calls.isEmpty());
  EXPECT_EQ(form->calls.first(), "BeforeLeftPress");
  Release(QPoint(5, 5));
  (void)kClose;
  (void)kMenu;
}

TEST_F(BeamInteraction, HeldStepControlsRepeatAfter400msAndTheFlipEvery300ms) {
  Open();
  form->table[kFlip] = {{}, paFlipUp, 1, 0, false, "flip"};
  form->table[kOut] = {{}, paExtend, 1, 0, true, "out"};
  form->table[kIn] = {{}, paExtend, -1, 0, true, "in"};
  form->Angle = 10;
  Draw();
  // The flip: 45 at once, then 90, 135, ... every 300 ms after the first 400; beyond 270 it
  // folds to -45.
  input->pos = ControlAt(kFlip);
  Press(input->pos);
  EXPECT_EQ(form->Angle, 45);
  timers->Advance(399);
  EXPECT_EQ(form->Angle, 45);
  timers->Advance(1);
  EXPECT_EQ(form->Angle, 90);
  for (float next : {135.f, 180.f, 225.f, 270.f, -45.f}) {
    timers->Advance(300);
    timers->Advance(1);
    EXPECT_EQ(form->Angle, next);
  }
  Release(input->pos);
  timers->Advance(1000);
  EXPECT_EQ(form->Angle, -45);

  // In rides on the base: the pointer stays. From 3 the opening goes 2, 1, 0 and stays 0 after
  // the redraw.
  form->Angle = 0;
  form->Measurement = 3;
  Draw();
  input->pos = ControlAt(kIn);
  const QPoint at = input->pos;
  input->moves.clear();
  Press(at);
  EXPECT_EQ(form->Measurement, 2);
  timers->Advance(400);
  EXPECT_EQ(form->Measurement, 1);
  timers->Advance(17);
  EXPECT_EQ(form->Measurement, 0);
  Release(at);
  Draw();
  EXPECT_EQ(form->Measurement, 0);
  EXPECT_TRUE(input->moves.empty());

  // Out rides on the slide: the pointer follows the opening, one pixel per step.
  form->Measurement = 40;
  Draw();
  input->pos = ControlAt(kOut);
  const QPoint out = input->pos;
  Press(out);

  EXPECT_EQ(form->Measurement, 41);
  EXPECT_EQ(input->pos, out + QPoint(1, 0));
  timers->Advance(400);
  timers->Advance(17);
  EXPECT_EQ(form->Measurement, 43);
  EXPECT_EQ(input->pos, out + QPoint(3, 0));
  Release(input->pos);
}

TEST_F(BeamInteraction, TheLettersStepTheColourAndToggleTheLocksOthersGoToTheTool) {
  Open();
  Key('C');
  EXPECT_EQ(form->Options->SelectedBaseColor, 1);
  form->ShownText = "150";
  Key('C', ssCtrl);  // copies, no colour step
  EXPECT_EQ(form->Options->SelectedBaseColor, 1);
  EXPECT_EQ(clipboard->text, "150");
  for (int i = 0; i < 4; ++i) Key('C');
  EXPECT_EQ(form->Options->SelectedBaseColor, 0);  // five colours, back to the first

  Key('A');
  EXPECT_TRUE(form->Options->LockAngle);
  EXPECT_TRUE(form->mnuLockAngle->Checked());
  EXPECT_EQ(Ini("LockAngle"), "1");
  Key('M', ssShift);  // letters act with any modifiers
  EXPECT_TRUE(form->Options->LockMeasurement);
  EXPECT_FALSE(form->Options->LockAngle);
  EXPECT_FALSE(form->mnuLockAngle->Checked());
  EXPECT_EQ(Ini("LockAngle"), "0");
  EXPECT_EQ(Ini("LockMeasurement"), "1");
  Key('M');
  EXPECT_FALSE(form->Options->LockMeasurement);
  EXPECT_FALSE(form->Options->LockAngle);

  form->calls.clear();
  Key('K');
  Key('Z', ssCtrl);
  EXPECT_EQ(CallsStarting("Letter"), QStringList({"Letter K", "Letter Z"}));
}

TEST_F(BeamInteraction, TheLockItemsFollowStickyAnglesAndExcludeEachOtherWithoutARedraw) {
  Open();
  TMenuItem *root = form->mnuStickyAngle->Parent();
  const int sticky = root->IndexOf(form->mnuStickyAngle);
  EXPECT_EQ(root->IndexOf(form->mnuLockAngle), sticky + 1);
  EXPECT_EQ(root->IndexOf(form->mnuLockMeasurement), sticky + 2);

  form->mnuLockMeasurement->Click();
  form->NeedsRender = false;
  form->mnuLockAngle->Click();
  EXPECT_TRUE(form->mnuLockAngle->Checked());
  EXPECT_FALSE(form->mnuLockMeasurement->Checked());
  EXPECT_EQ(Ini("LockAngle"), "1");
  EXPECT_EQ(Ini("LockMeasurement"), "0");
  EXPECT_FALSE(form->NeedsRender);
  // The lock then holds for the drag: only the opening follows the pointer.
  const QPoint p = OnlyOn(form->SlideLayer);
  Press(p);
  MoveTo(p + QPoint(30, 20));
  Release(p + QPoint(30, 20));
  EXPECT_EQ(form->Angle, 0);
  EXPECT_GT(form->Measurement, 150);
  form->mnuLockAngle->Click();
  EXPECT_FALSE(form->Options->LockAngle);
  EXPECT_FALSE(form->Options->LockMeasurement);
}

TEST_F(BeamInteraction, TypedAndPastedRadiiWithTheZeroOffsetAndTheErrorsThatChangeNothing) {
  Open();
  struct Row {
    const char *typed;
    float zoom, zero;
    bool column;
    float opening;  // from 100
    bool error, typing;
  };
  const Row rows[] = {
      {"50", 1, 0, false, 50, false, false},
      {"5", 1, 0, false, 5, false, false},  // one digit
      {"50", 1, 30, false, 80, false, false},
      {"50", 0.5f, 0, false, 100, false, false},
      {"+20", 1, 30, false, 120, false, false},
      {"-20", 1, 0, false, 80, false, false},
      {"*2", 1, 30, false, 200, false, false},
      {"/4", 1, 0, false, 25, false, false},
      {"/0", 1, 0, false, 100, false, false},
      {"/0", 1, 0, true, 100, false, false},  // before any column
      {"+", 1, 0, false, 100, false, true},     // an operator alone: typing goes on
      {".", 1, 0, false, 100, true, true},
      {"50", 0, 0, false, 100, true, true},     // a zoom of 0
      {"*1000000000000000000000000000000000000000", 1, 0, false, 100, true, true},  // beyond
      {"+1000000000000000000000000000000000000000", 1, 0, false, 100, true, true},  // a float
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.typed);
    form->Measurement = 100;
    form->ExternalZoom = r.zoom;
    form->zeroOffset = r.zero;
    form->column = r.column;
    Draw();
    errors.clear();
    form->calls.clear();
    Type(r.typed);
    Enter();
    EXPECT_EQ(form->Measurement, r.opening);
    EXPECT_EQ(!errors.isEmpty(), r.error);
    EXPECT_EQ(form->Typing, r.typing);
    EXPECT_EQ(CallsStarting("BeforeEnter"), QStringList{"BeforeEnter"});
    EXPECT_TRUE(CallsStarting("Column").isEmpty());
    form->Typing = false;
  }
  // A column of the tool's own takes every other form.
  form->ExternalZoom = 1;
  form->zeroOffset = 0;
  form->column = true;
  form->calls.clear();
  Type("*3");
  Enter();
  Type("12.5");
  Enter();
  EXPECT_EQ(CallsStarting("Column"), QStringList({"Column 3 3", "Column 0 12.5"}));
  EXPECT_EQ(form->Measurement, 100);

  // A paste is always a radius, in the float formatting; anything else changes nothing.
  struct Paste {
    const char *text;
    float zoom, zero, opening;
    const char *shown;
  };
  const Paste pastes[] = {
      {"25", 1, 0, 25, "25"},
      {"25", 1, 30, 55, "25"},
      {"2.50", 2, 0, 1.25f, "2.5"},
      {"abc", 1, 0, 100, "100"},
      {"25", 0, 0, 100, "100"},
      {"1e39", 1, 0, 100, "100"},
  };
  for (const Paste &p : pastes) {
    SCOPED_TRACE(p.text);
    form->Measurement = 100;
    form->ExternalZoom = p.zoom;
    form->zeroOffset = p.zero;
    Draw();
    clipboard->text = p.text;
    errors.clear();
    Key('V', ssCtrl);
    EXPECT_EQ(form->Measurement, p.opening);
    EXPECT_EQ(form->ShownText, p.shown);
    EXPECT_TRUE(errors.isEmpty());
  }
}

TEST_F(BeamInteraction, ChoosingAUnitEndsTyping) {
  Open();
  Type("12");
  ASSERT_TRUE(form->Typing);
  TMenuItem *inches = nullptr;
  for (int i = 0; i < form->mnuUnits->Count(); ++i)
    if (form->mnuUnits->Items(i)->Caption() == "Inches") inches = form->mnuUnits->Items(i);
  ASSERT_NE(inches, nullptr);
  inches->Click();
  EXPECT_FALSE(form->Typing);
  EXPECT_EQ(form->Measurement, 150);
  EXPECT_EQ(form->Units->Selected, 1);
}

}  // namespace
