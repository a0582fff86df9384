/*
 * Sorts a request into a web or mail address or a program file, checks it, and hands what passes
 * to a replaceable service. ShellExecute makes the checks common to both kinds, then openAddress
 * or startProgram adds its own and calls the service through Shell(). That service sits in one
 * process-wide slot, which SetShell swaps and the recorder guard borrows for its lifetime.
 */
#include "platform/os/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

class TDesktopShell : public TShellService {
 public:
  bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
  bool StartProgram(const QString &program, const QStringList &arguments,
                    const QString &directory) override {
    return QProcess::startDetached(program, arguments, directory);
  }
};

// Returns a reference to the owning pointer itself, so SetShell can swap it. The desktop service
// is built on first use.
std::unique_ptr<TShellService> &current() {
  static std::unique_ptr<TShellService> shell = std::make_unique<TDesktopShell>();
  return shell;
}

bool hasControlCharacters(const QString &s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

// The scheme of an address ("http", "mailto", ...), lower case; empty when `s` is no address.
// A one-letter scheme is a drive letter, not an address.
QString schemeOf(const QString &s) {
  // "mailto:a@b" gives "mailto", while "C:\x" captures a single letter, gives an empty string and
  // so goes on to startProgram.
  static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  const auto m = re.match(s);
  if (!m.hasMatch() || m.capturedLength(1) < 2) return QString();
  return m.captured(1).toLower();
}

int openAddress(const QString &scheme, const QString &address) {
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
      scheme != QLatin1String("mailto"))
    return SE_ERR_NOASSOC;
  const QUrl url(address, QUrl::TolerantMode);
  if (!url.isValid()) return SE_ERR_NOASSOC;
  if (scheme == QLatin1String("mailto")) {
    // A mail address has no host; its recipient is the path, so "mailto:?subject=x" is refused.
    if (url.path().isEmpty()) return SE_ERR_NOASSOC;
  } else if (url.host().isEmpty()) {
    return SE_ERR_NOASSOC;
  }
  return Shell().OpenUrl(url) ? SHELL_OK : SE_ERR_NOASSOC;
}

int startProgram(const QString &file, const QString &parameters, const QString &directory) {
  QString path = file;
  if (QDir::isRelativePath(path)) {
    // Without a folder to resolve it against, a relative name would depend on the current
    // folder; nothing is searched.
    if (directory.isEmpty()) return SE_ERR_FNF;
    path = QDir(directory).filePath(path);
  }
  const QFileInfo info(path);
  // With the parent folder present only the file is missing; otherwise the path itself is.
  if (!info.exists()) return QFileInfo(info.absolutePath()).isDir() ? SE_ERR_FNF : SE_ERR_PNF;
  // Must come before the isExecutable test, because folders usually carry the execute permission
  // too.
  if (info.isDir()) return SE_ERR_NOASSOC;
  if (!info.isFile()) return SE_ERR_ACCESSDENIED;
  if (!info.isExecutable()) return SE_ERR_NOASSOC;  // a document: no handler is asked
  if (!directory.isEmpty() && !QFileInfo(directory).isDir()) return SE_ERR_PNF;
  const QStringList arguments = QProcess::splitCommand(parameters);
  return Shell().StartProgram(info.absoluteFilePath(), arguments, directory) ? SHELL_OK
                                                                             : SE_ERR_ACCESSDENIED;
}

}  // namespace

int ShellExecute(const QString &Operation, const QString &File, const QString &Parameters,
                 const QString &Directory, int ShowCmd) {
  (void)ShowCmd;
  const QString verb = Operation.trimmed().toLower();
  if (!verb.isEmpty() && verb != QLatin1String("open")) return SE_ERR_NOASSOC;
  const QString target = File.trimmed();
  if (target.isEmpty()) return SE_ERR_FNF;
  // The target is already trimmed, so a line break at its end is dropped, whereas one at the end
  // of Parameters is refused.
  if (hasControlCharacters(target) || hasControlCharacters(Parameters) ||
      hasControlCharacters(Directory))
    return SE_ERR_ACCESSDENIED;
  const QString scheme = schemeOf(target);
  if (!scheme.isEmpty()) return openAddress(scheme, target);
  return startProgram(target, Parameters, Directory);
}

TShellService &Shell() { return *current(); }

std::unique_ptr<TShellService> SetShell(std::unique_ptr<TShellService> service) {
  // Keeps the slot from ever holding null, since Shell() dereferences it unchecked.
  if (!service) service = std::make_unique<TDesktopShell>();
  std::swap(current(), service);
  return service;
}

TShellRecorderGuard::TShellRecorderGuard() {
  auto rec = std::make_unique<TShellRecorder>();
  // Taken before the move; it stays valid while the slot owns the recorder.
  rec_ = rec.get();
  previous_ = SetShell(std::move(rec));
}

// The recorder returned by SetShell is destroyed here, so nested guards must end in reverse order.
TShellRecorderGuard::~TShellRecorderGuard() { SetShell(std::move(previous_)); }
