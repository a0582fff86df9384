#pragma once
// A protractor program folder for window tests: a units file, a small default skin (base 60 x 30
// with the vertex at (30, 25), arms 100 x 10 pivoting at (5, 5), a Close control on the base, a
// step control on arm B and a readout box on the base) and an empty "skins" folder.
#include <QString>

namespace ProgFolder {
// Creates the folder (ending in '/'); `skinExtra` is appended to the skin's "Horizontal" section.
QString Make(const QString &skinExtra = QString());
// Writes a skin folder "skins/<name>" whose base centre is shifted by (dx, dy).
QString AddSkin(const QString &folder, const QString &name, int dx, int dy);
}  // namespace ProgFolder
