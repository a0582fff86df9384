#include "platform/os/Prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QShowEvent>
#include <vector>

#include "platform/os/Monitors.h"

namespace {

QString &messageCaption() {
  static QString caption;
  return caption;
}

std::function<void(QWidget *)> &windowHook() {
  static std::function<void(QWidget *)> hook;
  return hook;
}

// A box of the prompt service: prepared by the windowing layer, and centred on the primary
// monitor once it has its size (which the box works out while it is being shown).
template <class TBox>
class TPromptBox : public TBox {
 public:
  template <class... TArgs>
  explicit TPromptBox(TArgs &&...args) : TBox(std::forward<TArgs>(args)...) {
    // Message boxes must be seen above the tool windows, which stay on top.
    this->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (windowHook()) windowHook()(this);
  }

 protected:
  void showEvent(QShowEvent *e) override {
    TBox::showEvent(e);
    this->move(CenteredOnPrimary(this->size()));
  }
};

QMessageBox::Icon toQt(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(TModalResult r) {
  switch (r) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrNone: break;
  }
  return QMessageBox::NoButton;
}

TModalResult fromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // A code other than the four buttons counts as Cancel, so it never reads as consent.
    default: return mrCancel;
  }
}

class TQtPrompts : public TPromptService {
 public:
  void ShowMessage(const QString &text) override {
    MessageBox(text, MessageCaption(), TMsgButtons::Ok, TMsgIcon::None, mrOk);
  }

  TModalResult MessageBox(const QString &text, const QString &caption, TMsgButtons buttons,
                          TMsgIcon icon, TModalResult defaultButton) override {
    QMessageBox::StandardButtons set;
    switch (buttons) {
      case TMsgButtons::Ok: set = QMessageBox::Ok; break;
      case TMsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
      case TMsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
      case TMsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    TPromptBox<QMessageBox> box(toQt(icon), caption, text, set);
    box.setDefaultButton(toQt(defaultButton));
    open_.push_back(&box);
    const int answer = box.exec();
    open_.pop_back();
    return fromQt(answer);
  }

  void EndMessageBox(TModalResult answer) override {
    // Only ends the box's event loop; MessageBox takes the entry off the list when its exec()
    // returns.
    if (!open_.empty()) open_.back()->done(toQt(answer));
  }

  bool InputQuery(const QString &caption, const QString &prompt, QString &value) override {
    TPromptBox<QInputDialog> dlg;
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    if (dlg.exec() != QDialog::Accepted) return false;
    value = dlg.textValue();
    return true;
  }

  void Beep() override { QApplication::beep(); }

 private:
  std::vector<QMessageBox *> open_;  // the boxes being shown, innermost last
};

std::unique_ptr<TPromptService> &current() {
  static std::unique_ptr<TPromptService> service = std::make_unique<TQtPrompts>();
  return service;
}

}  // namespace

TPromptService &Prompts() { return *current(); }

void SetMessageCaption(const QString &caption) { messageCaption() = caption; }

void SetPromptWindowHook(std::function<void(QWidget *)> hook) { windowHook() = std::move(hook); }

QString MessageCaption() { return messageCaption(); }

std::unique_ptr<TPromptService> SetPrompts(std::unique_ptr<TPromptService> service) {
  // Replaced before the swap, because Prompts() dereferences the slot without a check. After the
  // swap the parameter holds the previous service.
  if (!service) service = std::make_unique<TQtPrompts>();
  std::swap(current(), service);
  return service;
}

TModalResult TRecordingPrompts::MessageBox(const QString &text, const QString &caption,
                                           TMsgButtons buttons, TMsgIcon icon,
                                           TModalResult defaultButton) {
  boxes.push_back({text, caption, buttons, icon, defaultButton});
  // A queued answer is returned as it is, without a check that the box offers that button.
  if (answers.empty()) return defaultButton;
  TModalResult r = answers.front();
  answers.pop_front();
  return r;
}

bool TRecordingPrompts::InputQuery(const QString &caption, const QString &prompt, QString &value) {
  // Logged before the queue is looked at, so a cancelled query is recorded too.
  inputPrompts << prompt;
  if (inputs.empty()) return false;
  auto [ok, text] = inputs.front();
  inputs.pop_front();
  // The text of a queued refusal is dropped, as a cancelled dialog leaves `value` alone.
  if (ok) value = text;
  return ok;
}

TPromptRecorderGuard::TPromptRecorderGuard() {
  auto rec = std::make_unique<TRecordingPrompts>();
  rec_ = rec.get();
  previous_ = SetPrompts(std::move(rec));
}

TPromptRecorderGuard::~TPromptRecorderGuard() { SetPrompts(std::move(previous_)); }
