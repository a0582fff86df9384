/*
 * Reaches automation objects over D-Bus by turning member names and values into blocking method
 * calls and error replies into EOleException. Creation asks the class object for an owner and a
 * path, and these two address every later call on the object. A call by name goes through
 * member(), call() and CallRaw(); it is checked against the member list that the first
 * introspection leaves in the shared info_, which decides the spelling and the argument types.
 * Events run the other way: a sink exports itself under its own path, Advise hands that path to
 * the server, and the sink is served whenever the event loop runs.
 */
#include "platform/automation/client/AutomationClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <atomic>

#include "platform/automation/ComServer.h"
#include "platform/os/Registry.h"

// ---- errors ----

EOleException ErrorOfReply(const QDBusMessage &reply) {
  // Two families of names arrive here. A library error such as "<Lib>.Error.DISP_E_UNKNOWNNAME"
  // carries the HRESULT's name after ".Error.", and its source is left empty for the caller to
  // fill in. Names of the bus itself also contain ".Error.", so the "org.freedesktop." prefix
  // keeps them out of that lookup.
  const QString name = reply.errorName();
  const QVariantList args = reply.arguments();
  const QString text = args.value(0).toString();
  const QString code = name.section(QLatin1String(".Error."), 1);
  HRESULT hr = E_FAIL;
  if (!code.isEmpty() && !name.startsWith(QLatin1String("org.freedesktop.")) && HResultFromName(code, hr))
    return EOleException(text, hr, QString());
  // Transport failures are matched mostly by the end of the name, so the same condition maps to
  // one HRESULT whichever prefix reports it. A name that matches nothing keeps E_FAIL.
  if (name.endsWith(QLatin1String(".UnknownObject")) || name.endsWith(QLatin1String(".ServiceUnknown")) ||
      name.endsWith(QLatin1String(".NameHasNoOwner")) || name.endsWith(QLatin1String(".Disconnected")))
    hr = RPC_E_DISCONNECTED;
  else if (name.endsWith(QLatin1String(".NoReply")) || name.endsWith(QLatin1String(".Timeout")))
    hr = RPC_E_TIMEOUT;
  else if (name.endsWith(QLatin1String(".UnknownMethod")))
    hr = DISP_E_UNKNOWNNAME;
  else if (name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
    hr = CO_E_SERVER_EXEC_FAILURE;
  // Here the error name becomes the source, and it also stands in for the description when the
  // reply has no text.
  return EOleException(text.isEmpty() ? name : text, hr, name);
}

// ---- introspection ----

namespace {

// Makes one pass over the XML and keeps only the methods inside the interface named
// `interfaceName`. If the XML is malformed the reader stops at the error, and the members read so
// far are returned.
QVector<TRemoteMember> ParseMembers(const QString &xml, const QString &interfaceName) {
  QVector<TRemoteMember> out;
  QXmlStreamReader r(xml);
  bool inInterface = false;
  // Points into `out` at the method being read. A push_back may move the elements, so the pointer
  // is set again after each one; it is null outside a method, which makes args and annotations
  // found elsewhere be ignored.
  TRemoteMember *cur = nullptr;
  // Annotation names carry the library's prefix: for the interface "Lib.IApp" the dispid is read
  // from "Lib.DispId".
  const QString lib = interfaceName.section(QLatin1Char('.'), 0, 0);
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      const auto a = r.attributes();
      if (r.name() == QLatin1String("interface")) {
        inInterface = a.value(QLatin1String("name")) == interfaceName;
      } else if (inInterface && r.name() == QLatin1String("method")) {
        TRemoteMember m;
        m.Method = a.value(QLatin1String("name")).toString();
        if (m.Method.startsWith(QLatin1String("get_"))) {
          m.Kind = INVOKE_PROPERTYGET;
          m.Name = m.Method.mid(4);
        } else if (m.Method.startsWith(QLatin1String("put_"))) {
          m.Kind = INVOKE_PROPERTYPUT;
          m.Name = m.Method.mid(4);
        } else {
          // Kind keeps its default, INVOKE_FUNC.
          m.Name = m.Method;
        }
        out.push_back(m);
        cur = &out.back();
      } else if (cur && r.name() == QLatin1String("arg")) {
        const QString type = a.value(QLatin1String("type")).toString();
        // An arg without a direction counts as an in-argument, which is the D-Bus default for
        // methods.
        if (a.value(QLatin1String("direction")) == QLatin1String("out")) {
          cur->ResultType = type;
        } else {
          cur->ArgNames << a.value(QLatin1String("name")).toString();
          cur->ArgTypes << type;
        }
      } else if (cur && r.name() == QLatin1String("annotation")) {
        const QString n = a.value(QLatin1String("name")).toString();
        const QString v = a.value(QLatin1String("value")).toString();
        // A method without this annotation keeps DispId -1, and that is how Members() and member()
        // later tell plumbing from type library members.
        if (n == lib + ".DispId") cur->DispId = v.toInt();
        else if (n == lib + ".HelpString") cur->HelpString = v;
        else if (n == lib + ".Interface") cur->ResultInterface = v;
        else if (n == lib + ".Type.value" && v == QLatin1String("float")) cur->FloatResult = true;
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (r.name() == QLatin1String("method")) cur = nullptr;
      if (r.name() == QLatin1String("interface")) inInterface = false;
    }
  }
  return out;
}

// A value for an argument of bus type `type`. A number text is sent as a number (a decimal point
// in any locale); any other text is sent as it is, for the server to convert as its dispatch
// does (a number in the user's locale) or to refuse as a type mismatch that names the member.
QVariant ToBusType(const QVariant &v, const QString &type) {
  // `ok` decides in each numeric branch: when the conversion fails, the original value goes out
  // unchanged with its own type. For "d", the text "1.5" becomes the number 1.5, while "1,5" fails
  // to parse here and travels as text.
  bool ok = true;
  const bool isText = v.metaType().id() == QMetaType::QString;
  const QString text = v.toString().trimmed();
  if (type == QLatin1String("d")) {
    const double d = isText ? text.toDouble(&ok) : v.toDouble(&ok);
    return ok ? QVariant(d) : v;
  }
  if (type == QLatin1String("i")) {
    const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
    return ok ? QVariant(i) : v;
  }
  if (type == QLatin1String("n")) {
    // The value must be a qint16 inside the variant, since a plain int would be marshalled as "i"
    // and not "n".
    if (v.metaType().id() == QMetaType::Bool) return QVariant::fromValue(qint16(v.toBool() ? -1 : 0));
    if (isText) {
      if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant::fromValue(qint16(-1));
      if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant::fromValue(qint16(0));
    }
    const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
    // The range is checked before narrowing, so 40000 is sent on as given and does not wrap to
    // -25536.
    if (!ok || i < -32768 || i > 32767) return v;
    return QVariant::fromValue(qint16(i));
  }
  if (type == QLatin1String("s")) return v.toString();
  if (type == QLatin1String("o")) return QVariant::fromValue(QDBusObjectPath(v.toString()));
  return v;
}

// Unwraps a received value to plain Qt types: nested variants are opened recursively, object paths
// become strings, and an array of variants becomes a QVariantList. Any other container stays a
// QDBusArgument.
QVariant FromBus(const QVariant &v) {
  if (v.metaType() == QMetaType::fromType<QDBusVariant>()) return FromBus(v.value<QDBusVariant>().variant());
  if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
    // The const matters: QDBusArgument's const overloads of beginArray and endArray read, the
    // non-const ones write.
    const QDBusArgument a = v.value<QDBusArgument>();
    if (a.currentSignature() == QLatin1String("av")) {
      QVariantList l;
      a.beginArray();
      while (!a.atEnd()) {
        QDBusVariant dv;
        a >> dv;
        l << FromBus(dv.variant());
      }
      a.endArray();
      return l;
    }
  }
  return v;
}

}  // namespace

// ---- remote objects ----

TRemoteObject::TRemoteObject(const QDBusConnection &bus, const QString &owner, const QString &path,
                             int timeoutMs)
    : TimeoutMs(timeoutMs), bus_(bus), owner_(owner), path_(path) {}

QString TRemoteObject::Introspect() const {
  QDBusMessage m = QDBusMessage::createMethodCall(owner_, path_, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                  QStringLiteral("Introspect"));
  // If the owner is a well-known name whose process has gone, the call fails instead of making the
  // bus start a new process that does not hold this object.
  m.setAutoStartService(false);
  const QDBusMessage r = bus_.call(m, QDBus::BlockWithGui, TimeoutMs);
  if (r.type() != QDBusMessage::ReplyMessage) throw ErrorOfReply(r);
  return r.arguments().value(0).toString();
}

// Fills info_ on first use, taking the first interface in the XML that is not a standard
// org.freedesktop one as the object's own.
const TRemoteObject::TIntrospection &TRemoteObject::introspection() const {
  if (info_->Loaded) return *info_;
  const QString xml = Introspect();
  QString name;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("interface")) {
      const QString n = r.attributes().value(QLatin1String("name")).toString();
      if (!n.startsWith(QLatin1String("org.freedesktop."))) {
        name = n;
        break;
      }
    }
  }
  if (name.isEmpty())
    throw EOleException(QStringLiteral("The object has no automation interface"), E_NOINTERFACE, QString());
  // Loaded is set last, and a failure above throws before anything is stored, so the next call
  // introspects again.
  info_->Members = ParseMembers(xml, name);
  info_->Interface = name;
  info_->Loaded = true;
  return *info_;
}

QString TRemoteObject::Interface() const { return introspection().Interface; }

QVector<TRemoteMember> TRemoteObject::Members() const {
  QVector<TRemoteMember> out;
  for (const auto &m : introspection().Members)
    if (m.DispId >= 0) out << m;
  return out;
}

// Ignores case and searches plumbing methods too. The pointer refers to the shared member list, so
// it must not outlive the remote objects that share it; null means there is no such method.
const TRemoteMember *TRemoteObject::find(const QString &method) const {
  for (const auto &m : introspection().Members)
    if (m.Method.compare(method, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

// Calling Interface() first means that the first call on an object also introspects it, and may
// throw from there.
QVariantList TRemoteObject::CallRaw(const QString &method, const QVariantList &args) const {
  QDBusMessage m = QDBusMessage::createMethodCall(owner_, path_, Interface(), method);
  m.setAutoStartService(false);
  m.setArguments(args);
  const QDBusMessage r = bus_.call(m, QDBus::BlockWithGui, TimeoutMs);
  if (r.type() == QDBusMessage::ReplyMessage) return r.arguments();
  EOleException e = ErrorOfReply(r);
  // A failure of a member: its source is in the error information.
  if (r.errorName().startsWith(Interface().section(QLatin1Char('.'), 0, 0) + ".Error.") &&
      method != QLatin1String("GetErrorInfo")) {
    // The error information is a second call, so it may describe another failure. Its source is
    // taken only when its code equals the one just received; if this query fails, the original
    // error is still thrown, without a source. GetErrorInfo itself is excluded above so that its
    // own failure does not trigger another query.
    QDBusMessage q = QDBusMessage::createMethodCall(owner_, path_, Interface(), QStringLiteral("GetErrorInfo"));
    q.setAutoStartService(false);
    const QDBusMessage info = bus_.call(q, QDBus::BlockWithGui, TimeoutMs);
    if (info.type() == QDBusMessage::ReplyMessage && info.arguments().size() == 3 &&
        HRESULT(info.arguments()[0].toUInt()) == e.ErrorCode)
      e.Source = info.arguments()[1].toString();
  }
  throw e;
}

// Replaces the caller's spelling with the listed one, because bus method names are case-sensitive:
// "get_anglea" is sent as "get_AngleA". Arguments are converted only when their number matches the
// signature; otherwise, or for an unlisted method, they go out as given and the server answers. Of
// several results only the first is returned.
QVariant TRemoteObject::call(const QString &method, QVariantList args) const {
  QString name = method;
  if (const TRemoteMember *m = find(method)) {
    name = m->Method;
    if (args.size() == m->ArgTypes.size())
      for (int i = 0; i < args.size(); ++i) args[i] = ToBusType(args[i], m->ArgTypes[i]);
  }
  const QVariantList out = CallRaw(name, args);
  return out.isEmpty() ? QVariant() : FromBus(out.first());
}

QVariant TRemoteObject::member(TInvokeKind kind, const QString &name, const QVariantList &args) const {
  const QString method = kind == INVOKE_PROPERTYGET   ? "get_" + name
                         : kind == INVOKE_PROPERTYPUT ? "put_" + name
                                                      : name;
  try {
    return call(method, args);
  } catch (EOleException &e) {
    // The server names the bus method ("get_X"); say it as the caller named the member.
    if (e.ErrorCode != DISP_E_UNKNOWNNAME || find(method)) throw;
    // Collects the kinds under which the name does exist. For a Put on a member "AngleA" that has
    // only a get, `get` alone becomes true, and the error reads "AngleA" cannot be set (it can
    // only be read).
    bool get = false, put = false, func = false;
    for (const auto &m : introspection().Members)
      if (m.DispId >= 0 && m.Name.compare(name, Qt::CaseInsensitive) == 0) {
        get |= m.Kind == INVOKE_PROPERTYGET;
        put |= m.Kind == INVOKE_PROPERTYPUT;
        func |= m.Kind == INVOKE_FUNC;
      }
    if (!get && !put && !func) {
      e.Message = QStringLiteral("Unknown name \"%1\"").arg(name);
      // `e` was caught by reference, so the bare throw passes on the same exception with the
      // changed message.
      throw;
    }
    const QString is = func ? QStringLiteral("it is a method")
                       : get && put ? QStringLiteral("it can be read and set")
                       : get        ? QStringLiteral("it can only be read")
                                    : QStringLiteral("it can only be set");
    const QString cannot = kind == INVOKE_PROPERTYGET   ? QStringLiteral("cannot be read")
                           : kind == INVOKE_PROPERTYPUT ? QStringLiteral("cannot be set")
                                                        : QStringLiteral("is not a method");
    // All three texts are inserted in one pass, so a name that itself contains "%2" is left as it
    // is.
    e.Message = QStringLiteral("\"%1\" %2 (%3)").arg(name, cannot, is);
    e.ErrorCode = DISP_E_MEMBERNOTFOUND;
    throw;
  }
}

QVariant TRemoteObject::Get(const QString &name, const QVariantList &args) const {
  return member(INVOKE_PROPERTYGET, name, args);
}

void TRemoteObject::Put(const QString &name, const QVariantList &args, const QVariant &value) const {
  // The value goes after the index arguments, the place a put's signature gives it.
  QVariantList all = args;
  all << value;
  member(INVOKE_PROPERTYPUT, name, all);
}

QVariant TRemoteObject::Call(const QString &name, const QVariantList &args) const {
  return member(INVOKE_FUNC, name, args);
}

// The result is a path in the same process, so owner, connection and timeout carry over. The new
// object has its own info_ and is introspected separately; a returned path of "/" gives an object
// whose IsNull() is true.
TRemoteObject TRemoteObject::GetObject(const QString &name, const QVariantList &args) const {
  const QVariant p = Get(name, args);
  return TRemoteObject(bus_, owner_, p.toString(), TimeoutMs);
}

int TRemoteObject::GetIDsOfNames(const QString &name) const {
  return CallRaw(QStringLiteral("GetIDsOfNames"), {name}).value(0).toInt();
}

// Unlike calls by name, this does not look at the member list, so each argument travels with the
// type it has in `args`.
QVariant TRemoteObject::Invoke(int dispId, int kind, const QVariantList &args) const {
  QDBusArgument arr;
  // Naming the element type gives the array the signature "av" even when `args` is empty.
  arr.beginArray(QMetaType::fromType<QDBusVariant>());
  for (const auto &a : args) arr << QDBusVariant(a);
  arr.endArray();
  const QVariantList out = CallRaw(QStringLiteral("Invoke"), {dispId, kind, QVariant::fromValue(arr)});
  return out.isEmpty() ? QVariant() : FromBus(out.first());
}

TOleErrorInfo TRemoteObject::GetErrorInfo() const {
  const QVariantList out = CallRaw(QStringLiteral("GetErrorInfo"), {});
  TOleErrorInfo info;
  // The code travels as an unsigned number and is cast back, so it can be compared with HRESULT
  // constants.
  info.ErrorCode = HRESULT(out.value(0).toUInt());
  info.Source = out.value(1).toString();
  info.Description = out.value(2).toString();
  return info;
}

// Only the server is told; the owner and path held here do not change.
void TRemoteObject::Release() const { CallRaw(QStringLiteral("Release"), {}); }

// ---- creation ----

namespace {

// The failure of a creation that no process served and the bus could not start: it names the
// bus's answer and the service file the bus would start the class from. A class that is
// registered (its keys, or that file) is not called unregistered.
EOleException NoService(const QString &progId, const QDBusMessage &reply) {
  const QString file = TComServer::ServiceFilePathOf(progId);
  // Either trace, the service file or the registry key, is enough to report
  // CO_E_SERVER_EXEC_FAILURE. REGDB_E_CLASSNOTREG needs both to be absent.
  const bool hasFile = QFileInfo::exists(file);
  bool hasKeys = false;
  try {
    hasKeys = TRegistry(HKEY_CLASSES_ROOT).KeyExists("\\" + progId + "\\Clsid");
  } catch (const std::exception &) {
    // An unreadable registry tells nothing.
  }
  const QString answer = reply.errorMessage().isEmpty()
                             ? reply.errorName()
                             : QStringLiteral("%1 (%2)").arg(reply.errorName(), reply.errorMessage());
  const QString where =
      hasFile ? QStringLiteral("the service file %1 exists, but this session bus does not read it "
                               "(a bus reads the service folders of the environment it started in)")
                    .arg(file)
              : QStringLiteral("there is no service file %1 (every start of the tool writes it, "
                               "and so does its -RegServer start)")
                    .arg(file);
  const QString text =
      QStringLiteral("No process offers %1 and the session bus cannot start one: the bus answered %2; %3")
          .arg(progId, answer, where);
  return EOleException(text, hasFile || hasKeys ? CO_E_SERVER_EXEC_FAILURE : REGDB_E_CLASSNOTREG, progId);
}

}  // namespace

// Each round looks up the current owner, calls CreateInstance with the time that is left, and then
// returns, retries or throws. `startedByBus` is written only on success.
TRemoteObject CreateOleObject(const QString &progId, const QDBusConnection &bus, int timeoutMs,
                              bool *startedByBus) {
  const QString lib = progId.section(QLatin1Char('.'), 0, 0);
  QDBusConnection connection(bus);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Who offers the class object now: when nobody does, the creation makes the bus start a
    // process for it.
    const QDBusReply<QString> offering = connection.interface()->serviceOwner(progId);
    // An empty text stands for "nobody offers it", so any owner in the reply then counts as
    // started by the bus.
    const QString offeredBy = offering.isValid() ? offering.value() : QString();
    // Kept at 1 or more because a negative timeout would select the D-Bus default. With a limit of
    // 30000 ms, a retry decided at 29990 ms and delayed by 20 ms would otherwise compute -10.
    const int left = std::max(1, int(timeoutMs - clock.elapsed()));
    // Auto-start is left on here, unlike in the calls on existing objects: this message is what
    // makes the bus start a process for the class.
    QDBusMessage m = QDBusMessage::createMethodCall(progId, QStringLiteral("/Factory"),
                                                    lib + QStringLiteral(".ClassFactory"),
                                                    QStringLiteral("CreateInstance"));
    const QDBusMessage r = connection.call(m, QDBus::BlockWithGui, left);
    if (r.type() == QDBusMessage::ReplyMessage && r.arguments().size() == 2) {
      const QString owner = r.arguments()[0].toString();
      // The owner was looked up before the call, so a different one in the reply means that the
      // offering process did not serve this creation.
      if (startedByBus) *startedByBus = owner != offeredBy;
      return TRemoteObject(bus, owner, FromBus(r.arguments()[1]).toString());
    }
    const QString name = r.errorName();
    // This error means that the answering process has already given its object away.
    const bool used = name == lib + QStringLiteral(".Error.CO_E_OBJNOTCONNECTED");
    if (used && clock.elapsed() < timeoutMs) {
      // The condition is never true, so this is a 20 ms pause that keeps the event loop running
      // between attempts.
      WaitUntil([] { return false; }, 20);
      continue;
    }
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
      throw NoService(progId, r);
    EOleException e = ErrorOfReply(r);
    // Library errors come back from ErrorOfReply without a source, so the class's identifier is
    // used.
    if (e.Source.isEmpty()) e.Source = progId;
    throw e;
  }
}

// ---- sinks ----

namespace {
// Shared by all sinks of the process, giving each its own path: /Sink/1, /Sink/2 and so on. It is
// atomic so that sinks made on different threads cannot get the same number.
std::atomic<int> g_sinkCounter{1};
}

TEventSinkObject::TEventSinkObject(const QDBusConnection &bus, const QString &eventsInterface,
                                   const QStringList &events)
    : bus_(bus), interface_(eventsInterface), events_(events) {
  path_ = QStringLiteral("/Sink/%1").arg(g_sinkCounter++);
  // SingleNode limits the registration to this exact path, without child paths.
  if (!bus_.registerVirtualObject(path_, this, QDBusConnection::SingleNode))
    throw EOleException(QStringLiteral("Cannot export the sink"), E_FAIL, QString());
}

// The connection holds a pointer to this object, so the path must be unregistered before the
// object goes away.
TEventSinkObject::~TEventSinkObject() { bus_.unregisterObject(path_); }

// Counts by scanning the record of received events, which grows with each event and is not
// cleared.
int TEventSinkObject::Count(const QString &event) const { return int(received_.count(event)); }

QString TEventSinkObject::introspect(const QString &) const {
  QString x = QStringLiteral("  <interface name=\"%1\">\n").arg(interface_);
  for (const auto &e : events_) x += QStringLiteral("    <method name=\"%1\"/>\n").arg(e);
  return x + QStringLiteral("  </interface>\n");
}

bool TEventSinkObject::handleMessage(const QDBusMessage &message, const QDBusConnection &connection) {
  // D-Bus lets a call omit the interface, so an empty one is accepted. Returning false tells Qt
  // that the message was not handled.
  if (!message.interface().isEmpty() && message.interface() != interface_) return false;
  if (!events_.contains(message.member())) return false;
  // Recorded before the handler runs, so Count() called inside OnEvent already includes this
  // event.
  received_ << message.member();
  if (OnEvent) {
    try {
      OnEvent(message.member());
    } catch (...) {
      // A failing handler still answers the event.
    }
  }
  // The reply goes out only after OnEvent has returned, so a slow handler delays a server that
  // waits for it.
  if (message.isReplyRequired()) QDBusConnection(connection).send(message.createReply());
  return true;
}

// Only the sink's path is sent, with no bus name, so the sink belongs on the same connection that
// the object's calls use.
quint32 Advise(const TRemoteObject &object, const TEventSinkObject &sink) {
  return object.CallRaw(QStringLiteral("Advise"), {QVariant::fromValue(QDBusObjectPath(sink.Path()))})
      .value(0)
      .toUInt();
}

void Unadvise(const TRemoteObject &object, quint32 cookie) {
  // The cookie must stay a quint32, which travels as the D-Bus type "u".
  object.CallRaw(QStringLiteral("Unadvise"), {cookie});
}

// Tests `done` before the first wait, so a condition that already holds returns at once, without
// serving any events.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    // One last test after the deadline catches a condition that became true during the final wait.
    if (deadline.hasExpired()) return done();
    QEventLoop loop;
    // Each wait lasts 1 to 10 ms: with 3 ms left it is 3 ms, with 500 ms left it is 10 ms. `done`
    // is therefore polled regularly even when no event arrives.
    QTimer::singleShot(std::min<qint64>(10, std::max<qint64>(1, deadline.remainingTime())), &loop,
                       &QEventLoop::quit);
    loop.exec();
  }
  return true;
}
