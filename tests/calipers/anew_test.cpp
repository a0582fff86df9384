// The calipers' frames, drawn step by step as the program draws them, against the same states
// drawn anew (beam/anew_fixture.h): random turns, openings and moves (over the window's edges
// too), colour bars shown and hidden in other colours, both qualities, a zero point, the
// transparency and the foreground.
#include "beam/anew_fixture.h"
#include "calipers/MainForm.h"

namespace {

class CalipersAnew : public TAnewTest<TfrmMain> {};

TEST_F(CalipersAnew, EveryFrameIsTheFrameDrawnAnew) {
  StartTools("calipers", "Caliper.ini");
  CopyMore = [this] { anew->ZeroOffset = form->ZeroOffset; };
  RandomSteps(70, 4242, [this](std::mt19937 &rng) -> std::string {
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
      case 0: form->mnuColorBars->Click(); return "bars";
      case 1: form->NextBaseColor(); return "base colour";
      case 2: form->NextSlideColor(); return "slide colour";
      default:
        form->ZeroOffset = float(std::uniform_int_distribution<int>(0, 300)(rng));
        return "zero";
    }
  });
  EXPECT_GT(checked, 60);
}

}  // namespace

namespace {

// The faded copy of the picture follows the picture when the tool moves far (both are placed
// anew): a part of it beside the tool's bounds then must not keep what it held at its last place,
// for the tool may grow over it later (here the turned beam, by a pixel, over transparent pixels
// that are not composed again).
TEST_F(CalipersAnew, AMoveFarAndAWiderBeamShowNothingLeftFromBefore) {
  StartTools("calipers", "Caliper.ini");
  form->Options->Transparency = 30;
  form->Angle = 311.959167f;
  form->Measurement = 829;
  form->OriginX = 835;
  form->OriginY = 744;
  form->NeedsRender = true;
  CheckFrame("open wide");
  form->OriginX = 570;
  form->OriginY = 850;
  form->NeedsRender = true;
  CheckFrame("moved");
  form->Measurement = 830;
  form->NeedsRender = true;
  CheckFrame("a pixel wider");
}

}  // namespace
