#pragma once
// The rows of the control tables that the compass and the calipers share: Close, ColorBase and
// Menu at the head, and the twelve step controls (kBeamStepControls) that follow them. Each tool
// joins them with its own rows (JoinArrays) in the order of its skin's control list.

#include <array>

#include "framework/mainwindow/ToolMainForm.h"

namespace BeamControls {

inline constexpr TControlInfo Close{"Close", paClose, 0, 0, false, nullptr};
inline constexpr TControlInfo ColorBase{"ColorBase", paRelease, 0, 0, false,
                                        "Change Base Color Bars (C)"};
inline constexpr TControlInfo Menu{"Menu", paMenu, 0, 0, false, "Display Menu (right click)"};

inline constexpr std::array<TControlInfo, kBeamStepControls.size()> Steps = {{
    {"Flip", paFlipUp, 1, 0, false, "Rotate to nearest 45 degrees (F)"},
    {"FlipMinus", paFlipDown, -1, 0, false, "Rotate to last 45 degrees (L)"},
    {"Angle", paRotate, 1, 0, true, "Rotate cockwise (Shift + >)"},
    {"AngleMinus", paRotate, -1, 0, true, "Rotate counter-cockwise (Shift + <)"},
    {"Left", paSlide, -1, 0, true, "Move Inwards"},
    {"Right", paSlide, 1, 0, true, "Move Outwards"},
    {"In", paExtend, -1, 0, true, "Reduce Distance (shift + arrow keys)"},
    {"Out", paExtend, 1, 0, true, "Extend Distance (shift + arrow keys)"},
    {"MoveLeft", paMoveH, -1, 0, true, "Move Left (left arrow)"},
    {"MoveUp", paMoveV, -1, 0, true, "Move Up (up arrow)"},
    {"MoveRight", paMoveH, 1, 0, true, "Move Right (right arrow)"},
    {"MoveDown", paMoveV, 1, 0, true, "Move Down (down arrow)"},
}};
static_assert(MatchesSkinControls(Steps, kBeamStepControls),
              "the shared step rows list the beam tools' step controls in skin order");

}  // namespace BeamControls
