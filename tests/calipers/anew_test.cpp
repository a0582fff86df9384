// The calipers' frames, drawn step by step as the program draws them, against the same states
// drawn anew (beam/anew_fixture.h): random turns, openings and moves (over the window's edges
// too), colour bars shown and hidden in other colours, both qualities, a zero point, the
// transparency and the foreground.
#include <random>

#include "beam/anew_fixture.h"
#include "calipers/MainForm.h"

namespace {

class CalipersAnew : public TAnewTest<TfrmMain> {};

TEST_F(CalipersAnew, EveryFrameIsTheFrameDrawnAnew) {
  StartTools("calipers", "Caliper.ini");
  CopyMore = [this] { anew->ZeroOffset = form->ZeroOffset; };
  std::mt19937 rng(4242);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  CheckFrame("start");
  for (int step = 0; step < 70; ++step) {
    std::string what = "step " + std::to_string(step) + ":";
    switch (pick(0, 9)) {
      case 0: case 1:
        form->Angle = form->Angle + float(real(-3, 3));
        what += " turn";
        break;
      case 2:
        form->Angle = float(pick(-2, 9) * 15 + real(-0.6, 0.6));
        what += " angle";
        break;
      case 3: case 4:
        form->Measurement = std::max(0.0f, form->Measurement + float(pick(-20, 20)));
        what += " open";
        break;
      case 5:
        form->Measurement = float(pick(0, 3) == 0 ? pick(0, form->MaxLength) : pick(0, 900));
        what += " opening";
        break;
      case 6:
        form->OriginX = pick(-300, 1950);
        form->OriginY = pick(-200, 1100);
        what += " move";
        break;
      case 7:
        if (pick(0, 2) == 0) {
          form->mnuColorBars->Click();
          what += " bars";
        } else if (pick(0, 1)) {
          form->NextBaseColor();
          what += " base colour";
        } else {
          form->NextSlideColor();
          what += " slide colour";
        }
        break;
      case 8:
        if (pick(0, 1)) {
          (form->Options->Quality ? form->mnuLow : form->mnuHigh)->Click();
          what += " quality";
        } else {
          form->ZeroOffset = float(pick(0, 1) * pick(0, 300));
          what += " zero";
        }
        break;
      default:
        if (pick(0, 1)) {
          form->Options->Transparency = pick(0, 2) * 30;
          what += " transparency";
        } else {
          presenters.made[0]->foreground = !presenters.made[0]->foreground;
          what += " foreground";
        }
        break;
    }
    form->NeedsRender = true;
    CheckFrame(what + " at " + std::to_string(form->OriginX) + "," + std::to_string(form->OriginY) +
               " angle " + std::to_string(form->Angle) + " opening " + std::to_string(form->Measurement));
    if (HasFailure()) break;
  }
  EXPECT_GT(checked, 60);
}

}  // namespace
