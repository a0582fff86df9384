#pragma once
// ShellExecute: opens web and mail addresses with the desktop's handler and starts programs.
//
// - "http://", "https://" and "mailto:" addresses are opened with the desktop's handler.
//   Every other scheme ("file:", "javascript:", custom handlers, ...) is refused, so that text from
//   outside (a skin, a registry value) cannot make the desktop run something.
// - Anything else must name an existing executable file (an absolute path, or one relative to
//   Directory). It is started as its own process, detached, with Parameters split into arguments
//   (blanks separate, double quotes group; no shell is involved, so nothing in the text is
//   expanded or run). Documents and folders are refused.
// - Operation is "open" (any case) or empty; other verbs are refused.
// - The result follows the shell's convention: above 32 on success, else one of the error codes.
//
// What is finally opened or started goes through a replaceable service; tests install a recorder.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

// Show commands (accepted; a started program decides itself how to show).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// Results.
constexpr int SHELL_OK = 42;                    // any value above 32 means success
constexpr int SE_ERR_OOM = 0;                   // the service failed to start it
constexpr int SE_ERR_FNF = 2;                   // file not found
constexpr int SE_ERR_PNF = 3;                   // path not found
constexpr int SE_ERR_ACCESSDENIED = 5;          // refused (not executable, unsafe text)
constexpr int SE_ERR_NOASSOC = 31;              // no handler: refused scheme, verb or document

int ShellExecute(const QString &Operation, const QString &File, const QString &Parameters = QString(),
                 const QString &Directory = QString(), int ShowCmd = SW_SHOWNORMAL);

class TShellService {
 public:
  virtual ~TShellService() = default;
  // Opens an http(s) or mailto address that ShellExecute has checked. True when handed over.
  virtual bool OpenUrl(const QUrl &url) = 0;
  // Starts a checked program with an argument list in a working folder (may be empty).
  virtual bool StartProgram(const QString &program, const QStringList &arguments,
                            const QString &directory) = 0;
};

TShellService &Shell();
// Replaces the service; returns the previous one. Passing nullptr restores the desktop's.
std::unique_ptr<TShellService> SetShell(std::unique_ptr<TShellService> service);

// A service for tests: records what would have been opened or started.
class TShellRecorder : public TShellService {
 public:
  struct Call {
    bool isUrl;
    QString target;  // the address (encoded form) or the program
    QStringList arguments;
    QString directory;
  };
  std::vector<Call> calls;
  bool succeed = true;  // what the recorded calls report

  bool OpenUrl(const QUrl &url) override {
    calls.push_back({true, url.toString(QUrl::FullyEncoded), {}, {}});
    return succeed;
  }
  bool StartProgram(const QString &program, const QStringList &arguments,
                    const QString &directory) override {
    calls.push_back({false, program, arguments, directory});
    return succeed;
  }
};

// Installs a TShellRecorder for the guard's lifetime.
class TShellRecorderGuard {
 public:
  TShellRecorderGuard();
  ~TShellRecorderGuard();
  TShellRecorderGuard(const TShellRecorderGuard &) = delete;
  TShellRecorderGuard &operator=(const TShellRecorderGuard &) = delete;
  TShellRecorder &operator*() { return *rec_; }
  TShellRecorder *operator->() { return rec_; }

 private:
  TShellRecorder *rec_;
  std::unique_ptr<TShellService> previous_;
};
