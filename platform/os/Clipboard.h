#pragma once
// The clipboard's text, behind a replaceable service so that tests need no display.

#include <QString>
#include <memory>

class TClipboard {
 public:
  virtual ~TClipboard() = default;
  // The clipboard's text; empty when it holds none.
  virtual QString AsText() = 0;
  // Puts text on the clipboard (replacing what it held). Empty text is allowed.
  virtual void SetAsText(const QString &text) = 0;
  bool HasText() { return !AsText().isEmpty(); }
};

// The clipboard in use (the desktop's, through Qt, unless replaced).
TClipboard *Clipboard();
// Replaces the clipboard; returns the previous one. Passing nullptr restores the desktop's.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard);

// An in-memory clipboard for tests.
class TFakeClipboard : public TClipboard {
 public:
  QString text;
  int writes = 0;
  QString AsText() override { return text; }
  void SetAsText(const QString &t) override {
    text = t;
    ++writes;
  }
};

// Installs a TFakeClipboard for the guard's lifetime.
class TFakeClipboardGuard {
 public:
  TFakeClipboardGuard();
  ~TFakeClipboardGuard();
  TFakeClipboardGuard(const TFakeClipboardGuard &) = delete;
  TFakeClipboardGuard &operator=(const TFakeClipboardGuard &) = delete;
  TFakeClipboard &operator*() { return *clip_; }
  TFakeClipboard *operator->() { return clip_; }

 private:
  TFakeClipboard *clip_;
  std::unique_ptr<TClipboard> previous_;
};
