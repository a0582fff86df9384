/*
 * Gives the program one shared clipboard object, created on first use and exchangeable through
 * SetClipboard. The Qt one reads as empty and ignores writes while there is no QGuiApplication.
 */
#include "platform/os/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The desktop's clipboard (the CLIPBOARD selection, not the mouse selection).
class TQtClipboard : public TClipboard {
 public:
  QString AsText() override {
    if (!qGuiApp) return QString();
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  }
  void SetAsText(const QString &text) override {
    if (!qGuiApp) return;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
  }
};

std::unique_ptr<TClipboard> &current() {
  static std::unique_ptr<TClipboard> clip = std::make_unique<TQtClipboard>();
  return clip;
}

}  // namespace

TClipboard *Clipboard() { return current().get(); }

std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard) {
  if (!clipboard) clipboard = std::make_unique<TQtClipboard>();
  // The parameter now holds the old clipboard, whose ownership passes to the caller.
  std::swap(current(), clipboard);
  return clipboard;
}

TFakeClipboardGuard::TFakeClipboardGuard() {
  auto fake = std::make_unique<TFakeClipboard>();
  clip_ = fake.get();
  previous_ = SetClipboard(std::move(fake));
}

// The returned fake is destroyed here, so pointers to it end with the guard.
TFakeClipboardGuard::~TFakeClipboardGuard() { SetClipboard(std::move(previous_)); }
