#pragma once
// Message boxes, questions, input boxes and the beep, behind one replaceable service so that
// tests answer them without a display and nothing blocks in CI.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QWidget;

enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class TPromptService {
 public:
  virtual ~TPromptService() = default;
  // A plain message with the application title as caption and an Ok button.
  virtual void ShowMessage(const QString &text) = 0;
  // A message box; `defaultButton` is the preselected answer. Returns the answer.
  virtual TModalResult MessageBox(const QString &text, const QString &caption, TMsgButtons buttons,
                                  TMsgIcon icon, TModalResult defaultButton) = 0;
  // An input box; true when the user confirmed, with `value` replaced by the text.
  virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
  virtual void Beep() = 0;
  // Ends the message box that is open (the innermost one) as if `answer` had been chosen, for a
  // question that the program's own state has answered meanwhile; nothing when none is open.
  virtual void EndMessageBox(TModalResult answer) {}
};

// The service in use (the Qt one unless replaced).
TPromptService &Prompts();
// Replaces the service; returns the previous one. Passing nullptr restores the Qt service.
std::unique_ptr<TPromptService> SetPrompts(std::unique_ptr<TPromptService> service);

// Platform code only: what is done to every message box and input box before it is shown (the
// windowing layer makes it stand above the program's main window). The boxes are centred on the
// primary monitor's work area.
void SetPromptWindowHook(std::function<void(QWidget *box)> hook);

// The caption of ShowMessage's box: the application's title (TApplication::SetTitle sets it).
void SetMessageCaption(const QString &caption);
QString MessageCaption();

inline void ShowMessage(const QString &text) { Prompts().ShowMessage(text); }
inline void Beep() { Prompts().Beep(); }

// A service for tests: records everything and answers from queues (default answers when empty).
class TRecordingPrompts : public TPromptService {
 public:
  struct Shown {
    QString text, caption;
    TMsgButtons buttons;
    TMsgIcon icon;
    TModalResult defaultButton;
  };
  QStringList messages;            // ShowMessage texts, in order
  std::vector<Shown> boxes;        // MessageBox calls, in order
  std::deque<TModalResult> answers;  // answers for MessageBox; empty: the default button
  std::deque<std::pair<bool, QString>> inputs;  // answers for InputQuery; empty: cancelled
  QStringList inputPrompts;
  int beeps = 0;

  void ShowMessage(const QString &text) override { messages << text; }
  TModalResult MessageBox(const QString &text, const QString &caption, TMsgButtons buttons,
                          TMsgIcon icon, TModalResult defaultButton) override;
  bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
  void Beep() override { ++beeps; }
};

// Installs a TRecordingPrompts for the lifetime of the guard and restores the previous service.
class TPromptRecorderGuard {
 public:
  TPromptRecorderGuard();
  ~TPromptRecorderGuard();
  TRecordingPrompts &operator*() { return *rec_; }
  TRecordingPrompts *operator->() { return rec_; }

 private:
  TRecordingPrompts *rec_;
  std::unique_ptr<TPromptService> previous_;
};
