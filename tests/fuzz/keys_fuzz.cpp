// Typed keys on the protractor's main window, against the desktop fakes: any sequence of command
// keys (with any modifiers), typed characters and Enter for the calculator, pastes of any text and
// redraws leaves the tool with finite angles, arm lengths within their bounds, a bounded readout
// and a redraw that completes.
#include <cmath>

#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWindow.h"
#include "protractor/MainForm.h"
#include "support/progfolder_fixture.h"

namespace {
TFuzzWindowOf<TfrmMain> *g_window = nullptr;

const uint16_t kKeys[] = {VK_LEFT,     VK_RIGHT,   VK_UP,       VK_DOWN,  VK_OEM_COMMA,
                          VK_OEM_PERIOD, 'R',      'C',         'I',      'K',
                          'F',         'L',        'S',         'A',      'Q',
                          'H',         'N',        VK_F1,       'V',      VK_ESCAPE,
                          VK_DELETE,   VK_ADD,     VK_SUBTRACT, VK_MULTIPLY, VK_DIVIDE,
                          VK_DECIMAL,  VK_NUMPAD0, VK_RETURN,   VK_BACK,  'X',
                          VK_TAB,      VK_HOME};

void Reset(uint8_t unit) {
  TfrmMain &f = *g_window->form;
  f.Typing = false;
  f.ShownText.clear();
  f.AngleA = 0;
  f.AngleB = 90;
  f.MeasurementA = f.MeasurementB = 200;
  f.ZeroOffset = 0;
  f.OriginX = 300;
  f.OriginY = 200;
  f.Options->StickyAngle = true;
  f.Options->LinkAngles = false;
  f.Units->SetSelectedUnit(unit % std::max(1, f.Units->Count));
  g_window->Forget();
}

void Redraw() {
  g_window->form->NeedsRender = true;
  g_window->form->Render();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  g_window = new TFuzzWindowOf<TfrmMain>(ProgFolder::Make());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  Reset(data[0]);
  TfrmMain &f = *g_window->form;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == 0x7F) {
      Redraw();
    } else if (b < 0x7F) {
      if (!g_window->KeyAction(f, data, size, i, kKeys)) break;
    } else {
      g_window->Paste(f, data, size, i, b & 0x1F);
    }
  }
  Redraw();
  FUZZ_CHECK(std::isfinite(f.AngleA) && std::isfinite(f.AngleB),
             QString("%1 %2").arg(f.AngleA).arg(f.AngleB));
  FUZZ_CHECK(f.MeasurementA >= 0 && f.MeasurementA <= f.MaxLength && f.MeasurementB >= 0 &&
                 f.MeasurementB <= f.MaxLength,
             QString("%1 %2").arg(f.MeasurementA).arg(f.MeasurementB));
  FUZZ_CHECK(f.ShownText.size() <= qsizetype(size) + 100, f.ShownText.left(100));
  FUZZ_CHECK(!f.NeedsRender || f.LayersEmpty(), QString());
  return 0;
}
