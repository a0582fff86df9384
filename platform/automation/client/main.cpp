// olvaren-automation: drives a tool's automation object from the command line.
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMap>
#include <QSocketNotifier>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <iostream>
#include <string>
#include <unistd.h>

#include "platform/automation/client/AutomationClient.h"

namespace {

const char *kUsage =
    "usage: olvaren-automation [--timeout MS] PROGID [COMMAND [ARGS...] [-- COMMAND ...]]\n"
    "       olvaren-automation -h | --help\n"
    "\n"
    "Creates the application object of PROGID (Protractor.OlvarenProtractor, Compass.OlvarenCompass\n"
    "or Calipers.OlvarenCalipers) and runs the commands on it, in order; separate commands with a\n"
    "lone \"--\". Without a command it reads one command per line from standard input (blank\n"
    "lines and lines starting with # are skipped) and keeps the object until the input ends. A\n"
    "member of a sub-object is named Sub.Member (Units.Names, Skins.SkinsCount).\n"
    "\n"
    "commands:\n"
    "  info                        print the owner's bus name and the object's path\n"
    "  members [SUB]               list the members: kind, name, dispid, arguments, result, help\n"
    "  get MEMBER [ARGS...]        print a property\n"
    "  put MEMBER [ARGS...] VALUE  set a property\n"
    "  call METHOD [ARGS...]       call a method (its result, if any, is printed)\n"
    "  id NAME                     print the dispid of a member name\n"
    "  invoke DISPID KIND [ARGS...]  call by dispid; KIND 1 method, 2 get, 4 put; an argument is\n"
    "                              a number, true/false or text, or typed: double:1.5 int32:3\n"
    "                              boolean:true string:text\n"
    "  errorinfo [SUB]             print the last failure: hresult, source, description\n"
    "  events [SECONDS]            connect a sink and print each event (OnUpdate, OnQuit) until\n"
    "                              OnQuit or SECONDS have passed (0 or none: no limit)\n"
    "  wait SECONDS                keep the object (and print events) for SECONDS; 0: until killed\n"
    "                              (SECONDS may have a fraction: 0.5)\n"
    "  release [SUB]               release the reference\n"
    "\n"
    "Booleans print as -1 (true) and 0 (false). A failure prints \"error: NAME 0xCODE SOURCE:\n"
    "DESCRIPTION\" on standard error; the exit status is 1 then (2 for a usage error, 3 when the\n"
    "object cannot be created).\n"
    "\n"
    "A running tool serves only the first client that creates its object; every later creation\n"
    "makes the bus start a new copy of the tool for that client, which ends with it. The client\n"
    "then writes a line starting with \"note:\" on standard error. To drive the tool on the screen,\n"
    "keep one client for the whole session.\n";

// One buffered stream for the results of commands and for the events the sink prints, so the two
// come out in the order they were written.
QTextStream &out() {
  static QTextStream s(stdout);
  return s;
}

// Narrowing to float first lets to_chars find the shortest text that reads back as the same float:
// 0.1f widened to double is 0.10000000149011612, yet prints as 0.1. to_chars writes no terminating
// null, hence the explicit length.
QString FloatText(double d) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

// An invalid value gives an empty text. A true double gets 17 significant digits, enough to read
// back exactly, so 0.1 shows as 0.10000000000000001. List elements are joined by blanks and
// formatted as true doubles whatever the caller passed.
QString ValueText(const QVariant &v, bool floatResult) {
  if (!v.isValid()) return QString();
  switch (v.metaType().id()) {
    case QMetaType::Double: return floatResult ? FloatText(v.toDouble()) : QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Short: return QString::number(v.value<short>());
    case QMetaType::QVariantList: {
      QStringList parts;
      for (const auto &e : v.toList()) parts << ValueText(e, false);
      return parts.join(QLatin1Char(' '));
    }
    default: return v.toString();
  }
}

// A prefix is tried first and fixes the type; a number that can't be parsed after one becomes 0,
// and "boolean:" gives -1 only for exactly "true". Without a prefix the order is int, double,
// true/false, text: "3" is an int, "1.5" a double, and "3000000000" also a double because it
// overflows int. "string:12" is the way to send digits as text.
QVariant TypedArg(const QString &a) {
  auto after = [&](const char *p) { return a.mid(int(strlen(p))); };
  if (a.startsWith(QLatin1String("double:"))) return after("double:").toDouble();
  if (a.startsWith(QLatin1String("int32:"))) return after("int32:").toInt();
  if (a.startsWith(QLatin1String("int16:"))) return QVariant::fromValue(short(after("int16:").toInt()));
  if (a.startsWith(QLatin1String("boolean:")))
    return QVariant::fromValue(short(after("boolean:") == QLatin1String("true") ? -1 : 0));
  if (a.startsWith(QLatin1String("string:"))) return after("string:");
  bool ok = false;
  const int i = a.toInt(&ok);
  if (ok) return i;
  const double d = a.toDouble(&ok);
  if (ok) return d;
  if (a == QLatin1String("true")) return QVariant::fromValue(short(-1));
  if (a == QLatin1String("false")) return QVariant::fromValue(short(0));
  return a;
}

// A time in seconds as the commands take it: a number (a fraction allowed) of at least 0, in
// milliseconds; 0 stays 0 ("no limit"). Anything else is a usage error.
int Milliseconds(const QString &command, const QString &text) {
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  if (!ok || !std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument(
        QStringLiteral("%1 takes a time in seconds (such as 0.5), not \"%2\"").arg(command, text).toStdString());
  if (seconds == 0) return 0;
  return int(std::clamp(std::ceil(seconds * 1000), 1.0, double(INT_MAX)));
}

QString KindText(TInvokeKind k) {
  return k == INVOKE_PROPERTYGET ? QStringLiteral("get") : k == INVOKE_PROPERTYPUT ? QStringLiteral("put")
                                                                                 : QStringLiteral("method");
}

// The isFloat flag matters only for "d"; a bus type not known here is shown by its code.
QString TypeText(const QString &t, bool isFloat) {
  if (t == QLatin1String("d")) return isFloat ? QStringLiteral("float") : QStringLiteral("double");
  if (t == QLatin1String("i")) return QStringLiteral("long");
  if (t == QLatin1String("n")) return QStringLiteral("Boolean");
  if (t == QLatin1String("s")) return QStringLiteral("text");
  if (t == QLatin1String("o")) return QStringLiteral("interface");
  return t;
}

class TSession {
 public:
  TSession(TRemoteObject app) : app_(std::move(app)) {}

  // Runs one command; throws EOleException on a failed call, std::invalid_argument on misuse.
  bool Run(const QStringList &cmd) {
    if (cmd.isEmpty()) return true;
    const QString verb = cmd[0].toLower();
    const QStringList args = cmd.mid(1);
    if (verb == QLatin1String("info")) {
      out() << app_.Owner() << ' ' << app_.Path() << Qt::endl;
    } else if (verb == QLatin1String("members")) {
      const TRemoteObject o = objectOf(args.value(0) + (args.isEmpty() ? "" : "."), nullptr);
      for (const auto &m : o.Members()) {
        QStringList a;
        for (int i = 0; i < m.ArgNames.size(); ++i) a << m.ArgNames[i] + ": " + TypeText(m.ArgTypes[i], true);
        QString line = QStringLiteral("%1 %2 [%3] (%4)").arg(KindText(m.Kind), m.Name).arg(m.DispId).arg(a.join(", "));
        if (!m.ResultType.isEmpty())
          line += " -> " + (m.ResultInterface.isEmpty() ? TypeText(m.ResultType, m.FloatResult) : m.ResultInterface);
        if (!m.HelpString.isEmpty()) line += "  \"" + m.HelpString + "\"";
        out() << line << Qt::endl;
      }
    } else if (verb == QLatin1String("get") || verb == QLatin1String("put") || verb == QLatin1String("call")) {
      if (args.isEmpty()) throw std::invalid_argument("missing member name");
      QString member;
      const TRemoteObject o = objectOf(args[0], &member);
      QVariantList values;
      for (const auto &a : args.mid(1)) values << a;
      if (verb == QLatin1String("put")) {
        if (values.isEmpty()) throw std::invalid_argument("missing value");
        const QVariant v = values.takeLast();
        o.Put(member, values, v);
      } else {
        const QVariant r = verb == QLatin1String("get") ? o.Get(member, values) : o.Call(member, values);
        bool isFloat = false;
        for (const auto &m : o.Members())
          if (m.Name.compare(member, Qt::CaseInsensitive) == 0 && m.Kind != INVOKE_PROPERTYPUT) isFloat = m.FloatResult;
        if (r.isValid()) out() << ValueText(r, isFloat) << Qt::endl;
      }
    } else if (verb == QLatin1String("id")) {
      if (args.isEmpty()) throw std::invalid_argument("missing name");
      QString member;
      const TRemoteObject o = objectOf(args[0], &member);
      out() << o.GetIDsOfNames(member) << Qt::endl;
    } else if (verb == QLatin1String("invoke")) {
      if (args.size() < 2) throw std::invalid_argument("invoke needs DISPID and KIND");
      bool ok1 = false, ok2 = false;
      const int dispId = args[0].toInt(&ok1);
      const int kind = args[1].toInt(&ok2);
      if (!ok1 || !ok2) throw std::invalid_argument("DISPID and KIND must be numbers");
      QVariantList values;
      for (const auto &a : args.mid(2)) values << TypedArg(a);
      const QVariant r = app_.Invoke(dispId, kind, values);
      const QString t = ValueText(r, true);
      if (!t.isEmpty()) out() << t << Qt::endl;
    } else if (verb == QLatin1String("errorinfo")) {
      const TRemoteObject o = objectOf(args.value(0) + (args.isEmpty() ? "" : "."), nullptr);
      const TOleErrorInfo e = o.GetErrorInfo();
      out() << "0x" << QString::number(quint32(e.ErrorCode), 16).rightJustified(8, '0').toUpper() << ' '
            << e.Source << ": " << e.Description << Qt::endl;
    } else if (verb == QLatin1String("events")) {
      const int ms = Milliseconds(verb, args.value(0, QStringLiteral("0")));
      connectSink();
      WaitUntil([this] { return quit_; }, ms > 0 ? ms : INT_MAX);
    } else if (verb == QLatin1String("wait")) {
      const int ms = Milliseconds(verb, args.value(0, QStringLiteral("0")));
      WaitUntil([] { return false; }, ms > 0 ? ms : INT_MAX);
    } else if (verb == QLatin1String("release")) {
      const TRemoteObject o = objectOf(args.value(0) + (args.isEmpty() ? "" : "."), nullptr);
      o.Release();
    } else {
      throw std::invalid_argument(("unknown command " + cmd[0]).toStdString());
    }
    return true;
  }

 private:
  // "Units.Names" -> the Units sub-object and "Names"; "Name" -> the application object.
  TRemoteObject objectOf(const QString &dotted, QString *member) {
    QStringList parts = dotted.split(QLatin1Char('.'));
    // split returns at least one part even for an empty text, so there is always a last one to
    // take.
    const QString last = parts.takeLast();
    if (member) *member = last;
    TRemoteObject o = app_;
    QString key;
    for (const auto &p : parts) {
      if (p.isEmpty()) continue;
      // The key is the path so far, ".A" and then ".A.B" for "A.B.C", which keeps sub-objects of
      // the same name under different parents apart. Each path is fetched once per session and
      // reused afterwards.
      key += "." + p;
      if (!subs_.contains(key)) subs_.insert(key, o.GetObject(p));
      o = subs_.value(key);
    }
    return o;
  }

  void connectSink() {
    // One sink serves the session; a second connection would print each event twice.
    if (sink_) return;
    sink_ = std::make_unique<TEventSinkObject>(QDBusConnection::sessionBus(), app_.Interface() + "Events");
    // Set before Advise, since an event may arrive as soon as the sink is connected.
    sink_->OnEvent = [this](const QString &e) {
      out() << e << Qt::endl;
      if (e == QLatin1String("OnQuit")) quit_ = true;
    };
    Advise(app_, *sink_);
  }

  TRemoteObject app_;
  // Sub-objects already fetched, by their dotted path with a leading point.
  QMap<QString, TRemoteObject> subs_;
  std::unique_ptr<TEventSinkObject> sink_;
  bool quit_ = false;
};

void PrintError(const EOleException &e) {
  std::cerr << "error: " << HResultName(e.ErrorCode).toStdString() << " 0x"
            << QString::number(quint32(e.ErrorCode), 16).rightJustified(8, '0').toUpper().toStdString() << ' '
            << e.Source.toStdString() << ": " << e.Message.toStdString() << std::endl;
}

// Says that the object lives in a process the bus has just started for this client, not in a
// tool that was running, and how to reach a running tool.
void PrintStartedNote(const QString &progId, const TRemoteObject &object) {
  const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(object.Owner());
  const QString process = pid.isValid() ? QStringLiteral("a new process (pid %1)").arg(pid.value())
                                        : QStringLiteral("a new process");
  std::cerr << QStringLiteral(
                   "note: %1: no running tool offered its object, so the bus started %2 for this "
                   "client; what the client does shows in that copy, not in a tool already on the "
                   "screen, and the copy ends with the client (a tool serves only the first client "
                   "that creates its object: to drive it, keep that one client for the whole "
                   "session, with the commands after \"--\" or one per line on standard input)")
                   .arg(progId, process)
                   .toStdString()
            << std::endl;
}

// The flag any tells an empty quoted word from a mere run of blanks, so put Caption "" yields
// three words, the last one empty. Escapes also work inside quotes, a backslash at the very end of
// the line stands for itself, and an unclosed quote runs to the end.
QStringList SplitLine(const QString &line) {
  // Words separated by blanks; double quotes group, a backslash escapes the next character.
  QStringList words;
  QString cur;
  bool inQuotes = false, any = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('\\') && i + 1 < line.size()) {
      cur += line[++i];
      any = true;
    } else if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
      any = true;
    } else if (c.isSpace() && !inQuotes) {
      if (any) words << cur;
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) words << cur;
  return words;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int timeout = 30000;
  while (!args.isEmpty() && args[0].startsWith(QLatin1Char('-'))) {
    const QString opt = args.takeFirst();
    if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
      std::cout << kUsage;
      return 0;
    }
    if (opt == QLatin1String("--timeout") && !args.isEmpty()) {
      bool ok = false;
      timeout = args.takeFirst().toInt(&ok);
      if (ok && timeout > 0) continue;
      std::cerr << "error: --timeout takes a time in milliseconds above 0" << std::endl;
      return 2;
    }
    std::cerr << kUsage;
    return 2;
  }
  if (args.isEmpty()) {
    std::cerr << kUsage;
    return 2;
  }
  const QString progId = args.takeFirst();
  // A time that is not one is a usage error before anything is created (a creation may start a
  // tool process).
  for (int i = 0; i < args.size(); ++i) {
    const QString verb = args[i].toLower();
    const bool first = i == 0 || args[i - 1] == QLatin1String("--");
    if (!first || (verb != QLatin1String("wait") && verb != QLatin1String("events"))) continue;
    try {
      if (i + 1 < args.size() && args[i + 1] != QLatin1String("--")) Milliseconds(verb, args[i + 1]);
    } catch (const std::invalid_argument &e) {
      std::cerr << "error: " << e.what() << std::endl;
      return 2;
    }
  }
  if (!QDBusConnection::sessionBus().isConnected()) {
    std::cerr << "error: no session bus" << std::endl;
    return 3;
  }
  TRemoteObject object;
  try {
    bool started = false;
    object = CreateOleObject(progId, QDBusConnection::sessionBus(), timeout, &started);
    object.TimeoutMs = timeout;
    if (started) PrintStartedNote(progId, object);
  } catch (const EOleException &e) {
    PrintError(e);
    return 3;
  }
  TSession session(object);
  auto runOne = [&](const QStringList &cmd) -> int {
    try {
      session.Run(cmd);
      return 0;
    } catch (const EOleException &e) {
      PrintError(e);
      return 1;
    } catch (const std::invalid_argument &e) {
      std::cerr << "error: " << e.what() << std::endl;
      return 2;
    }
  };
  if (!args.isEmpty()) {
    QStringList cmd;
    for (int i = 0; i <= args.size(); ++i) {
      if (i == args.size() || args[i] == QLatin1String("--")) {
        if (const int rc = runOne(cmd)) return rc;
        cmd.clear();
      } else {
        cmd << args[i];
      }
    }
    return 0;
  }
  // Standard input is read as it comes while the event loop runs, so that a connected sink
  // answers each event at once also while no command is under way (a blocking read would hold
  // the tool up to its event time-out at every redraw).
  int rc = 0;
  QByteArray pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  auto runLine = [&](const QByteArray &raw) {
    const QString l = QString::fromUtf8(raw).trimmed();
    if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) return;
    if (const int r = runOne(SplitLine(l))) rc = r;
    out().flush();
  };
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // A command may wait for the server (and so serve the event loop): no line starts inside it.
    input.setEnabled(false);
    if (n > 0) pending.append(buf, int(n));
    for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
      const QByteArray raw = pending.left(nl);
      pending.remove(0, nl + 1);
      runLine(raw);
    }
    if (n <= 0) {  // the end of the input (or an error reading it)
      runLine(pending);
      app.quit();
      return;
    }
    input.setEnabled(true);
  });
  app.exec();
  return rc;
}
