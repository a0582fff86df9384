#include "platform/gui/Application.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QToolTip>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/gui/WindowManager.h"
#include "platform/os/Prompts.h"

namespace {

TApplication g_application;

std::vector<std::function<void()>> &initializers() {
  static std::vector<std::function<void()>> list;
  return list;
}

// Receives the wake-up that makes the loop run the idle handler again (Done = false).
class TIdleHook : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent *e) override {
    if (e->type() == QEvent::User) return true;  // its only job was to wake the loop
    return QObject::event(e);
  }
};

QPointer<QObject> g_idleHook;

const QString kUnknownError = QStringLiteral("An unexpected error occurred.");

// The Qt application of a program: errors escaping an event handler are reported, not fatal.
class TQtApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      Application->HandleException(e);
    } catch (...) {
      Application->HandleException(kUnknownError);
    }
    return false;
  }
};

}  // namespace

TApplication *const Application = &g_application;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

QString TApplication::ParamStr(int index) const {
  if (index == 0) return ExeName();
  if (index < 0 || index >= params_.size()) return QString();
  return params_[index];
}

QString TApplication::ExeName() const {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !target.empty()) return QString::fromStdString(target.string());
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return params_.isEmpty() ? QString() : params_.first();
}

void TApplication::SetTitle(const QString &title) {
  title_ = title;
  // Not Qt's application display name: the platform appends that to the name of every window,
  // which must stay exactly its caption.
  SetMessageCaption(title);
}

void TApplication::ActivateHint(QPoint screenPos, const QString &text) {
  hint_ = text;
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // A hint breaks its lines at CR LF, LF CR, LF or CR alike; the tip window shows a CR as a
  // blank at the start of the next line, so each break is handed over as one LF.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QToolTip::showText(screenPos, shown, nullptr, QRect(), HintHidePause);
}

void TApplication::CancelHint() { ActivateHint(QPoint(), QString()); }

void TApplication::AddInitializer(std::function<void()> step) {
  initializers().push_back(std::move(step));
}

void TApplication::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  for (const auto &step : initializers())
    if (step) step();
}

void TApplication::AdoptForm(TForm *form) {
  if (!form) return;
  forms_.push_back(form);
  if (!mainForm_) mainForm_ = form;
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    TForm *f = forms_.back();
    f->Free();  // removes itself from forms_ through FormDestroyed
    if (!forms_.empty() && forms_.back() == f) forms_.pop_back();
  }
  mainForm_ = nullptr;
}

void TApplication::FormDestroyed(TForm *form) {
  for (auto it = forms_.begin(); it != forms_.end(); ++it)
    if (*it == form) {
      forms_.erase(it);
      break;
    }
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
  InstallIdleHook();
  if (terminated_ || !QCoreApplication::instance()) return;
  // Hiding the last window (into the notification area) must not end the program.
  if (qGuiApp) QGuiApplication::setQuitOnLastWindowClosed(false);
  if (ShowMainForm && mainForm_) Guard([this] { mainForm_->Show(); });
  if (terminated_) return;
  QCoreApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  // Ends every running loop of the thread, nested modal ones included; before Run it does
  // nothing and Run returns at once.
  if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::InstallIdleHook() {
  if (g_idleHook || !QCoreApplication::instance()) return;
  QAbstractEventDispatcher *dispatcher =
      QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  if (!dispatcher) return;
  auto *hook = new TIdleHook(QCoreApplication::instance());
  g_idleHook = hook;
  idleHook_ = hook;
  // aboutToBlock comes when the dispatcher has nothing left to do and is about to sleep (with
  // Qt's own Unix dispatcher; the glib one may also emit it with posted events pending).
  QObject::connect(
      dispatcher, &QAbstractEventDispatcher::aboutToBlock, hook,
      [this] {
        if (!OnIdle) return;
        if (!DoIdle()) RequestIdleAgain();
      },
      Qt::DirectConnection);
}

void TApplication::RequestIdleAgain() {
  if (g_idleHook) QCoreApplication::postEvent(g_idleHook, new QEvent(QEvent::User));
}

bool TApplication::DoIdle() {
  if (inIdle_ || !OnIdle) return true;
  inIdle_ = true;
  ++idleCalls_;
  bool done = true;
  try {
    OnIdle(this, done);
  } catch (const std::exception &e) {
    // Reported once; waiting for the next event keeps a failing handler from spinning.
    done = true;
    HandleException(e);
  } catch (...) {
    done = true;
    HandleException(kUnknownError);
  }
  inIdle_ = false;
  return done;
}

void TApplication::HandleException(const std::exception &e) {
  const char *what = e.what();
  HandleException(what && *what ? QString::fromUtf8(what) : kUnknownError);
}

void TApplication::HandleException(const QString &message) {
  if (OnException) {
    try {
      OnException(this, message);
      return;
    } catch (...) {
      // A failing handler falls back to the plain report.
    }
  }
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  ShowMessage(message);
}

bool TApplication::Guard(const std::function<void()> &body) {
  try {
    body();
    return true;
  } catch (const std::exception &e) {
    HandleException(e);
  } catch (...) {
    HandleException(kUnknownError);
  }
  return false;
}

int TApplication::AddTerminateQuery(std::function<bool()> query) {
  const int id = nextQueryId_++;
  queries_.push_back({id, std::move(query)});
  return id;
}

void TApplication::RemoveTerminateQuery(int id) {
  for (auto it = queries_.begin(); it != queries_.end(); ++it)
    if (it->id == id) {
      queries_.erase(it);
      return;
    }
}

bool TApplication::QueryTerminate() {
  if (endingSession_) return true;
  const auto queries = queries_;
  for (const Query &q : queries) {
    bool ok = true;
    if (!Guard([&] { ok = !q.fn || q.fn(); })) ok = false;
    if (!ok) return false;
  }
  return true;
}

void TApplication::EndSession() {
  if (!endingSession_) {
    endingSession_ = true;
    // Close does nothing while another close of the form is under way.
    if (TForm *main = MainForm()) Guard([main] { main->Close(); });
  }
  Terminate();
}

void TApplicationHost::PrepareEnvironment() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt's own Unix dispatcher: its aboutToBlock means "the queue is empty".
  qputenv("QT_NO_GLIB", "1");
  // The tools measure device pixels.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here: the message loop does the rest.
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void TApplicationHost::CloseOnTerminationSignals() {
  if (g_signalPipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
    g_signalPipe[0] = g_signalPipe[1] = -1;
    return;
  }
  auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char buf[16];
    while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
    Application->EndSession();
  });
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

TApplicationHost::TApplicationHost(int &argc, char **argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  Application->SetCommandLine(args);  // before Qt takes its own options out of argv
  PrepareEnvironment();
  if (!QCoreApplication::instance()) app_ = std::make_unique<TQtApplication>(argc, argv);
  Application->InstallIdleHook();
  CloseOnTerminationSignals();
  // Message boxes and questions stand above the tool, as the program's dialogs do.
  SetPromptWindowHook([](QWidget *box) { WindowManager::StandAboveMainForm(box); });
}

TApplicationHost::~TApplicationHost() {
  Application->DestroyForms();
  app_.reset();
}

int TApplicationHost::Main(const std::function<void()> &body) {
  return Application->Guard(body) ? 0 : 1;
}
