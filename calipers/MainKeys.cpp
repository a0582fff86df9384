// The calipers' one saved state: what a press or an Enter is about to change, and the undo key
// that swaps it with the present state.
#include "calipers/MainForm.h"

#include <utility>

void TfrmMain::SaveState() {
  SavedAngle = Angle;
  SavedMeasurement = Measurement;
  SavedZeroOffset = ZeroOffset;
  SavedOriginX = OriginX;
  SavedOriginY = OriginY;
}

void TfrmMain::SwapSavedState() {
  std::swap(Angle, SavedAngle);
  std::swap(Measurement, SavedMeasurement);
  std::swap(ZeroOffset, SavedZeroOffset);
  std::swap(OriginX, SavedOriginX);
  std::swap(OriginY, SavedOriginY);
  // The zero point may have come or gone with the swap: the menu says which.
  SyncZeroItem();
  NeedsRender = true;
}

void TfrmMain::ToolLetterKey(uint16_t Key, TShiftState) {
  // Both act whatever modifiers are held.
  if (Key == 'K')
    NextSlideColor();
  else if (Key == 'Z')
    SwapSavedState();
}
