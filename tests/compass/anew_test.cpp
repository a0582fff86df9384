// The compass's frames, drawn step by step as the program draws them, against the same states
// drawn anew (beam/anew_fixture.h): random turns, openings and moves with the figures crossing
// the window's edges (several runs of changed pixels per row), every kind of figure, both
// qualities, other base colours, the transparency and the foreground.
#include "beam/anew_fixture.h"
#include "compass/MainForm.h"

namespace {

class CompassAnew : public TAnewTest<TfrmMain> {};

TEST_F(CompassAnew, EveryFrameIsTheFrameDrawnAnew) {
  StartTools("compass", "Compass.ini");
  RandomSteps(70, 31337, [this](std::mt19937 &rng) -> std::string {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (pick(0, 3) == 0) {
      form->NextBaseColor();
      return "colour";
    }
    const int shapes[] = {0, 0, 3, 4, 5, 6, 7, 12, 39};
    form->Options->Shape = shapes[pick(0, 8)];
    form->Options->Scribe = pick(0, 1);
    return "figure";
  });
  EXPECT_GT(checked, 60);
}

}  // namespace
