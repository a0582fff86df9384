/*
 * Serves the objects of one type library on the session bus as a local automation server.
 * Registration writes the class to the registry and a bus service file; the factory node then lets
 * one client create an application object, and a dispatch node per exported object passes bus
 * calls to the server. A call goes through dispatch, argument conversion and the object's handler,
 * and its outcome becomes a reply or an error reply. The entries map ties these steps together: it
 * holds a weak pointer, the node and the reference counts per client, plus a strong pointer while
 * clients hold references. Dropping the last reference, by Release or by a client leaving the bus,
 * can destroy the object, which takes its entry and node away again.
 */
#include "platform/automation/ComServer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QXmlStreamReader>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"

// The server constructed last; its destructor clears the pointer only if it still points to that
// server.
TComServer *ComServer = nullptr;

// ---- the bus nodes ----

class TDispatchNode : public QDBusVirtualObject {
 public:
  // The node holds the object weakly, so being exported does not keep an object alive; the strong
  // pointer in the server's entry does that.
  TDispatchNode(TComServer *server, std::weak_ptr<TAutoObject> obj)
      : server_(server), obj_(std::move(obj)) {}

  QString introspect(const QString &) const override {
    const std::shared_ptr<TAutoObject> o = obj_.lock();
    if (!o) return QString();
    return o->TypeLibrary().IntrospectionXml(o->Interface(), o->IsApplicationObject());
  }

  // The locked pointer keeps the object alive until the call is answered, even when the call is
  // the Release that drops the last reference. The object then dies as this method returns, while
  // the node is still running.
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
    const std::shared_ptr<TAutoObject> o = obj_.lock();
    if (!o || !server_) return false;
    return server_->handleCall(o, message);
  }

  // Set to null by objectDestroyed, because the node lives on until the event loop deletes it.
  TComServer *server_;
  std::weak_ptr<TAutoObject> obj_;
};

class TFactoryNode : public QDBusVirtualObject {
 public:
  explicit TFactoryNode(TComServer *server) : server_(server) {}

  QString introspect(const QString &) const override {
    return QStringLiteral(
               "  <interface name=\"%1\">\n"
               "    <method name=\"CreateInstance\">\n"
               "      <arg name=\"owner\" type=\"s\" direction=\"out\"/>\n"
               "      <arg name=\"path\" type=\"o\" direction=\"out\"/>\n"
               "    </method>\n"
               "  </interface>\n")
        .arg(server_->TypeLibrary().FactoryInterface());
  }

  // A message without an interface is accepted, since D-Bus lets a caller leave it out. Returning
  // false leaves the message to QtDBus.
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (!message.interface().isEmpty() &&
        message.interface() != server_->TypeLibrary().FactoryInterface())
      return false;
    if (message.member() != QLatin1String("CreateInstance")) return false;
    // This sends its own reply, for a refusal too, so the message counts as handled either way.
    server_->handleCreateInstance(message);
    return true;
  }

  TComServer *server_;
};

// ---- argument conversion ----

namespace {

// Booleans count as numbers here; callers that must treat them differently test for them first.
bool IsNumeric(const QVariant &v) {
  switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// True becomes -1, the automation convention, where QVariant's own conversion would give 1. A
// 64-bit integer above 2^53 may lose digits in the double, which is why the conversion to long
// handles those types before it gets here.
double NumberOf(const QVariant &v) {
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
  if (v.metaType().id() == QMetaType::LongLong) return double(v.toLongLong());
  if (v.metaType().id() == QMetaType::ULongLong) return double(v.toULongLong());
  return v.toDouble();
}

// Takes off one variant wrapper; a variant inside a variant stays wrapped and ends as a type
// mismatch.
QVariant Unwrap(const QVariant &v) {
  if (v.metaType() == QMetaType::fromType<QDBusVariant>()) return v.value<QDBusVariant>().variant();
  return v;
}

// Converts one incoming value to a member's declared type, as an automation dispatch coerces
// its arguments:
// - numbers (Booleans as -1 and 0) convert among themselves: a long is rounded, half to even;
// - a text is read as a number in the user's locale (the platform's strict float reading, blanks
//   around it ignored) for a float, a long or a Boolean; a Boolean also takes "true" or "false"
//   in any case;
// - a number becomes a text: integers in decimal, a double in the platform's float format (15
//   significant digits, the user's decimal separator), a Boolean as -1 or 0;
// - anything else (an object path, an array, ...) is a type mismatch.
// A value that does not fit the type is an overflow; a float that is not finite is refused.
// The messages name the argument, the member as its listing does, the type ("float") and what
// was given.
class TArgConversion {
 public:
  // Keeps a reference to the member, so the converter must not outlive it. The position must be a
  // valid index into Params; callMember compares the counts before it makes one.
  TArgConversion(const TMemberDesc &member, int position) : member_(member), position_(position) {}

  QVariant operator()(const QVariant &raw) const {
    const QVariant v = Unwrap(raw);
    const TVarType type = member_.Params[position_].Type;
    switch (type) {
      case TVarType::Float: {
        const long double d = Number(v, type);
        // Tested before the range: an infinity would otherwise be reported as an overflow, and a
        // NaN would pass the comparison below unnoticed.
        if (!std::isfinite(d)) fail(E_INVALIDARG, QStringLiteral("Not a finite number in %1").arg(where()));
        // A double such as 1e39 is finite but beyond the largest float, about 3.4e38, so it is
        // refused before the narrowing cast.
        if (std::fabs(d) > FLT_MAX) overflow(v, type);
        return QVariant(static_cast<float>(d));
      }
      case TVarType::Long: {
        // 64-bit integers are compared as integers, without a detour through floating point:
        // 2147483647 passes and 2147483648 overflows.
        if (v.metaType().id() == QMetaType::ULongLong) {
          if (v.toULongLong() > 0x7fffffffULL) overflow(v, type);
          return QVariant(qint32(v.toULongLong()));
        }
        if (v.metaType().id() == QMetaType::LongLong) {
          const qlonglong x = v.toLongLong();
          if (x < INT32_MIN || x > INT32_MAX) overflow(v, type);
          return QVariant(qint32(x));
        }
        const long double d = Number(v, type);
        if (!std::isfinite(d)) mismatch(v, type);
        // Rounds in the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
        // 4. The range is tested after rounding, so 2147483647.4 still fits while 2147483647.5
        // becomes 2147483648 and overflows.
        const long double r = std::nearbyint(d);
        if (r < INT32_MIN || r > INT32_MAX) overflow(v, type);
        return QVariant(qint32(r));
      }
      case TVarType::Bool: {
        // The two words are tried first; other texts must read as a number, so "0" gives false and
        // "2" gives true.
        if (v.metaType().id() == QMetaType::QString) {
          const QString t = v.toString().trimmed();
          if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
          if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
        }
        const long double d = Number(v, type);
        // NaN compares unequal to 0 and would count as true without this test. An infinity is let
        // through as true.
        if (std::isnan(d)) mismatch(v, type);
        return QVariant(d != 0);
      }
      case TVarType::Text:
        switch (v.metaType().id()) {
          case QMetaType::QString: return v;
          // Needs its own case: the default branch would write true as 1 instead of -1.
          case QMetaType::Bool: return QVariant(v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
          case QMetaType::Double:
          case QMetaType::Float: return QVariant(FloatToStr(v.toDouble()));
          // Kept apart from the default branch because a value above the signed 64-bit range would
          // turn negative in toLongLong.
          case QMetaType::ULongLong: return QVariant(QString::number(v.toULongLong()));
          default:
            if (!IsNumeric(v)) mismatch(v, type);
            return QVariant(QString::number(v.toLongLong()));
        }
      // Void and interface parameters have no conversion from a bus value, so whatever was sent is
      // refused.
      default:
        mismatch(v, type);
    }
  }

 private:
  // The number a value stands for; a text that is no number, or a value of another kind, is a
  // type mismatch.
  long double Number(const QVariant &v, TVarType type) const {
    // Numbers are taken as they are; a text must parse completely after trimming, with the user's
    // decimal separator. With a comma as separator, "2,5" is read as 2.5.
    if (IsNumeric(v)) return NumberOf(v);
    long double d = 0;
    if (v.metaType().id() == QMetaType::QString &&
        TryStrToFloat(v.toString().trimmed(), d, DecimalSeparator()))
      return d;
    mismatch(v, type);
  }
  // Positions are counted from 1 in messages, although the index starts at 0.
  QString where() const {
    const TParamDesc &p = member_.Params[position_];
    return QStringLiteral("argument %1 (%2) of %3").arg(position_ + 1).arg(p.Name, member_.Name);
  }
  // Marked noreturn, like the two below, so that the conversion branches can end in a call to them
  // without returning a value.
  [[noreturn]] void fail(HRESULT hr, const QString &text) const { throw EOleSysError(text, hr); }
  [[noreturn]] void mismatch(const QVariant &v, TVarType type) const {
    fail(DISP_E_TYPEMISMATCH, QStringLiteral("Type mismatch in %1: %2 is not a %3")
                                  .arg(where(), Given(v), VarTypeName(type)));
  }
  [[noreturn]] void overflow(const QVariant &v, TVarType type) const {
    fail(DISP_E_OVERFLOW, QStringLiteral("Overflow in %1: %2 does not fit a %3")
                              .arg(where(), Given(v), VarTypeName(type)));
  }
  // What was given, for a message: a text or a number as it came, else its kind.
  static QString Given(const QVariant &v) {
    if (v.metaType().id() == QMetaType::QString) {
      QString t = v.toString();
      // A long text is cut so that the error message stays short: 41 characters become the first
      // 40 and "...".
      if (t.size() > 40) t = t.left(40) + QStringLiteral("...");
      return QStringLiteral("the text \"%1\"").arg(t);
    }
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // 17 significant digits identify a double exactly, so a message about a value just outside a
    // limit shows the real number.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
      return QString::number(v.toDouble(), 'g', 17);
    if (v.metaType().id() == QMetaType::ULongLong) return QString::number(v.toULongLong());
    if (IsNumeric(v)) return QString::number(v.toLongLong());
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) return QStringLiteral("an object path");
    if (v.metaType() == QMetaType::fromType<QDBusSignature>()) return QStringLiteral("a signature");
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) return QStringLiteral("an array or structure");
    return QStringLiteral("a value of another kind");
  }

  const TMemberDesc &member_;
  int position_;
};

// The array can arrive already unpacked as a list or still as a raw bus argument, and both forms
// are accepted. The signature is checked before reading, because the loop extracts variants and
// would not fit other element types.
QVariantList VariantsOf(const QVariant &v) {
  if (v.metaType() == QMetaType::fromType<QVariantList>()) return v.toList();
  if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
    const QDBusArgument arg = v.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("av"))
      throw EOleSysError("The arguments must be an array of variants", DISP_E_TYPEMISMATCH);
    QVariantList out;
    arg.beginArray();
    while (!arg.atEnd()) {
      QDBusVariant dv;
      arg >> dv;
      // The wrapper is taken off here; for the list form above, the argument conversion does it
      // through Unwrap.
      out << dv.variant();
    }
    arg.endArray();
    return out;
  }
  throw EOleSysError("The arguments must be an array of variants", DISP_E_TYPEMISMATCH);
}

void NeedArgs(const QVariantList &args, int count) {
  if (args.size() != count) throw EOleSysError(QString(), DISP_E_BADPARAMCOUNT);
}

// Stricter than the argument conversion: a dispatch id, invoke kind or cookie must arrive as an
// integer type. 1.0, true and "1" are type mismatches.
qint64 IntegerArg(const QVariant &raw) {
  const QVariant v = Unwrap(raw);
  if (!IsNumeric(v) || v.metaType().id() == QMetaType::Double ||
      v.metaType().id() == QMetaType::Float || v.metaType().id() == QMetaType::Bool)
    throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  return v.toLongLong();
}

// Searches introspection XML for an interface of the root node itself. Malformed XML ends the loop
// and gives false unless the interface was found before the error.
bool HasInterface(const QString &xml, const QString &name) {
  QXmlStreamReader r(xml);
  int depth = 0;
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      // The root node element has depth 1 and its own interfaces depth 2. An interface of a nested
      // child node has depth 3 and does not count, since it belongs to another path.
      if (depth == 2 && r.name() == QLatin1String("interface") &&
          r.attributes().value(QLatin1String("name")) == name)
        return true;
    } else if (t == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return false;
}

QString Braced(const QUuid &id) { return id.toString(QUuid::WithBraces).toUpper(); }

}  // namespace

// ---- the server ----

TComServer::TComServer(const TTypeLibrary &lib, const QDBusConnection &bus)
    : lib_(lib), bus_(bus) {
  // Checked before anything is connected, so a library with a problem leaves neither a bus
  // connection handler nor the global pointer behind.
  const QString problem = lib.Check();
  if (!problem.isEmpty()) throw std::invalid_argument(problem.toStdString());
  ProgramPath = QCoreApplication::applicationFilePath();
  watcher_ = new QDBusServiceWatcher(this);
  watcher_->setConnection(bus_);
  // Only the disappearance of a name matters: it is how a client that crashed or quit without
  // Release gives its references back.
  watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          [this](const QString &name) { clientGone(name); });
  // The connection tells its own end as a local signal; it never crosses the bus.
  bus_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
               QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
               SLOT(busDisconnected()));
  ComServer = this;
}

// The constructor connects this slot by its name in a SLOT string, so a rename here has to be made
// there as well.
void TComServer::busDisconnected() {
  if (OnBusLost) OnBusLost();
}

// The program may hold objects longer than the server lives. Their back pointers are cleared
// first, because clearing the entries drops strong references and can destroy objects, which must
// not call into a half-destroyed server.
TComServer::~TComServer() {
  if (ComServer == this) ComServer = nullptr;
  for (auto &[path, e] : entries_) {
    if (auto o = e.weak.lock()) o->server_ = nullptr;
    // The path is unregistered before the node is deleted, so the bus connection does not keep a
    // pointer to a dead node.
    bus_.unregisterObject(path);
    delete e.node;
  }
  entries_.clear();
  if (factory_) {
    bus_.unregisterObject(QStringLiteral("/Factory"));
    delete factory_;
  }
  // After a successful creation the name has already been given up and claimed_ is false, so it is
  // not released twice.
  if (claimed_ && bus_.isConnected()) bus_.interface()->unregisterService(lib_.ProgID());
}

TStartMode TComServer::StartModeOf(const QStringList &arguments) {
  auto has = [&](const char *name) {
    // Index 0 is the program's own path and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
      const QString &a = arguments[i];
      if (a.size() > 1 && (a[0] == QLatin1Char('/') || a[0] == QLatin1Char('-')) &&
          a.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return true;
    }
    return false;
  };
  // The order of these tests ranks the switches, not their place on the command line: "/regserver
  // -Embedding" is an automation start.
  if (has("AUTOMATION") || has("EMBEDDING")) return smAutomation;
  if (has("REGSERVER")) return smRegServer;
  if (has("UNREGSERVER")) return smUnregServer;
  return smStandalone;
}

// Returns whether the program should go on running: false after either registration switch has
// done its work.
bool TComServer::Initialize(const QStringList &arguments) {
  startMode_ = StartModeOf(arguments);
  if (startMode_ == smUnregServer) {
    UnregisterServer();
    return false;
  }
  try {
    RegisterServer();
  } catch (const EOleRegistrationError &) {
    // A failed registration is an error only for a start that asked for nothing else. An ordinary
    // start swallows it and continues.
    if (startMode_ == smRegServer) throw;
  }
  return startMode_ != smRegServer;
}

// ---- registration ----

QString TComServer::ServiceFilePathOf(const QString &progId) {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // The per-user data folder falls back to ~/.local/share when the variable is unset, empty or a
  // relative path.
  if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + "/.local/share";
  return data + "/dbus-1/services/" + progId + ".service";
}

QString TComServer::ServiceFileText(const QString &programPath) const {
  // The service file is read line by line, so a line break in the path would end Exec early and
  // start a line of its own.
  for (const QChar c : programPath)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      throw EOleRegistrationError(QStringLiteral("Error creating system registry entry"), E_INVALIDARG);
  // The bus splits Exec like a shell: quote a path that holds anything but plain characters.
  static const QString plain = QStringLiteral(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-,:@=");
  // An empty path is quoted too, so that Exec still has a program argument in front of the switch.
  bool quote = programPath.isEmpty();
  for (const QChar c : programPath)
    if (!plain.contains(c)) quote = true;
  QString exec = programPath;
  // Inside single quotes only the quote itself needs care: it closes the quoted part, adds an
  // escaped quote and opens a new part. /opt/it's/p becomes '/opt/it'\''s/p'.
  if (quote) exec = "'" + QString(programPath).replace("'", "'\\''") + "'";
  // The switch makes a process started by the bus recognise itself as an automation start in
  // StartModeOf.
  return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -Embedding\n").arg(lib_.ProgID(), exec);
}

// Writes the registry first and the service file last. Keys written before a failure stay, and a
// later registration writes them again.
void TComServer::RegisterServer() {
  const QString failure = QStringLiteral("Error creating system registry entry");
  const QString path = QFileInfo(ProgramPath).absoluteFilePath();
  const QString folder = QFileInfo(path).absolutePath() + "/";
  const QString libId = Braced(lib_.Guid);
  const QString clsId = Braced(lib_.CoClass.Guid);
  const QString version = lib_.Version();
  // A path with a blank is put in double quotes, because LocalServer32 holds a command line and
  // not a bare file name.
  const QString server = path.contains(QLatin1Char(' ')) ? "\"" + path + "\"" : path;
  try {
    TRegistry reg(HKEY_CLASSES_ROOT);
    // Opens the key from the root, creating it if needed, writes one value and closes it, so the
    // order of the calls below does not depend on a current key. An empty name stands for the
    // key's default value.
    auto put = [&](const QString &key, const QString &name, const QString &value) {
      if (!reg.OpenKey("\\" + key, true)) throw EOleRegistrationError(failure, E_FAIL);
      reg.WriteString(name, value);
      reg.CloseKey();
    };
    // The type library.
    const QString tl = "TypeLib\\" + libId + "\\" + version;
    put(tl, QString(), lib_.HelpString);
    // The locale part of the key is hexadecimal without a prefix: 1033 gives "409".
    put(tl + "\\" + QString::number(lib_.Lcid, 16) + "\\win32", QString(), path);
    put(tl + "\\FLAGS", QString(), QStringLiteral("0"));
    put(tl + "\\HELPDIR", QString(), folder);
    for (const auto &i : lib_.Interfaces) {
      const QString key = "Interface\\" + Braced(i.Guid);
      put(key, QString(), i.Name);
      put(key + "\\ProxyStubClsid32", QString(),
          i.Kind == TInterfaceKind::Dual ? QStringLiteral("{00020424-0000-0000-C000-000000000046}")
                                         : QStringLiteral("{00020420-0000-0000-C000-000000000046}"));
      put(key + "\\TypeLib", QString(), libId);
      put(key + "\\TypeLib", QStringLiteral("Version"), version);
    }
    // The class.
    const QString cls = "CLSID\\" + clsId;
    put(cls, QString(), lib_.Description());
    put(cls + "\\LocalServer32", QString(), server);
    put(cls + "\\ProgID", QString(), lib_.ProgID());
    put(cls + "\\Version", QString(), version);
    put(cls + "\\TypeLib", QString(), libId);
    put(lib_.ProgID(), QString(), lib_.Description());
    put(lib_.ProgID() + "\\Clsid", QString(), clsId);
  } catch (const EOleRegistrationError &) {
    // Passed on unchanged. EOleRegistrationError is itself an Exception, so without this earlier
    // handler the next one would catch it and replace its code.
    throw;
  } catch (const Exception &) {
    throw EOleRegistrationError(failure, E_FAIL);
  }
  // The bus service that starts the program for a client; a start that finds it as it would
  // write it leaves it alone (each save waits for the disk).
  const QString file = ServiceFilePath();
  const QByteArray text = ServiceFileText(path).toUtf8();
  if (QFileInfo(file).isFile()) {
    QFile current(file);
    // The size is compared first, so a file of a different length is not read.
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text) return;
  }
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes to a temporary file and puts it in place at commit, so the bus cannot read a
  // half-written service file. A failed write shows up as a failed commit; a folder that could not
  // be made shows up at open.
  QSaveFile f(file);
  if (!f.open(QIODevice::WriteOnly)) throw EOleRegistrationError(failure, E_ACCESSDENIED);
  f.write(text);
  if (!f.commit()) throw EOleRegistrationError(failure, E_ACCESSDENIED);
}

void TComServer::UnregisterServer() {
  const QString libId = Braced(lib_.Guid);
  const QString clsId = Braced(lib_.CoClass.Guid);
  const QString version = lib_.Version();
  try {
    TRegistry reg(HKEY_CLASSES_ROOT);
    const QString tl = "\\TypeLib\\" + libId;
    reg.DeleteKey(tl + "\\" + version);
    // The library's own key goes only when no other version is left under it.
    if (reg.OpenKeyReadOnly(tl)) {
      const bool empty = !reg.HasSubKeys();
      reg.CloseKey();
      if (empty) reg.DeleteKey(tl);
    }
    for (const auto &i : lib_.Interfaces) {
      const QString key = "\\Interface\\" + Braced(i.Guid);
      reg.DeleteKey(key + "\\ProxyStubClsid32");
      reg.DeleteKey(key + "\\TypeLib");
      reg.DeleteKey(key);
    }
    const QString cls = "\\CLSID\\" + clsId;
    for (const char *sub : {"LocalServer32", "ProgID", "Version", "TypeLib"})
      reg.DeleteKey(cls + "\\" + QLatin1String(sub));
    reg.DeleteKey(cls);
    reg.DeleteKey("\\" + lib_.ProgID() + "\\Clsid");
    reg.DeleteKey("\\" + lib_.ProgID());
  } catch (const Exception &) {
    // Unregistering removes what it can.
  }
  // Outside the try block, so the service file is removed even when the registry part stopped at
  // an exception. The bus then no longer starts the program for a client.
  QFile::remove(ServiceFilePath());
}

// ---- class object ----

bool TComServer::RegisterClassObject() {
  // A process started for a client that never gets one does not stay: the wait starts with the
  // first offer, whether or not the bus gives this process the name.
  if (startMode_ == smAutomation && !unused_ && !hadObjects_) {
    // Created once, so a repeated offer does not restart the wait.
    unused_ = new QTimer(this);
    unused_->setSingleShot(true);
    connect(unused_, &QTimer::timeout, this, [this] {
      if (!hadObjects_ && OnUnused) OnUnused();
    });
    // A negative time-out counts as 0, which fires at the next turn of the event loop.
    unused_->start(std::max(0, UnusedTimeout));
  }
  if (!bus_.isConnected()) return false;
  if (!factory_) {
    // Kept for later offers. If the path cannot be registered, the pointer goes back to null so
    // that the next call tries again.
    factory_ = new TFactoryNode(this);
    if (!bus_.registerVirtualObject(QStringLiteral("/Factory"), factory_)) {
      delete factory_;
      factory_ = nullptr;
      return false;
    }
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r =
      bus_.interface()->registerService(lib_.ProgID(), QDBusConnectionInterface::QueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  // A valid reply only says that the bus handled the request: with QueueService this process may
  // still be waiting behind another owner of the name.
  if (!r.isValid()) return false;
  // claimed_ records that the name has to be given back; available_ is the permission for a single
  // creation. A creation uses up both, and a failed one restores available_.
  claimed_ = true;
  available_ = true;
  return true;
}

// Creates the application object for one client. It sends its reply itself, and each refusal is an
// error reply with a result code in its name.
void TComServer::handleCreateInstance(const QDBusMessage &msg) {
  const QString caller = msg.service();
  auto refuse = [&](HRESULT hr, const QString &text) {
    bus_.send(msg.createErrorReply(lib_.ErrorName(hr), text));
  };
  if (!available_ || !create_) {
    refuse(CO_E_OBJNOTCONNECTED, QStringLiteral("The class object of %1 has already been used")
                                     .arg(lib_.ProgID()));
    return;
  }
  available_ = false;  // single use, before anything that could serve another request
  std::shared_ptr<TAutoObject> obj;
  QString path;
  try {
    obj = create_();
    if (!obj || !obj->IsApplicationObject())
      throw EOleSysError(QStringLiteral("The class factory made no application object"), E_UNEXPECTED);
    if (obj->ErrorSource.isEmpty()) obj->ErrorSource = lib_.ProgID();
    path = lib_.ObjectRoot() + "/" + QString::number(nextInstance_++);
    // Exported before Initialize runs, so the object already has its path and server there.
    Export(obj, path);
    obj->Initialize();
  } catch (const EOleSysError &e) {
    // A failed creation does not use up the offer: the next request may try again.
    available_ = true;
    refuse(e.ErrorCode, e.Message);
    return;
  } catch (const std::exception &e) {
    available_ = true;
    refuse(E_UNEXPECTED, QString::fromLocal8Bit(e.what()));
    return;
  }
  // From here on the process counts as used, and the timer that ends an unused automation start is
  // stopped for good.
  hadObjects_ = true;
  if (unused_) unused_->stop();
  // The reference is recorded before the reply tells the client the path. It also gives the server
  // its strong pointer, without which the object could die when this method returns.
  addReference(obj, caller);
  bus_.send(msg.createReply(QVariantList{bus_.baseService(), QVariant::fromValue(QDBusObjectPath(path))}));
  // Give the name up so that the next creation starts a new process.
  if (claimed_) {
    bus_.interface()->unregisterService(lib_.ProgID());
    claimed_ = false;
  }
  // A client that left before its reference was recorded is released now.
  if (!caller.isEmpty() && !bus_.interface()->isServiceRegistered(caller).value()) clientGone(caller);
}

// ---- objects ----

void TComServer::Export(const std::shared_ptr<TAutoObject> &object, const QString &path) {
  // A path counts as taken while its object is alive; two live objects cannot share one.
  auto it = entries_.find(path);
  if (it != entries_.end() && !it->second.weak.expired())
    throw std::invalid_argument(("the path " + path + " is taken").toStdString());
  auto *node = new TDispatchNode(this, object);
  if (!bus_.registerVirtualObject(path, node, QDBusConnection::SingleNode)) {
    delete node;
    throw std::invalid_argument(("cannot export " + path).toStdString());
  }
  // Set after the registration succeeded, so a failed export leaves the object looking unexported.
  object->path_ = path;
  object->server_ = this;
  TEntry e;
  e.weak = object;
  e.node = node;
  // Copied into the entry so that counting and objectDestroyed need not ask the object, which may
  // be half destroyed by then. The strong pointer stays empty: exporting alone does not make the
  // server an owner.
  e.appObject = object->IsApplicationObject();
  entries_[path] = std::move(e);
}

int TComServer::References(const QString &path, const QString &client) const {
  auto it = entries_.find(path);
  return it == entries_.end() ? 0 : it->second.refs.value(client);
}

// Counts living application objects whether or not a client holds them; sub-objects do not count.
int TComServer::ObjectCount() const {
  int n = 0;
  for (const auto &[path, e] : entries_)
    if (e.appObject && !e.weak.expired()) ++n;
  return n;
}

QString TComServer::CloseWarningText() {
  return QStringLiteral(
      "There are still active COM objects in this application.  One or more clients may have "
      "references to these objects, so manually closing this application may cause those client "
      "application(s) to fail.\n\nAre you sure you want to close this application?");
}

// Unlike ObjectCount, this leaves out objects without client references, such as one the program
// itself keeps.
int TComServer::HeldObjectCount() const {
  int n = 0;
  for (const auto &[path, e] : entries_)
    if (e.appObject && !e.refs.isEmpty() && !e.weak.expired()) ++n;
  return n;
}

bool TComServer::ConfirmClose() {
  // Objects alive only for a call under way (the Quit that asks) hold nobody's reference.
  if (!UIInteractive || HeldObjectCount() == 0) return true;
  // While this is set, release may answer the open question with Yes once the last held object is
  // gone.
  asking_ = true;
  const TModalResult answer = Prompts().MessageBox(CloseWarningText(), CloseWarningCaption(),
                                                   TMsgButtons::YesNo, TMsgIcon::Warning, mrNo);
  asking_ = false;
  return answer == mrYes;
}

// References are counted per client, so a client that leaves can give back exactly its own. An
// object that is not exported is ignored.
void TComServer::addReference(const std::shared_ptr<TAutoObject> &obj, const QString &client) {
  auto it = entries_.find(obj->Path());
  if (it == entries_.end()) return;
  it->second.refs[client] += 1;
  // One strong pointer serves all clients; it is dropped when the last client's count is gone.
  it->second.strong = obj;
  watchClient(client);
}

void TComServer::release(const QString &path, const QString &client, bool all) {
  // Declared outside the block so that the object dies after the iterator and the count are out of
  // use: its destruction erases the map entry they refer to.
  std::shared_ptr<TAutoObject> dying;
  {
    auto it = entries_.find(path);
    if (it == entries_.end() || !it->second.refs.contains(client)) return;
    int &n = it->second.refs[client];
    // A client that received the object twice has a count of 2 and must release twice; with `all`
    // set, both go at once. A release without a reference has already returned above.
    n = all ? 0 : n - 1;
    if (n <= 0) it->second.refs.remove(client);
    if (it->second.refs.isEmpty()) dying = std::move(it->second.strong);
  }
  dying.reset();  // may destroy the object, which unexports it
  // The close question asks about clients that hold objects; with none left it has its answer.
  if (asking_ && HeldObjectCount() == 0) Prompts().EndMessageBox(mrYes);
}

void TComServer::watchClient(const QString &client) {
  // An empty name is an in-process caller, which cannot leave the bus. The second test avoids
  // watching a name twice.
  if (client.isEmpty() || watcher_->watchedServices().contains(client)) return;
  watcher_->addWatchedService(client);
}

void TComServer::clientGone(const QString &client) {
  watcher_->removeWatchedService(client);
  // Paths and sinks are collected first and handled afterwards, because releasing can destroy
  // objects and erase entries in the middle of the loop.
  QStringList held;
  std::vector<std::shared_ptr<TAutoObject>> sinks;
  for (auto &[path, e] : entries_) {
    if (e.refs.contains(client)) held << path;
    if (auto o = e.weak.lock())
      if (o->sink_ && o->sink_->Owner == client) sinks.push_back(o);
  }
  // Sinks are disconnected before the references go, while the objects still exist to be told
  // about it.
  for (auto &o : sinks) o->setSink(std::nullopt);
  // These strong pointers must go before the releases, or they would keep the objects alive past
  // them.
  sinks.clear();
  for (auto it = errors_.begin(); it != errors_.end(); ++it) it->remove(client);
  for (const QString &path : held) release(path, client, true);
}

void TComServer::objectDestroyed(TAutoObject *obj) {
  // Copied together with the entry's fields, because the entry is erased before the bus
  // registration is undone.
  const QString path = obj->path_;
  if (path.isEmpty()) return;
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  const bool app = it->second.appObject;
  TDispatchNode *node = it->second.node;
  entries_.erase(it);
  errors_.remove(path);
  bus_.unregisterObject(path);
  if (node) {
    // The destruction can happen inside this node's own handleMessage, so deleting it at once
    // would pull it away under a running method. It is cut off from the server now and deleted by
    // the event loop.
    node->server_ = nullptr;
    node->deleteLater();
  }
  if (app)
    QTimer::singleShot(0, this, [this] {
      // Asked again in a later turn of the event loop, since another application object may exist
      // by then. The server is the timer's context, so nothing runs after it is gone.
      if (ObjectCount() == 0 && OnLastRelease) OnLastRelease();
    });
}

// Builds a free path for a sub-object below its parent, or below the library's root when the
// parent is not exported.
QString TComServer::childPath(const std::shared_ptr<TAutoObject> &parent,
                              const std::shared_ptr<TAutoObject> &child) {
  const QString base = parent->Path().isEmpty() ? lib_.ObjectRoot() : parent->Path();
  QString name = child->PathName;
  // D-Bus allows only these characters in a path element, so an unsuitable or empty name is
  // replaced.
  if (name.isEmpty() || !QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(name).hasMatch())
    name = QStringLiteral("Object");
  QString path = base + "/" + name;
  // With "Units" taken and the counter at 3, the next candidate is "Units3". The counter is shared
  // by all names, so the numbers of one name can have gaps.
  while (entries_.count(path) && !entries_.at(path).weak.expired())
    path = base + "/" + name + QString::number(nextChild_++);
  return path;
}

// ---- calls ----

bool TComServer::handleCall(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg) {
  if (msg.type() != QDBusMessage::MethodCallMessage) return false;
  if (!msg.interface().isEmpty() && msg.interface() != lib_.DBusInterface(obj->Interface().Name))
    return false;
  const QString caller = msg.service();
  const QString path = obj->Path();
  QDBusMessage reply;
  auto fail = [&](HRESULT hr, const QString &text, const QString &source) {
    // The error is kept per object and per client for GetErrorInfo, so clients do not see one
    // another's errors. The client is watched so that clientGone can remove the record; a later
    // successful call leaves it in place.
    if (entries_.count(path)) {
      errors_[path][caller] = TOleErrorInfo{hr, source, text};
      watchClient(caller);
    }
    // The body is the description alone, as every bus client expects of an error; the code is
    // in the name, the source in GetErrorInfo.
    reply = msg.createErrorReply(lib_.ErrorName(hr), text);
  };
  try {
    reply = msg.createReply(dispatch(obj, msg));
  } catch (const EOleException &e) {
    // The handlers run from the most derived type to the most general: this one has its own
    // source, the next only a code, and the last two get E_UNEXPECTED.
    fail(e.ErrorCode, e.Message, e.Source);
  } catch (const EOleSysError &e) {
    fail(e.ErrorCode, e.Message, obj->ErrorSource);
  } catch (const Exception &e) {
    fail(E_UNEXPECTED, e.Message, obj->ErrorSource);
  } catch (const std::exception &e) {
    fail(E_UNEXPECTED, QString::fromLocal8Bit(e.what()), obj->ErrorSource);
  }
  // A caller that asked for no reply gets none, not even for a failure, though the failure is
  // still recorded.
  if (msg.isReplyRequired()) bus_.send(reply);
  return true;
}

// The server's own methods are tested before the library's members, so a member that shares such a
// name can be reached only through Invoke.
QVariantList TComServer::dispatch(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg) {
  const QString member = msg.member();
  const QVariantList args = msg.arguments();
  const QString caller = msg.service();
  const TInterfaceDesc &iface = obj->Interface();

  if (member == QLatin1String("GetIDsOfNames")) {
    NeedArgs(args, 1);
    if (args[0].metaType().id() != QMetaType::QString) throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
    const int id = iface.IdOfName(args[0].toString());
    if (id < 0)
      throw EOleSysError(QStringLiteral("Unknown name \"%1\"").arg(args[0].toString()), DISP_E_UNKNOWNNAME);
    return {id};
  }
  if (member == QLatin1String("Invoke")) {
    NeedArgs(args, 3);
    const qint64 dispId = IntegerArg(args[0]);
    const qint64 kind = IntegerArg(args[1]);
    const QVariantList values = VariantsOf(args[2]);
    // The kind is a set of three bits, hence 1 to 7. The id is checked against 32 bits before the
    // casts below could cut it off.
    if (kind < 1 || kind > 7 || dispId < INT32_MIN || dispId > INT32_MAX)
      throw EOleSysError(QStringLiteral("Invalid invoke kind"), E_INVALIDARG);
    const TMemberDesc *m = nullptr;
    // A put excludes the other kinds. Clients often set both the get and the method bit when they
    // cannot tell which one they need; the property is then looked up first and the method second.
    if (kind & INVOKE_PROPERTYPUT) {
      m = iface.FindDispId(int(dispId), INVOKE_PROPERTYPUT);
    } else {
      if (kind & INVOKE_PROPERTYGET) m = iface.FindDispId(int(dispId), INVOKE_PROPERTYGET);
      if (!m && (kind & INVOKE_FUNC)) m = iface.FindDispId(int(dispId), INVOKE_FUNC);
    }
    if (!m) throw EOleSysError(QString(), DISP_E_MEMBERNOTFOUND);
    return callMember(obj, *m, values, caller, true);
  }
  if (member == QLatin1String("GetErrorInfo")) {
    NeedArgs(args, 0);
    // Without a recorded failure the default values answer: S_OK and two empty texts.
    const TOleErrorInfo info = errors_.value(obj->Path()).value(caller);
    // The code travels unsigned: E_FAIL, negative as an HRESULT, arrives as 2147500037.
    return {quint32(info.ErrorCode), info.Source, info.Description};
  }
  if (member == QLatin1String("Release")) {
    NeedArgs(args, 0);
    // Drops one reference of this client. The object survives until the reply is sent, because the
    // node still holds it.
    release(obj->Path(), caller, false);
    return {};
  }
  if (obj->IsApplicationObject() && member == QLatin1String("Advise")) return advise(obj, msg);
  if (obj->IsApplicationObject() && member == QLatin1String("Unadvise")) {
    NeedArgs(args, 1);
    const qint64 cookie = IntegerArg(args[0]);
    // One sink at a time means one cookie, the 1 that advise returns.
    if (!obj->sink_ || cookie != 1) throw EOleSysError(QString(), CONNECT_E_NOCONNECTION);
    obj->setSink(std::nullopt);
    return {};
  }
  const TMemberDesc *m = iface.FindDBusMethod(member);
  if (!m) throw EOleSysError(QStringLiteral("Unknown name \"%1\"").arg(member), DISP_E_UNKNOWNNAME);
  return callMember(obj, *m, args, caller, false);
}

QVariantList TComServer::callMember(const std::shared_ptr<TAutoObject> &obj, const TMemberDesc &m,
                                    const QVariantList &in, const QString &caller, bool asVariant) {
  if (in.size() != m.Params.size()) throw EOleSysError(QString(), DISP_E_BADPARAMCOUNT);
  QVariantList converted;
  // Conversion is complete before the handler runs, so a bad last argument cannot leave a member
  // half carried out.
  for (int i = 0; i < in.size(); ++i) converted << TArgConversion(m, i)(in[i]);
  const TAutoValue v = obj->Invoke(m, TAutoArgs(converted, caller));
  QVariant out;
  switch (m.Result) {
    case TVarType::Void:
      // A direct call answers with an empty message. Invoke has to return one variant, so there
      // "nothing" is an empty array.
      if (!asVariant) return {};
      out = QVariant::fromValue(QVariantList());
      break;
    // D-Bus has no 32-bit float type, so the value is widened.
    case TVarType::Float: out = double(v.AsFloat()); break;
    case TVarType::Long: out = v.AsLong(); break;
    // Booleans go out as 16-bit -1 or 0, matching the -1 that the argument conversion accepts for
    // true.
    case TVarType::Bool: out = QVariant::fromValue(qint16(v.AsBool() ? -1 : 0)); break;
    case TVarType::Text: out = v.AsText(); break;
    case TVarType::Interface: {
      if (v.Type() != TVarType::Interface) throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
      const std::shared_ptr<TAutoObject> &child = v.AsObject();
      if (!child) {
        // An object path cannot be empty on the bus, so the root path stands for no object.
        out = QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")));
        break;
      }
      // A sub-object is exported when it is first handed out and keeps that path afterwards. The
      // export must come before addReference, which finds the entry by the path.
      if (child->Path().isEmpty()) Export(child, childPath(obj, child));
      addReference(child, caller);
      out = QVariant::fromValue(QDBusObjectPath(child->Path()));
      break;
    }
  }
  if (asVariant) return {QVariant::fromValue(QDBusVariant(out))};
  return {out};
}

QVariantList TComServer::advise(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg) {
  const QVariantList args = msg.arguments();
  NeedArgs(args, 1);
  if (args[0].metaType() != QMetaType::fromType<QDBusObjectPath>())
    throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  // Tested before the sink is questioned, which saves a needless wait when the place is taken.
  if (obj->sink_) throw EOleSysError(QString(), CONNECT_E_ADVISELIMIT);
  const QString caller = msg.service();
  const QString sinkPath = args[0].value<QDBusObjectPath>().path();
  const QString events = lib_.DBusInterface(lib_.EventsInterface()->Name);
  // An in-process caller has no bus name to ask, so its sink is taken without this check.
  if (!caller.isEmpty()) {
    // The sink must have the events interface. The client waits for Advise while serving calls,
    // so it can answer this question.
    QDBusMessage q = QDBusMessage::createMethodCall(
        caller, sinkPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    // The question must not make the bus start a program; if the client has gone, the call simply
    // fails.
    q.setAutoStartService(false);
    // Waits in an event loop, so other calls are served meanwhile. The time-out is at least 1 ms,
    // because QtDBus reads -1 as its own default.
    const QDBusMessage r = bus_.call(q, QDBus::BlockWithGui, std::max(1, EventTimeout));
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty() ||
        !HasInterface(r.arguments().at(0).toString(), events))
      throw EOleSysError("The sink does not implement " + events, E_NOINTERFACE);
  }
  // Tested again because another client's Advise may have been served during the wait above.
  if (obj->sink_) throw EOleSysError(QString(), CONNECT_E_ADVISELIMIT);
  // Watched so that clientGone disconnects the sink when its owner leaves without Unadvise, even
  // if that client holds no reference.
  watchClient(caller);
  obj->setSink(TEventSink{caller, sinkPath});
  return {quint32(1)};
}
