#pragma once
// The application object: command line, title, tag, main form, message loop, idle handler and the
// default handling of errors that escape an event handler.
//
// A program's main() starts with a TApplicationHost, which keeps the raw command line before Qt
// sees it, prepares the environment (X11 platform unless one is chosen, Qt's own Unix event
// dispatcher, no high-DPI scaling: the tools measure device pixels) and creates the Qt application.
// Then it uses the global `Application` as the programs expect:
//
//   int main(int argc, char **argv) {
//     TApplicationHost host(argc, argv);
//     return host.Main([&] {
//       ... Application->ParamStr(i) ...
//       Application->Initialize();
//       Application->SetTitle("...");
//       Application->CreateForm(frmMain);
//       Application->Run();
//     });
//   }
//
// Rules:
// - Idle: OnIdle runs each time the event queue has run empty, before the thread sleeps (also in
//   modal loops, never inside ProcessMessages and never re-entrantly). Done starts true; a handler
//   that leaves it true waits for the next event, one that sets it false is called again as soon as
//   the queue is empty again. An error escaping the handler is reported and counts as Done.
// - Errors that escape an event handler (mouse, keys, timers, idle, a form's creation) go to
//   HandleException: OnException when set, otherwise a message box with the error's text; the
//   program goes on.
// - Terminate ends Run when control is back in the loop (also from a modal loop). Closing the main
//   form terminates the program unless a terminate query (see AddTerminateQuery) says no.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Forms.h"

class TApplication;
class QObject;

using TIdleEvent = std::function<void(TApplication *Sender, bool &Done)>;
using TExceptionEvent = std::function<void(TApplication *Sender, const QString &Message)>;

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication &) = delete;
  TApplication &operator=(const TApplication &) = delete;

  // Command line, as the process got it (index 0 is the program as started).
  int ParamCount() const { return int(params_.size()) - 1; }
  // Argument `index` (0 = the program); empty for a bad index.
  QString ParamStr(int index) const;
  // Replaces the kept command line, program first (the host sets it; tests may too). ParamStr(0)
  // stays ExeName(), the full path, whatever the program was started as.
  void SetCommandLine(const QStringList &args) { params_ = args; }
  // The full path of the running program file (from /proc/self/exe, links resolved).
  QString ExeName() const;

  QString Title() const { return title_; }
  // Also the caption of ShowMessage's box; the windows' names stay their captions.
  void SetTitle(const QString &title);
  int Tag = 0;

  // Hint timing in milliseconds: how long a hint stays, and the pause before the next one.
  int HintHidePause = 2500;
  int HintShortPause = 50;
  int HintPause = 500;
  // Shows `text` as a hint at the screen point for HintHidePause ms (an empty text hides it).
  void ActivateHint(QPoint screenPos, const QString &text);
  void CancelHint();
  QString ShownHint() const { return hint_; }

  // Runs the start-up work registered with AddInitializer (once; later calls do nothing).
  void Initialize();
  // Start-up work that Initialize runs, in order of registration (the automation support).
  static void AddInitializer(std::function<void()> step);
  bool Initialized() const { return initialized_; }

  // Creates a form of class T (constructed with `args`), stores it in `Reference` before its
  // OnCreate runs, makes it the main form when it is the first one so created, and runs OnCreate.
  // The application owns the form; it is destroyed with the application unless freed earlier.
  template <class T, class... Args>
  void CreateForm(T *&Reference, Args &&...args) {
    T *form = new T(std::forward<Args>(args)...);
    Reference = form;
    AdoptForm(form);
    form->Created();
  }
  TForm *MainForm() const { return mainForm_; }
  // Makes `form` the main form (nullptr: none).
  void SetMainForm(TForm *form) { mainForm_ = form; }
  bool ShowMainForm = true;  // Run shows the main form
  // Takes ownership of a form (freed by DestroyForms unless freed earlier).
  void AdoptForm(TForm *form);
  // Frees every form the application owns, the last created first.
  void DestroyForms();

  // The message loop: shows the main form (when ShowMainForm) and runs until Terminate.
  // Returns at once when Terminate was called before.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending event, then returns (no idle handler, no waiting).
  void ProcessMessages();

  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  // Hooks the idle handler into the event loop (done by the host and by Run; idempotent).
  void InstallIdleHook();
  // One idle pass as the loop makes it: runs OnIdle unless it is already running; returns Done.
  bool DoIdle();
  int IdleCalls() const { return idleCalls_; }

  // Reports an error that escaped an event handler (OnException, else a message box).
  void HandleException(const std::exception &e);
  void HandleException(const QString &message);
  // Runs `body`, sending any error it throws to HandleException; true when it ran through.
  bool Guard(const std::function<void()> &body);

  // Asked when closing the main form would end the program; every query must agree (true).
  // While the session ends (EndSession) they are not asked.
  int AddTerminateQuery(std::function<bool()> query);
  void RemoveTerminateQuery(int id);
  bool QueryTerminate();

  // The end of the session (a termination signal): the main form closes as its Exit does, so
  // the program saves, without the terminate queries (nobody may be left to answer a question),
  // and the message loop ends whatever that close did. A close already under way, with its
  // question on screen, is not started again: the loop ends all the same, that question with it.
  void EndSession();

  // For TForm: a form is being destroyed (it leaves the owned list, the main form slot).
  void FormDestroyed(TForm *form);

 private:
  void RequestIdleAgain();

  QStringList params_;
  QString title_;
  QString hint_;
  bool initialized_ = false;
  bool terminated_ = false;
  bool endingSession_ = false;
  bool inIdle_ = false;
  int idleCalls_ = 0;
  TForm *mainForm_ = nullptr;
  std::vector<TForm *> forms_;
  struct Query {
    int id;
    std::function<bool()> fn;
  };
  std::vector<Query> queries_;
  int nextQueryId_ = 1;
  QObject *idleHook_ = nullptr;
};

// The application object of the process (exists from static initialisation on; its Qt parts work
// once a Qt application exists).
extern TApplication *const Application;

// Owns the Qt application of a program. Create it first thing in main().
class TApplicationHost {
 public:
  TApplicationHost(int &argc, char **argv);
  ~TApplicationHost();
  TApplicationHost(const TApplicationHost &) = delete;
  TApplicationHost &operator=(const TApplicationHost &) = delete;

  // Runs the program block; an error escaping it is reported (message box) and gives exit code 1.
  // Returns 0 otherwise.
  int Main(const std::function<void()> &body);

  // What the host sets before the Qt application exists (also usable by other entry points):
  // QT_QPA_PLATFORM=xcb when unset, QT_NO_GLIB=1, QT_ENABLE_HIGHDPI_SCALING=0 and no scale factors.
  static void PrepareEnvironment();

  // SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in a terminal) end the program through
  // Application->EndSession: the main form closes as its Exit does (the program saves) and the
  // message loop ends, with no question in between and also while another close's question is
  // on screen. Without a main form the loop ends at once. The host installs this; tests may call
  // it.
  static void CloseOnTerminationSignals();

 private:
  std::unique_ptr<class QApplication> app_;
};
