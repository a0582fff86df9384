#pragma once
// What the skin targets check: the promises of a skin description read as any tool's skin, and
// the pictures a window's layers hold.
#include <QString>
#include <cstdint>

#include "framework/ProgramIdentity.h"

class TToolMainForm;

namespace Fuzz {

// Reads the skin file `ini` as a skin of `kind`: it is refused with a message, or its rectangles
// keep within the image on the right and at the bottom, its pad lists keep their counts and its
// colour lists are never empty.
void CheckSkin(const QString &ini, TProgramKind kind);
// The pixels of every layer's picture of the window.
int64_t LayerPixels(const TToolMainForm &form);

}  // namespace Fuzz
