// Skin descriptions as a beam tool's current skin (the compass's or the calipers', one target
// each): any ini text reads as the tool's skin with the promises of every skin, and either builds
// layers (the bar, the panels, the tool's own: the compass's figure, the calipers' colour bars
// with their pads) whose pictures stay within the skin bound, or is refused with a message; the
// tool still draws at a small and a wide opening, turned, and its pointer passes over every part.
#include "framework/mainwindow/LayerBudget.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/SkinList.h"
#include "fuzz/BeamFuzzWindow.h"
#include "fuzz/FuzzSkin.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Bitmap32.h"

namespace {
TFuzzWindowOf<TfrmMain> *g_window = nullptr;

// A full redraw, and the one after it when the first found the tool off the window.
void Redraw(TfrmMain &f) {
  f.NeedsRender = true;
  f.Render();
  if (f.NeedsRender) f.Render();
  FUZZ_CHECK(!f.NeedsRender || f.LayersEmpty(), QString());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  TCaliperSkin::UnrecoverableImageHandler() = [] {};
  g_window = new TFuzzWindowOf<TfrmMain>(BeamFuzz::Folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TfrmMain &f = *g_window->form;
  const QString ini = g_window->folder + "default/default.ini";
  Fuzz::WriteFile(ini, bytes);
  Fuzz::CheckSkin(ini, BeamFuzz::kKind);

  g_window->Forget();
  // Read again as the key R does: a skin that cannot be read, or whose layers cannot be made, is
  // refused with its message and the skin in use stays.
  if (!f.Skins->Reload()) return 0;
  f.Angle = 0;
  f.Measurement = 100;
  f.OriginX = 300;
  f.OriginY = 200;
  try {
    f.BuildLayersForNewSkin();
  } catch (const EGraphicsError &e) {
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
  }
  FUZZ_CHECK(Fuzz::LayerPixels(f) <= MaxSkinLayerPixels, QString::number(Fuzz::LayerPixels(f)));
  // A small opening, then the widest turned: the base grows with the opening (the budget counted
  // its widest), and the compass's figure is drawn only where it crosses the window.
  for (auto [angle, opening] : {std::pair{0.0f, 100.0f}, {33.0f, float(f.MaxLength)}}) {
    f.Angle = angle;
    f.Measurement = opening;
    Redraw(f);
    const int64_t drawn = Fuzz::LayerPixels(f);
    FUZZ_CHECK(drawn <= MaxSkinLayerPixels + 800 * 600, QString::number(drawn));
  }
  // The pointer over the tool: every layer's hit test, the cursors and the tips.
  const TToolRect b = f.ToolBounds;
  for (int y = b.Top; y < b.Bottom; y += std::max(1, (b.Bottom - b.Top) / 8))
    for (int x = b.Left; x < b.Right; x += std::max(1, (b.Right - b.Left) / 8))
      f.SrcMouseMove({}, x, y);
  return 0;
}
