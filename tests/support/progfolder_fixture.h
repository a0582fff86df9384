#pragma once
// A program folder for window tests: a units file, a small default skin and an empty "skins"
// folder. The skin image (120 x 80) holds a red base (0, 0, 60 x 30), a blue arm or slide (0, 30,
// 100 x 10) and the control looks at (0, 50): normal green, pressed dark green, hover light green.
//
// The protractor's skin: the vertex at (30, 25), arms pivoting at (5, 5), a Close control on the
// base, a step control (FlipB) on arm B and a readout box on the base. The compass's and the
// calipers' skin: the same pictures as base and slide, Close on the base and Flip on the slide.
#include <QString>

#include "framework/model/CaliperOptions.h"

namespace ProgFolder {
// Creates a protractor folder (ending in '/'); `skinExtra` is appended to the skin's
// "Horizontal" section.
QString Make(const QString &skinExtra = QString());
// The same for any of the three programs: the program's units file and a skin in its own keys.
QString MakeFor(TProgramKind kind, const QString &skinExtra = QString());
// Writes a protractor skin folder "skins/<name>" whose base centre is shifted by (dx, dy).
QString AddSkin(const QString &folder, const QString &name, int dx, int dy);
}  // namespace ProgFolder
