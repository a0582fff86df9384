// The compass's frames, drawn step by step as the program draws them, against the same states
// drawn anew (beam/anew_fixture.h): random turns, openings and moves with the figures crossing
// the window's edges (several runs of changed pixels per row), every kind of figure, both
// qualities, other base colours, the transparency and the foreground.
#include <random>

#include "beam/anew_fixture.h"
#include "compass/MainForm.h"

namespace {

class CompassAnew : public TAnewTest<TfrmMain> {};

TEST_F(CompassAnew, EveryFrameIsTheFrameDrawnAnew) {
  StartTools("compass", "Compass.ini");
  std::mt19937 rng(31337);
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
        form->Angle = float(pick(-2, 9) * 45 + real(-0.6, 0.6));
        what += " angle";
        break;
      case 3: case 4:
        form->Measurement = std::max(0.0f, form->Measurement + float(pick(-30, 30)));
        what += " open";
        break;
      case 5:
        form->Measurement = float(pick(0, 3) == 0 ? pick(0, form->MaxLength) : pick(40, 900));
        what += " opening";
        break;
      case 6:
        // Anywhere on the desktop, near its edges too, where the figure crosses them.
        form->OriginX = pick(-150, 1950);
        form->OriginY = pick(-100, 1100);
        what += " move";
        break;
      case 7: {
        const int shapes[] = {0, 0, 3, 4, 5, 6, 7, 12, 39};
        form->Options->Shape = shapes[pick(0, 8)];
        form->Options->Scribe = pick(0, 1);
        what += " figure";
        break;
      }
      case 8:
        if (pick(0, 1)) {
          (form->Options->Quality ? form->mnuLow : form->mnuHigh)->Click();
          what += " quality";
        } else {
          form->NextBaseColor();
          what += " colour";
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
