// Skin descriptions and the layers built from them: any ini text reads as a skin of each of the
// three tools whose rectangles keep within the image on the right and at the bottom and whose
// lists keep their counts; as the protractor's current skin it either builds layers whose
// pictures stay within the skin bound or is refused with a message, and the tool still draws.
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/SkinList.h"
#include "fuzz/FuzzSkin.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWindow.h"
#include "platform/gfx/Bitmap32.h"
#include "protractor/MainForm.h"
#include "support/progfolder_fixture.h"

namespace {
TFuzzWindowOf<TfrmMain> *g_window = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  TCaliperSkin::UnrecoverableImageHandler() = [] {};
  g_window = new TFuzzWindowOf<TfrmMain>(ProgFolder::Make());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TfrmMain *form = g_window->form;
  const QString ini = g_window->folder + "default/default.ini";
  Fuzz::WriteFile(ini, bytes);
  for (TProgramKind kind : {TProgramKind::Protractor, TProgramKind::Compass, TProgramKind::Calipers})
    Fuzz::CheckSkin(ini, kind);

  g_window->Forget();
  if (!form->Skins->Reload()) return 0;  // refused with its message; the old skin stays
  try {
    form->BuildLayers();
  } catch (const EGraphicsError &e) {
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
  }
  const int64_t pixels = Fuzz::LayerPixels(*form);
  form->NeedsRender = true;
  form->Render();
  // After the render the colour bars are drawn as well: two bars of at most five rows.
  const int64_t drawn = Fuzz::LayerPixels(*form);
  FUZZ_CHECK(pixels <= MaxSkinLayerPixels, QString::number(pixels));
  FUZZ_CHECK(drawn <= MaxSkinLayerPixels + 2 * 5 * int64_t(MaxBitmapSide), QString::number(drawn));
  return 0;
}
