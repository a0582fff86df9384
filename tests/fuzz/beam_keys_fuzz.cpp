// A beam tool's main window (the compass's or the calipers', one target each) driven as a user
// would, against the desktop fakes: command keys with any modifiers, typed characters and Enter
// for the calculator, pastes of any text, presses, moves and releases of either button anywhere
// around the tool with any modifiers (drags of every part, the controls and their auto-repeat as
// time goes by), double clicks, any item of the whole menu tree, and answers to the questions
// that an item asks. Afterwards the tool has a finite angle, an opening within its bounds, the
// options in their ranges, a readout that is the reading (unless typing goes on) and a redraw
// that completes on the window.
//
// The first byte chooses the start: the unit, the zoom and, for the compass, the figure and the
// measure type. Then each byte is one action:
//   0x0D Enter, 0x08 Backspace, other bytes below 0x20 a command key (the next byte chooses it,
//   this one's low bits the modifiers), 0x20..0x7E a typed character, 0x7F a redraw,
//   0x80..0x9F a paste of the next (b & 0x1F) bytes, 0xA0..0xBF the mouse (b & 3: left down,
//   move, left up, right click; bits 2..4 the modifiers; the next two bytes the point around the
//   tool's origin), 0xC0..0xCF a menu item (the next byte chooses it, after the menu has
//   opened), 0xD0..0xDF time passing ((next byte + 1) x 4 ms of the timers), 0xE0..0xEF a double
//   click, 0xF0..0xFF an answer for the next question (b & 8: yes or no) with the next (b & 7)
//   bytes as the text of an input box.
#include <cmath>
#include <vector>

#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "fuzz/BeamFuzzWindow.h"
#include "fuzz/FuzzSupport.h"

namespace {
TFuzzWindowOf<TfrmMain> *g_window = nullptr;

const uint16_t kKeys[] = {VK_LEFT,   VK_RIGHT,    VK_UP,     VK_DOWN,  VK_OEM_COMMA,
                          VK_OEM_PERIOD, 'R',      'C',       'K',      'Z',
                          'F',       'L',         'S',       'A',      'M',
                          'Q',       'H',         'N',       VK_F1,    'V',
                          VK_ESCAPE, VK_DELETE,   VK_ADD,    VK_SUBTRACT, VK_MULTIPLY,
                          VK_DIVIDE, VK_DECIMAL,  VK_NUMPAD0, VK_RETURN, VK_BACK,
                          'X',       VK_TAB,      VK_HOME,   VK_SHIFT, VK_CONTROL};

// Every item of the menu tree, depth first.
void Collect(TMenuItem &item, std::vector<TMenuItem *> &out) {
  for (int i = 0; i < item.Count(); ++i) {
    out.push_back(item.Items(i));
    Collect(*item.Items(i), out);
  }
}

// The layers' options as every input starts: changing one rebuilds the layers.
void ResetLayers(TfrmMain &f) {
  bool rebuild = !f.Options->Quality || f.Options->SelectedBaseColor != 0;
  f.Options->Quality = true;
  f.Options->SelectedBaseColor = 0;
#if defined(OLV_FUZZ_CALIPERS)
  rebuild |= !f.Options->ColorBars || f.Options->SelectedSlideColor != 0;
  f.Options->ColorBars = true;
  f.Options->SelectedSlideColor = 0;
#endif
  if (rebuild || f.LayersEmpty()) f.BuildLayers();
}

void Reset(uint8_t start) {
  TfrmMain &f = *g_window->form;
  g_window->input->buttons = {};
  g_window->input->modifiers = {};
  ResetLayers(f);
  f.Typing = false;
  f.ShownText.clear();
  f.Angle = 0;
  f.Measurement = 100;
  f.OriginX = 300;
  f.OriginY = 200;
  const float zooms[] = {1, 0.5f, 2, 1};
  f.ExternalZoom = zooms[(start >> 1) & 3];
  f.Options->StickyAngle = true;
  f.Options->LockAngle = f.Options->LockMeasurement = false;
  f.mnuLockAngle->SetChecked(false);
  f.mnuLockMeasurement->SetChecked(false);
  f.Units->SetSelectedUnit(start & 1);
#if defined(OLV_FUZZ_COMPASS)
  const int shapes[] = {0, 3, 4, 6, 39, 0, 5, 12};
  f.Options->Shape = shapes[(start >> 3) & 7];
  f.Options->Scribe = (start >> 6) & 1;
  f.Options->MeasureType = (start >> 6) % 3;
  f.ApplyMeasureType();
#else
  f.ZeroOffset = 0;
#endif
  g_window->Forget();
}

// A full redraw, and the one after it when the first found the tool off the window.
void Redraw() {
  TfrmMain &f = *g_window->form;
  f.NeedsRender = true;
  f.Render();
  if (f.NeedsRender) f.Render();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  g_window = new TFuzzWindowOf<TfrmMain>(BeamFuzz::Folder());
  TfrmMain &f = *g_window->form;
  f.CtrlDown = [] { return g_window->input->modifiers.Contains(ssCtrl); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  Reset(data[0]);
  TfrmMain &f = *g_window->form;
  TFakeInput &input = *g_window->input;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 0x7F) {
      if (!g_window->KeyAction(f, data, size, i, kKeys)) break;
    } else if (b == 0x7F) {
      Redraw();
    } else if (b < 0xA0) {
      g_window->Paste(f, data, size, i, b & 0x1F);
    } else if (b < 0xC0) {
      if (i + 2 >= size) break;
      const int x = f.OriginX + (int(data[i + 1]) - 64) * 2;
      const int y = f.OriginY + int(data[i + 2]) - 128;
      i += 2;
      const TShiftState shift = TFuzzDesktop::Modifiers(uint8_t(b >> 2));
      input.modifiers = shift;
      input.pos = QPoint(x, y);
      switch (b & 3) {
        case 0:
          input.buttons = ssLeft;
          f.SrcMouseDown(mbLeft, shift | ssLeft, x, y);
          break;
        case 1: f.SrcMouseMove(input.buttons.Contains(ssLeft) ? shift | ssLeft : shift, x, y); break;
        case 2:
          input.buttons = {};
          f.SrcMouseUp(mbLeft, shift, x, y);
          break;
        default:
          f.SrcMouseDown(mbRight, shift | ssRight, x, y);
          f.SrcMouseUp(mbRight, shift, x, y);
          break;
      }
    } else if (b < 0xD0) {
      if (++i >= size) break;
      f.PopupMenu1Popup(&f.PopupMenu1);
      std::vector<TMenuItem *> items;
      Collect(f.PopupMenu1.Items(), items);
      if (!items.empty()) items[data[i] % items.size()]->Click();
    } else if (b < 0xE0) {
      if (++i >= size) break;
      g_window->timers->Advance((uint32_t(data[i]) + 1) * 4);
    } else if (b < 0xF0) {
      f.SrcDblClick();
    } else {
      const size_t n = std::min<size_t>(b & 7, size - i - 1);
      g_window->prompts->inputs.emplace_back(
          true, QString::fromLatin1(reinterpret_cast<const char *>(data + i + 1), qsizetype(n)));
      g_window->prompts->answers.push_back(b & 8 ? mrYes : mrNo);
      i += n;
    }
  }
  // The user lets go of the mouse.
  if (input.buttons.Contains(ssLeft)) {
    input.buttons = {};
    f.SrcMouseUp(mbLeft, {}, f.LastMouseX, f.LastMouseY);
  }
  input.modifiers = {};
  Redraw();
  FUZZ_CHECK(std::isfinite(f.Angle), QString::number(f.Angle));
  FUZZ_CHECK(f.Measurement >= 0 && f.Measurement <= f.MaxLength, QString::number(f.Measurement));
  FUZZ_CHECK(!f.NeedsRender || f.LayersEmpty(), QString());
  FUZZ_CHECK(f.ShownText.size() <= qsizetype(size) + 100, f.ShownText.left(100));
  FUZZ_CHECK(f.Typing || f.ShownText == f.FormatMeasurement(), f.ShownText + " / " + f.FormatMeasurement());
  FUZZ_CHECK(std::isfinite(f.ShownValue), QString::number(f.ShownValue));
  // What the window shows lies on it.
  const TToolRect &b = f.ToolBounds;
  FUZZ_CHECK(f.LayersEmpty() || (0 <= b.Left && b.Left <= b.Right && b.Right <= 800 && 0 <= b.Top &&
                                 b.Top <= b.Bottom && b.Bottom <= 600),
             QString("%1 %2 %3 %4").arg(b.Left).arg(b.Top).arg(b.Right).arg(b.Bottom));
#if defined(OLV_FUZZ_COMPASS)
  const int shape = f.Options->Shape;
  FUZZ_CHECK(shape == 0 || (shape >= 3 && shape <= 39), QString::number(shape));
  FUZZ_CHECK(f.Options->Scribe == 0 || f.Options->Scribe == 1, QString::number(f.Options->Scribe));
  FUZZ_CHECK(f.Options->MeasureType >= 0 && f.Options->MeasureType <= 2,
             QString::number(f.Options->MeasureType));
#else
  FUZZ_CHECK(std::isfinite(f.ZeroOffset), QString::number(f.ZeroOffset));
#endif
  return 0;
}
