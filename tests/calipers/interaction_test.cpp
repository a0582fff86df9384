// The calipers' interaction against fakes of the desktop: the one saved state and the undo key,
// the zero point in the Units menu, the colour bars' commands and the Set Angle question.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "calipers/window_fixture.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/gui/Application.h"
#include "platform/rtl/IniFiles.h"

namespace {

using namespace CalipersSkin;

// What the undo swaps: the position, the angle, the opening and the zero point.
struct TState {
  float angle, opening, zero;
  int32_t x, y;
  bool operator==(const TState &) const = default;
};
std::ostream &operator<<(std::ostream &os, const TState &s) {
  return os << "{angle " << s.angle << ", opening " << s.opening << ", zero " << s.zero << ", at "
            << s.x << "," << s.y << "}";
}

class CalipersInteraction : public TCalipersWindowTest {
 protected:
  TState State() const {
    return {form->Angle, form->Measurement, form->ZeroOffset, form->OriginX, form->OriginY};
  }
  void SetState(const TState &s) {
    form->Angle = s.angle;
    form->Measurement = s.opening;
    form->ZeroOffset = s.zero;
    form->OriginX = s.x;
    form->OriginY = s.y;
  }
  QString Ini(const QString &key) {
    return TMemIniFile(folder + "Caliper.ini").ReadString("Options", key, "<missing>");
  }
  TMenuItem &ZeroItem() { return *form->ZeroItem(); }
  // A visible pixel of a jaw that no control and no other jaw covers, as drawn last.
  QPoint Grip(TRotLayer *jaw, TRotLayer *other) const {
    const TRect r = jaw->GetTransformedBounds();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        if (!TfrmMain::Hit(jaw, x, y) || TfrmMain::Hit(other, x, y)) continue;
        bool onControl = false;
        for (const TButtonLayers &b : form->ButtonLayers)
          onControl = onControl || TfrmMain::Hit(b.Normal, x, y);
        if (!onControl) return QPoint(x, y);
      }
    ADD_FAILURE() << "no free pixel on the jaw";
    return QPoint();
  }
  QPoint SlideGrip() const { return Grip(form->SlideLayer, nullptr); }
  QPoint BaseGrip() const { return Grip(form->BaseLayer, form->SlideLayer); }
  void SetAngle(const QString &answer) {
    prompts->inputs = {{true, answer}};
    form->mnuSetAngleClick(form->mnuSetAngle);
  }
};

// ---------------------------------------------------------------------------------------------
// The saved state

TEST_F(CalipersInteraction, TheUndoKeySwapsTheStateSavedAtTheLastPressOrEnter) {
  // Each row starts at angle 10, opening 100, origin (300, 200), no zero point, and runs its
  // steps; then Z gives `undone` and a second Z `redone`.
  struct Row {
    const char *name;
    std::function<void()> steps;
    TState undone, redone;
  };
  const TState start{10, 100, 0, 300, 200};
  const Row rows[] = {
      {"nothing saved yet: the window's corner, closed", [] {},
       {0, 0, 0, 0, 0}, start},
      {"a drag of the sliding jaw with Shift (opening only)",
       [this] {
         const QPoint grip = SlideGrip();
         Press(grip, ssShift);
         MoveTo(grip + QPoint(50, 0), ssShift);
         Release(grip + QPoint(50, 0), ssShift);
         EXPECT_EQ(form->Angle, 10);
         EXPECT_NEAR(form->Measurement, 150, 3);
       },
       start, {10, -1, 0, 300, 200}},
      {"a drag of the fixed jaw",
       [this] {
         const QPoint grip = BaseGrip();
         Press(grip);
         MoveTo(grip + QPoint(7, 9));
         Release(grip + QPoint(7, 9));
       },
       start, {10, 100, 0, 307, 209}},
      {"a click on Flip",
       [this] {
         Press(ControlAt(kcFlip));
         Release(ControlAt(kcFlip));
       },
       start, {45, 100, 0, 300, 200}},
      {"a press that changes nothing, then keys (which are not saved)",
       [this] {
         Press(QPoint(5, 5));  // beside the calipers
         Release(QPoint(5, 5));
         Key(VK_RIGHT);
         Key('F');
       },
       start, {45, 100, 0, 301, 200}},
      {"a typed number with a zero point of 30 px: the reading is the number",
       [this] {
         form->ZeroOffset = 30;
         Type("20");
         Enter();
         EXPECT_EQ(form->Measurement, 50);
         Draw();
         EXPECT_EQ(form->ShownText, "20");
         // A product multiplies the opening, not the reading.
         Type("*2");
         Enter();
         EXPECT_EQ(form->Measurement, 100);
         Draw();
         EXPECT_EQ(form->ShownText, "70");
       },
       {10, 50, 30, 300, 200}, {10, 100, 30, 300, 200}},
      {"a paste with that zero point is not saved",
       [this] {
         form->ZeroOffset = 30;
         clipboard->text = "20";
         Key('V', ssCtrl);
         EXPECT_EQ(form->Measurement, 50);
         EXPECT_FALSE(form->Typing);
       },
       {0, 0, 0, 0, 0}, {10, 50, 30, 300, 200}},
      {"an operator alone: saved, and the typing goes on",
       [this] {
         form->Measurement = 60;
         Type("+");
         Enter();
         EXPECT_TRUE(form->Typing);
         EXPECT_EQ(form->ShownText, "+");
         form->Measurement = 100;
       },
       {10, 60, 0, 300, 200}, start},
      {"a text that does not convert: saved before the error, the opening stays",
       [this] {
         form->Measurement = 60;
         Type("5..");
         EXPECT_EQ(form->ShownText, ".");
         Enter();
         EXPECT_EQ(errors.size(), 1);
         EXPECT_EQ(form->Measurement, 60);
         EXPECT_TRUE(form->Typing);
         form->Measurement = 100;
       },
       {10, 60, 0, 300, 200}, start},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Start("X=300\nY=200\nAngle=10\nMeasurement=100\nStickyAngle=0\n");
    CatchErrors();
    errors.clear();
    Draw();
    r.steps();
    Draw();
    const TState before = State();
    Key('Z');
    EXPECT_EQ(State(), r.undone);
    EXPECT_TRUE(form->NeedsRender);
    Draw();
    Key('Z', ssShift);  // with any modifier
    TState redone = r.redone;
    if (redone.opening < 0) redone.opening = before.opening;  // the dragged opening
    EXPECT_EQ(State(), redone);
  }
}

TEST_F(CalipersInteraction, TheSwapLeavesTheTypingAndTheOptionsAlone) {
  Start("Measurement=80\n");
  Draw();
  Type("12");
  Key('Z');
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->ShownText, "12");
  EXPECT_EQ(form->Measurement, 0);
  EXPECT_EQ(Ini("Measurement"), "80");
}

TEST_F(CalipersInteraction, ADoubleClickTurnsTheCalipersAlsoWhenItsLastReleaseComesBeforeARedraw) {
  // The platform's order: press, release, the double click, the second press, its release; the
  // events of a quick double click come in one batch, with no redraw between them.
  struct Row {
    float from, to;
  };
  for (const Row &r : {Row{0, 90}, Row{45, 0}, Row{90, 0}}) {
    SCOPED_TRACE(r.from);
    Start("X=300\nY=200\n");
    form->Angle = r.from;
    Draw();
    const QPoint g = BaseGrip();
    form->DispatchMouseDown(mbLeft, ssLeft, g.x(), g.y());
    form->DispatchMouseUp(mbLeft, {}, g.x(), g.y());
    form->DispatchDoubleClick(mbLeft, ssLeft, g.x(), g.y());
    form->DispatchMouseUp(mbLeft, {}, g.x(), g.y());
    EXPECT_EQ(form->Angle, r.to);
    // The second press saved the turned state: the undo keeps it.
    Draw();
    Key('Z');
    EXPECT_EQ(form->Angle, r.to);
  }
}

// ---------------------------------------------------------------------------------------------
// The zero point

TEST_F(CalipersInteraction, SetZeroPointReadsFromThePresentOpeningUntilItIsCleared) {
  Start("Measurement=40\n");
  Draw();
  EXPECT_FALSE(ZeroItem().Checked());
  form->ChooseUnit(&ZeroItem());
  EXPECT_TRUE(ZeroItem().Checked());
  EXPECT_EQ(form->ZeroOffset, 40);
  Draw();
  EXPECT_EQ(form->ShownText, "0");
  form->Measurement = 100;
  Draw();
  EXPECT_EQ(form->ShownText, "60");
  EXPECT_EQ(form->Caption(), "Calipers 60 Pixels");
  // Not an option: the options keep the opening and nothing of the zero point.
  EXPECT_EQ(Ini("Measurement"), "40");
  form->ChooseUnit(&ZeroItem());
  EXPECT_FALSE(ZeroItem().Checked());
  EXPECT_EQ(form->ZeroOffset, 0);
  Draw();
  EXPECT_EQ(form->ShownText, "100");
  // A zero point at an opening of 0 is none: the item stays unchecked.
  form->Measurement = 0;
  form->ChooseUnit(&ZeroItem());
  EXPECT_FALSE(ZeroItem().Checked());
  EXPECT_EQ(form->ZeroOffset, 0);
}

TEST_F(CalipersInteraction, TheZeroItemFollowsTheZeroPointThroughAMenuRebuildAndTheUndo) {
  Start("Measurement=40\n");
  form->SaveState();  // no zero point in the saved state
  form->ChooseUnit(&ZeroItem());
  ASSERT_TRUE(ZeroItem().Checked());
  // The calibration dialog's OK rebuilds the Units menu.
  form->BuildUnitsMenu();
  EXPECT_TRUE(ZeroItem().Checked());
  EXPECT_EQ(form->ZeroOffset, 40);
  // The undo brings the state without a zero point, the redo the one with it.
  form->SwapSavedState();
  EXPECT_EQ(form->ZeroOffset, 0);
  EXPECT_FALSE(ZeroItem().Checked());
  form->BuildUnitsMenu();
  EXPECT_FALSE(ZeroItem().Checked());
  form->SwapSavedState();
  EXPECT_EQ(form->ZeroOffset, 40);
  EXPECT_TRUE(ZeroItem().Checked());
  // So a click on the item always does what its check mark says: it clears the zero point.
  form->ChooseUnit(&ZeroItem());
  EXPECT_EQ(form->ZeroOffset, 0);
}

// ---------------------------------------------------------------------------------------------
// The colour bars

TEST_F(CalipersInteraction, ShowColorBarsIsSavedAtOnceAndRebuildsTheBars) {
  Start();
  ASSERT_NE(form->BaseColorLayer, nullptr);
  ASSERT_NE(form->SlideColorLayer, nullptr);
  const int layers = form->Src->Layers.Count();
  form->mnuColorBars->Click();
  EXPECT_FALSE(form->mnuColorBars->Checked());
  EXPECT_EQ(form->BaseColorLayer, nullptr);
  EXPECT_EQ(form->SlideColorLayer, nullptr);
  EXPECT_EQ(form->Src->Layers.Count(), layers - 2);
  EXPECT_EQ(Ini("ColorBars"), "0");
  EXPECT_NO_THROW(Draw());
  form->mnuColorBars->Click();
  EXPECT_TRUE(form->mnuColorBars->Checked());
  EXPECT_NE(form->BaseColorLayer, nullptr);
  EXPECT_NE(form->SlideColorLayer, nullptr);
  EXPECT_EQ(Ini("ColorBars"), "1");
}

TEST_F(CalipersInteraction, TheNextSlideColourReachesTheOptionsButIsNotSavedByItself) {
  Start();
  Draw();
  EXPECT_EQ(form->SlideColorLayer->Bitmap()->Pixel(30, 2), kBlue);
  form->NextSlideColor();
  EXPECT_EQ(form->Options->SelectedSlideColor, 1);
  EXPECT_EQ(Ini("SelectedSlideColor"), "0");
  // The rebuilt bar has the skin's second slide colour; the base bar keeps its own.
  Draw();
  EXPECT_EQ(form->SlideColorLayer->Bitmap()->Pixel(30, 2), kYellow);
  EXPECT_EQ(form->CurrentSkin()->BaseColorIndex, 0);
  // Past the last colour the first comes back; an exit writes the index.
  form->NextSlideColor();
  EXPECT_EQ(form->Options->SelectedSlideColor, 0);
  form->NextSlideColor();
  TCloseAction action = caNone;
  form->FormClose(action);
  EXPECT_EQ(Ini("SelectedSlideColor"), "1");
}

TEST_F(CalipersInteraction, KeysKAndCStepTheBarsColoursWhichTheNextSaveWrites) {
  Start();
  Draw();
  // K with any modifiers; C only without Ctrl (Ctrl+C copies the reading).
  const struct {
    uint16_t key;
    TShiftState shift;
    int base, slide;
  } steps[] = {{'K', {}, 0, 1}, {'K', ssCtrl, 0, 0}, {'K', ssShift, 0, 1},
               {'C', ssCtrl, 0, 1}, {'C', {}, 1, 1}};
  for (const auto &s : steps) {
    Key(s.key, s.shift);
    EXPECT_EQ(form->Options->SelectedBaseColor, s.base);
    EXPECT_EQ(form->Options->SelectedSlideColor, s.slide);
  }
  Draw();
  EXPECT_EQ(form->SlideColorLayer->Bitmap()->Pixel(30, 2), kYellow);
  EXPECT_EQ(Ini("SelectedSlideColor"), "0");
  TCloseAction action = caNone;
  form->FormClose(action);
  EXPECT_EQ(Ini("SelectedBaseColor"), "1");
  EXPECT_EQ(Ini("SelectedSlideColor"), "1");
}

TEST_F(CalipersInteraction, TheNextColoursFollowTheShownOnesAfterTheMenuReadANewSkinList) {
  folder = Folder({"BaseColors=ff0000, 00ff00, 0000ff", "SlideColors=0000ff, ffff00, 00ff00"});
  Start("SelectedBaseColor=1\nSelectedSlideColor=1\n");
  Draw();
  // A skin added while the calipers run: the menu reads the skins anew, and with them the
  // current skin, which knows nothing of the colours the bars show.
  const QString added = folder + "skins/Added/";
  QDir().mkpath(added);
  TestEnv::writeFile(added + "added.ini", TestEnv::readFile(folder + "default/default.ini"));
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_EQ(form->Skins->Paths.count(), 2);
  Key('C', {});
  Key('K', {});
  EXPECT_EQ(form->Options->SelectedBaseColor, 2);
  EXPECT_EQ(form->Options->SelectedSlideColor, 2);
  Draw();
  EXPECT_EQ(form->SlideColorLayer->Bitmap()->Pixel(30, 2), kGreen);
}

TEST_F(CalipersInteraction, TheColourControlsStepTheirBarsAndTheBarsTakeNoHit) {
  folder = Folder({"ColorBaseRect=36, 10, 10, 10, 0", "ColorSlideRect=80, 40, 10, 10, 1"});
  Start("X=300\nY=200\n");
  Draw();
  const struct {
    int control;
    int base, slide;
  } clicks[] = {{kcColorSlide, 0, 1}, {kcColorBase, 1, 1}, {kcColorSlide, 1, 0}};
  for (const auto &c : clicks) {
    SCOPED_TRACE(c.control);
    Press(ControlAt(c.control));
    Release(ControlAt(c.control));
    EXPECT_EQ(form->Options->SelectedBaseColor, c.base);
    EXPECT_EQ(form->Options->SelectedSlideColor, c.slide);
    Draw();
  }
  // A press on a bar takes the jaw below it: the base's bar moves the calipers, the slide's bar
  // opens the jaws.
  struct Bar {
    const char *name;
    TRotLayer *bar;
    int part;
  };
  for (const Bar &b : {Bar{"base", form->BaseColorLayer, 0}, Bar{"slide", form->SlideColorLayer, 1}}) {
    SCOPED_TRACE(b.name);
    const TRect r = b.bar->GetTransformedBounds();
    const QPoint onBar(r.Left + (b.part == 0 ? 10 : 35), r.Top + (b.part == 0 ? 14 : 3));
    ASSERT_TRUE(TfrmMain::Hit(b.part == 0 ? form->BaseLayer : form->SlideLayer, onBar.x(), onBar.y()));
    const TState before = State();
    Press(onBar);
    EXPECT_EQ(form->DragPart, b.part);
    MoveTo(onBar + QPoint(20, 0));
    Release(onBar + QPoint(20, 0));
    if (b.part == 0) {
      EXPECT_EQ(form->OriginX, before.x + 20);
      EXPECT_EQ(form->Measurement, before.opening);
    } else {
      EXPECT_EQ(form->OriginX, before.x);
      EXPECT_GT(form->Measurement, before.opening + 15);
    }
    Draw();
  }
}

// ---------------------------------------------------------------------------------------------
// Set Angle

TEST_F(CalipersInteraction, SetAngleTakesANumberThatFitsTheAngleAsTypedAndRefusesAnythingElse) {
  Start("Angle=10\n");
  struct Row {
    const char *text;
    bool valid;
    float angle;
  };
  const Row rows[] = {
      {"45", true, 45},
      {"276.5", true, 276.5f},
      {"400", true, 400},  // kept as typed: the screen turns it like 40
      {"-30", true, -30},
      {"abc", false, 0},
      {"", false, 0},
      {"45 degrees", false, 0},
      {"1e39", false, 0},  // beyond a 32-bit angle: it would turn the calipers to infinity
      {"-1e39", false, 0},
      {"inf", false, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    form->Angle = 10;
    form->NeedsRender = false;
    form->SaveState();
    form->Typing = true;
    prompts->messages.clear();
    prompts->inputPrompts.clear();
    SetAngle(r.text);
    ASSERT_EQ(prompts->inputPrompts, QStringList{"Enter an angle in degrees to rotate the Calipers to:"});
    if (r.valid) {
      EXPECT_EQ(form->Angle, r.angle);
      EXPECT_TRUE(form->NeedsRender);
      EXPECT_TRUE(prompts->messages.isEmpty());
    } else {
      EXPECT_EQ(form->Angle, 10);
      EXPECT_EQ(prompts->messages,
                QStringList{QString(r.text) +
                            " is not a valid angle, please enter an angle like 45 or 276.5"});
    }
    // Neither the saved state nor the typing is touched.
    EXPECT_EQ(form->SavedAngle, 10);
    EXPECT_TRUE(form->Typing);
  }
  // Cancel changes nothing and says nothing.
  prompts->messages.clear();
  prompts->inputs = {{false, "90"}};
  form->mnuSetAngle->Click();
  EXPECT_EQ(form->Angle, 10);
  EXPECT_TRUE(prompts->messages.isEmpty());
}

// An input box that lets something else happen while it is open, then answers.
class TPromptsDuringInput : public TRecordingPrompts {
 public:
  std::function<void()> meanwhile;
  bool InputQuery(const QString &caption, const QString &prompt, QString &value) override {
    if (meanwhile) meanwhile();
    return TRecordingPrompts::InputQuery(caption, prompt, value);
  }
};

TEST_F(CalipersInteraction, AnExitWhileTheSetAngleQuestionIsOpenLeavesTheWindowAlone) {
  struct Row {
    const char *name;
    const char *answer;
    std::function<void(TfrmMain &)> exit;
  };
  const Row rows[] = {
      {"Exit from the notification area's menu", "45", [](TfrmMain &f) { f.mnuExit->Click(); }},
      {"a client's Quit, answered with text that is no angle", "abc",
       [](TfrmMain &f) {
         f.CloseExits = true;
         f.Close();
       }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Start("Angle=10\n");
    Application->SetMainForm(form.get());
    auto rec = std::make_unique<TPromptsDuringInput>();
    TPromptsDuringInput *during = rec.get();
    during->inputs = {{true, r.answer}};
    int quits = 0;
    form->OnQuitEvent = [&] { ++quits; };
    during->meanwhile = [&] { r.exit(*form); };
    std::unique_ptr<TPromptService> previous = SetPrompts(std::move(rec));
    form->NeedsRender = false;
    form->mnuSetAngle->Click();
    SetPrompts(std::move(previous));
    Application->SetMainForm(nullptr);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(form->Angle, 10);
    EXPECT_FALSE(form->NeedsRender);
    EXPECT_TRUE(during->messages.isEmpty());
  }
}

TEST_F(CalipersInteraction, AWindowFreedWhileTheSetAngleQuestionIsOpenIsNotTouched) {
  Start();
  auto rec = std::make_unique<TPromptsDuringInput>();
  TPromptsDuringInput *during = rec.get();
  during->inputs = {{true, "abc"}};
  TfrmMain *window = form.get();
  during->meanwhile = [&] { form.reset(); };
  std::unique_ptr<TPromptService> previous = SetPrompts(std::move(rec));
  window->mnuSetAngleClick(nullptr);
  SetPrompts(std::move(previous));
  EXPECT_EQ(form, nullptr);
  // Not even the refusal of the answer is shown for a window that is gone.
  EXPECT_TRUE(during->messages.isEmpty());
}

}  // namespace
