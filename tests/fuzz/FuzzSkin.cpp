/*
 * Turns a skin file into a pass or a failed FUZZ_CHECK, and measures the pictures of a window.
 * CheckSkin accepts a refusal by ESkinError as a normal end, and otherwise tests the loaded skin's
 * rectangles, pad counts and colour lists before stepping through the colours. LayerPixels works
 * on its own, from a form that already exists.
 */
#include "fuzz/FuzzSkin.h"

#include <memory>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Layers.h"

namespace Fuzz {

namespace {
// Checks upper limits only: with an image 100 wide, a Right of 101 fails but a Left of -5 passes.
void CheckRect(const TRect &r, const TCaliperSkin &s, const char *what) {
  FUZZ_CHECK(r.Left <= s.ImageWidth && r.Right <= s.ImageWidth && r.Top <= s.ImageHeight &&
                 r.Bottom <= s.ImageHeight,
             QString("%1: %2 %3 %4 %5").arg(what).arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}
}  // namespace

void CheckSkin(const QString &ini, TProgramKind kind) {
  std::unique_ptr<TCaliperSkin> s;
  try {
    s = std::make_unique<TCaliperSkin>(ini, kind);
  } catch (const ESkinError &e) {
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
    return;
  }
  for (const TRect &r : {s->BaseRect, s->SlideRect, s->SlideBRect, s->BarRect, s->BasePanelRect,
                         s->SlidePanelRect})
    CheckRect(r, *s, "part");
  for (TRectPlus *c : s->Controls())
    for (int i = 0; i < 4; ++i) CheckRect(c->GetRect(i), *s, "control");
  CheckRect(s->SizeRect->GetRect(0), *s, "readout");
  // Pad lists are flat, four numbers to a pad: eight numbers make two pads.
  FUZZ_CHECK(s->BasePadCount == s->BasePadsRects.size() / 4, QString());
  FUZZ_CHECK(s->SlidePadCount == s->SlidePadsRects.size() / 4, QString());
  // The colour lists of the skin's tool are never empty (an empty one takes the default list).
  if (kind == TProgramKind::Protractor)
    FUZZ_CHECK(!s->SlideAColors.isEmpty() && !s->SlideBColors.isEmpty(), QString());
  else
    FUZZ_CHECK(!s->BaseColors.isEmpty() && (kind != TProgramKind::Calipers || !s->SlideColors.isEmpty()), QString());
  // Results are ignored; the calls just have to survive stepping past the end of a short list,
  // whatever the kind.
  for (int i = 0; i < 7; ++i) {
    s->CurrentSlideAColor();
    s->NextSlideAColor();
    s->CurrentSlideColor();
    s->NextSlideColor();
  }
}

int64_t LayerPixels(const TToolMainForm &form) {
  int64_t pixels = 0;
  // Layers of other types are skipped. The width is widened before multiplying, since 65536 by
  // 65536 would overflow an int.
  for (int i = 0; i < form.Src->Layers.Count(); ++i)
    if (auto *l = dynamic_cast<TRotLayer *>(form.Src->Layers[i]))
      pixels += int64_t(l->Bitmap()->Width()) * l->Bitmap()->Height();
  return pixels;
}

}  // namespace Fuzz
