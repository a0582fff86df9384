// The calipers' part of the pointer: every left press first keeps the state for the undo key
// (BeforeLeftPress, in the window's declaration), the sliding jaw drags through DragSlide, and the
// ColorSlide control gives the slide's bar its next colour. Nothing of the calipers' own counts
// as a part: the colour bars lie over their jaws, which take every hit.
#include "calipers/MainForm.h"

bool TfrmMain::HitsBaseExtra(int, int) const { return false; }

void TfrmMain::ToolControlReleased(int c) {
  if (c == kcColorSlide) NextSlideColor();
}
