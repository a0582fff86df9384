// The calipers' interaction against fakes of the desktop: the one saved state and the undo key,
// the zero point in the Units menu, the colour bars' commands and the Set Angle question.
#include <gtest/gtest.h>

#include <functional>

#include "calipers/window_fixture.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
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
  void SetAngle(const QString &answer) {
    prompts->inputs = {{true, answer}};
    form->mnuSetAngleClick(form->mnuSetAngle);
  }
};

// ---------------------------------------------------------------------------------------------
// The saved state

TEST_F(CalipersInteraction, TheUndoSwapsTheSavedStateSoThatASecondUndoRedoes) {
  Start("X=300\nY=200\nAngle=30\nMeasurement=80\n");
  const TState start = State();
  // Before anything was saved the saved state is all zeros: the tool goes to the window's corner,
  // closed, and back again.
  form->SwapSavedState();
  EXPECT_EQ(State(), (TState{0, 0, 0, 0, 0}));
  EXPECT_TRUE(form->NeedsRender);
  form->SwapSavedState();
  EXPECT_EQ(State(), start);

  // Saved at 100 px, then opened to 150 px: undo, redo, undo.
  SetState({10, 100, 5, 320, 210});
  form->SaveState();
  SetState({45, 150, 0, 330, 220});
  form->SwapSavedState();
  EXPECT_EQ(State(), (TState{10, 100, 5, 320, 210}));
  form->SwapSavedState();
  EXPECT_EQ(State(), (TState{45, 150, 0, 330, 220}));
  form->SwapSavedState();
  EXPECT_EQ(State(), (TState{10, 100, 5, 320, 210}));

  // The swap touches neither the typing nor the options.
  form->Typing = true;
  form->SwapSavedState();
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->Options->Measurement, 80);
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
