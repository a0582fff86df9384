#pragma once
// TLayerBudget: the memory that the layers of one skin will take, added up before they are built,
// so that a skin asking for more than MaxSkinLayerPixels in all is refused with a clear message
// instead of taking gigabytes (each layer alone is limited, but a skin has dozens of them).

#include <QString>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class TRectPlus;

// 2^26 pixels: 256 MiB of 32-bit pixels for all the pictures of a skin's layers.
constexpr int64_t MaxSkinLayerPixels = int64_t(1) << 26;

class TLayerBudget {
 public:
  // A part cut out of the skin image (as CutControlImage sizes it).
  void AddCut(const TRect &rect);
  // The normal, pressed and hover looks of a control, as the layers cut them, looked up in that
  // order (3, 1, 2) on a copy: the control itself is not changed.
  void AddControl(const TRectPlus &control);
  // A picture of width x height pixels (negative sizes count as 0).
  void AddPixels(int64_t width, int64_t height);
  // Throws EGraphicsError ("The skin "<name>" needs <n> MB for its pictures; a skin may use at
  // most 256 MB.") when the sum is above MaxSkinLayerPixels.
  void Check(const QString &skinName) const;

 private:
  int64_t pixels_ = 0;
};
