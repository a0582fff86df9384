/*
 * Adds up picture sizes in pixels and turns the total into megabytes only for the error message.
 * The Add methods feed one running sum that is never reset, so Check judges what was added before
 * it.
 */
#include "framework/mainwindow/LayerBudget.h"

#include <algorithm>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/model/RectPlus.h"

namespace {
// Every addend is at most a few times 2^30; saturating keeps any number of them from wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }
constexpr int64_t kBytesPerPixel = 4;
constexpr int64_t kMB = 1024 * 1024;
}  // namespace

void TLayerBudget::AddCut(const TRect &rect) {
  pixels_ = SaturatingAdd(pixels_, CutImagePixels(rect));
}

void TLayerBudget::AddControl(const TRectPlus &control) {
  TRectPlus copy = control;
  for (int look : {3, 1, 2}) AddCut(copy.GetRect(look));
}

void TLayerBudget::AddPixels(int64_t width, int64_t height) {
  // Capping both sides at 2^31 - 1 keeps their product below 2^62, so it fits in 64 bits.
  const int64_t w = std::clamp<int64_t>(width, 0, INT32_MAX);
  const int64_t h = std::clamp<int64_t>(height, 0, INT32_MAX);
  pixels_ = SaturatingAdd(pixels_, w * h);
}

void TLayerBudget::Check(const QString &skinName) const {
  if (pixels_ <= MaxSkinLayerPixels) return;
  // Rounded up, so one pixel over the limit reports 257 MB rather than 256.
  const int64_t need = pixels_ > INT64_MAX / kBytesPerPixel
                           ? INT64_MAX / kMB
                           : (pixels_ * kBytesPerPixel + kMB - 1) / kMB;
  throw EGraphicsError(
      QStringLiteral("The skin \"%1\" needs %2 MB for its pictures; a skin may use at most %3 MB.")
          .arg(skinName)
          .arg(need)
          .arg(MaxSkinLayerPixels * kBytesPerPixel / kMB));
}
