/*
 * Turns fuzz input bytes into key events on a form that runs against fake desktop services.
 * KeyAction and Paste advance the caller's index only to the last byte used, so the caller's loop
 * must step past it.
 */
#include "fuzz/FuzzWindow.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/gui/Application.h"

TFuzzDesktop::TFuzzDesktop() { monitors->SetMonitors({TFakeMonitors::Make(0, 0, 800, 600, true)}); }

void TFuzzDesktop::Create(TToolMainForm &form) {
  form.CtrlDown = [] { return false; };
  form.OpenCustomUnitsDialog = [] {};
  form.OpenTransparencyDialog = [] {};
  form.OpenAboutThisSkinDialog = [] {};
  form.OpenHelpWindow = [] {};
  form.OnCloseQuery = [](TForm *, bool &CanClose) { CanClose = false; };
  Application->OnException = [](TApplication *, const QString &) {};
  form.FormCreate();
}

// Higher bits are ignored, so callers may pass a wider value: 0xA5 >> 2 is 0x29, which gives Shift
// alone.
TShiftState TFuzzDesktop::Modifiers(uint8_t bits) {
  TShiftState s;
  if (bits & 1) s = s | ssShift;
  if (bits & 2) s = s | ssAlt;
  if (bits & 4) s = s | ssCtrl;
  return s;
}

bool TFuzzDesktop::KeyAction(TForm &form, const uint8_t *data, size_t size, size_t &i,
                             std::span<const uint16_t> keys) {
  const uint8_t b = data[i];
  if (b == 0x0D) {
    form.DispatchKeyDown(VK_RETURN, {}, QChar(13));
  } else if (b == 0x08) {
    form.DispatchKeyDown(VK_BACK, {}, QChar(8));
  } else if (b < 0x20) {
    if (++i >= size) return false;
    // The remainder keeps any byte in range, but `keys` must not be empty.
    const uint16_t key = keys[data[i] % keys.size()];
    const TShiftState shift = Modifiers(b);
    input->modifiers = shift;
    form.DispatchKeyDown(key, shift);
    form.DispatchKeyUp(key, shift);
  } else {
    form.DispatchKeyDown(0, {}, QChar(b));
  }
  return true;
}

void TFuzzDesktop::Paste(TForm &form, const uint8_t *data, size_t size, size_t &i, size_t n) {
  // Needs i < size, or the unsigned subtraction wraps. With size 10, i 3 and n 31, six bytes are
  // pasted and i ends at 9.
  n = std::min(n, size - i - 1);
  clipboard->text = QString::fromLatin1(reinterpret_cast<const char *>(data + i + 1), qsizetype(n));
  i += n;
  form.DispatchKeyDown('V', ssCtrl);
}

void TFuzzDesktop::Forget() {
  // Only the records are emptied; the presenters stay for the next input.
  for (TRecordingPresenter *p : presenters.made) {
    p->shown.clear();
    p->stayOnTop.clear();
  }
  if (TFakeTrayBackend *icon = tray->Last()) icon->balloons.clear();
  prompts->messages.clear();
  prompts->boxes.clear();
  prompts->answers.clear();
  prompts->inputs.clear();
  prompts->inputPrompts.clear();
  menus->shown.clear();
  shell->calls.clear();
  QCoreApplication::processEvents();
}
