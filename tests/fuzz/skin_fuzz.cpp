// Skin descriptions and the layers built from them: any ini text reads as a skin of each of the
// three tools whose rectangles keep within the image on the right and at the bottom and whose
// lists keep their counts; as the protractor's current skin it either builds layers whose
// pictures stay within the skin bound or is refused with a message, and the tool still draws.
#include <algorithm>
#include <memory>

#include "framework/model/CaliperSkin.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/model/SkinList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWindow.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Layers.h"
#include "protractor/MainForm.h"

namespace {
TFuzzWindow *g_window = nullptr;

void CheckRect(const TRect &r, const TCaliperSkin &s, const char *what) {
  FUZZ_CHECK(r.Left <= s.ImageWidth && r.Right <= s.ImageWidth && r.Top <= s.ImageHeight &&
                 r.Bottom <= s.ImageHeight,
             QString("%1: %2 %3 %4 %5").arg(what).arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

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
  FUZZ_CHECK(s->BasePadCount == s->BasePadsRects.size() / 4, QString());
  FUZZ_CHECK(s->SlidePadCount == s->SlidePadsRects.size() / 4, QString());
  // The colour lists of the skin's tool are never empty (an empty one takes the default list).
  if (kind == TProgramKind::Protractor)
    FUZZ_CHECK(!s->SlideAColors.isEmpty() && !s->SlideBColors.isEmpty(), QString());
  else
    FUZZ_CHECK(!s->BaseColors.isEmpty() && (kind != TProgramKind::Calipers || !s->SlideColors.isEmpty()), QString());
  for (int i = 0; i < 7; ++i) {
    s->CurrentSlideAColor();
    s->NextSlideAColor();
    s->CurrentSlideColor();
    s->NextSlideColor();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  TCaliperSkin::UnrecoverableImageHandler() = [] {};
  g_window = new TFuzzWindow;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TfrmMain *form = g_window->form;
  const QString ini = g_window->folder + "default/default.ini";
  Fuzz::WriteFile(ini, bytes);
  for (TProgramKind kind : {TProgramKind::Protractor, TProgramKind::Compass, TProgramKind::Calipers}) CheckSkin(ini, kind);

  g_window->Forget();
  if (!form->Skins->Reload()) return 0;  // refused with its message; the old skin stays
  try {
    form->BuildLayers();
  } catch (const EGraphicsError &e) {
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
  }
  int64_t pixels = 0;
  for (int i = 0; i < form->Src->Layers.Count(); ++i)
    if (auto *l = dynamic_cast<TRotLayer *>(form->Src->Layers[i]))
      pixels += int64_t(l->Bitmap()->Width()) * l->Bitmap()->Height();
  form->NeedsRender = true;
  form->Render();
  // After the render the colour bars are drawn as well: two bars of at most five rows.
  int64_t drawn = 0;
  for (int i = 0; i < form->Src->Layers.Count(); ++i)
    if (auto *l = dynamic_cast<TRotLayer *>(form->Src->Layers[i]))
      drawn += int64_t(l->Bitmap()->Width()) * l->Bitmap()->Height();
  FUZZ_CHECK(pixels <= MaxSkinLayerPixels, QString::number(pixels));
  FUZZ_CHECK(drawn <= MaxSkinLayerPixels + 2 * 5 * int64_t(MaxBitmapSide), QString::number(drawn));
  return 0;
}
