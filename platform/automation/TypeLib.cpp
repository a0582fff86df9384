/*
 * Turns the type library table into what the bus needs: type codes, method names, signatures and
 * introspection XML, along with lookups by name, dispid and bus method. The builders fill single
 * member records, interfaces hold them in table order, and the library finds its interfaces by
 * name. Check walks the same table through the same lookups and relies on their returning the
 * first match. Lookups return pointers into the Members and Interfaces vectors, so these hold only
 * until the vector is changed.
 */
#include "platform/automation/TypeLib.h"

#include <QRegularExpression>
#include <QSet>

QString DBusTypeOf(TVarType type) {
  switch (type) {
    case TVarType::Void: return QString();
    case TVarType::Float: return QStringLiteral("d");
    case TVarType::Long: return QStringLiteral("i");
    // A Boolean travels as a 16-bit integer, so the code alone does not tell it from a number;
    // IntrospectionXml adds a Type annotation for that.
    case TVarType::Bool: return QStringLiteral("n");
    case TVarType::Text: return QStringLiteral("s");
    case TVarType::Interface: return QStringLiteral("o");
  }
  return QString();
}

QString VarTypeName(TVarType type) {
  switch (type) {
    case TVarType::Void: return QStringLiteral("void");
    case TVarType::Float: return QStringLiteral("float");
    case TVarType::Long: return QStringLiteral("long");
    case TVarType::Bool: return QStringLiteral("Boolean");
    case TVarType::Text: return QStringLiteral("text");
    case TVarType::Interface: return QStringLiteral("interface");
  }
  return QString();
}

// ---- members ----

QString TMemberDesc::DBusName() const {
  // The prefix turns the get and the put of one property into two bus methods: AngleA gives
  // get_AngleA and put_AngleA. A plain method named get_AngleA would collide with the first, which
  // Check reports as a duplicate.
  switch (Kind) {
    case INVOKE_PROPERTYGET: return "get_" + Name;
    case INVOKE_PROPERTYPUT: return "put_" + Name;
    default: return Name;
  }
}

QString TMemberDesc::InSignature() const {
  QString s;
  // Codes are joined in parameter order: a put with a long index and a float value gives "id".
  for (const auto &p : Params) s += DBusTypeOf(p.Type);
  return s;
}

QString TMemberDesc::OutSignature() const { return DBusTypeOf(Result); }

TMemberDesc TMemberDesc::Get(const QString &name, int dispId, TVarType type, const QString &help,
                             QVector<TParamDesc> params) {
  TMemberDesc m;
  m.Name = name;
  m.DispId = dispId;
  m.Kind = INVOKE_PROPERTYGET;
  m.Params = std::move(params);
  m.Result = type;
  m.HelpString = help;
  return m;
}

TMemberDesc TMemberDesc::GetInterface(const QString &name, int dispId, const QString &interfaceName,
                                      const QString &help) {
  TMemberDesc m = Get(name, dispId, TVarType::Interface, help);
  m.ResultInterface = interfaceName;
  return m;
}

TMemberDesc TMemberDesc::Put(const QString &name, int dispId, TVarType type, const QString &help,
                             QVector<TParamDesc> params) {
  TMemberDesc m;
  m.Name = name;
  m.DispId = dispId;
  m.Kind = INVOKE_PROPERTYPUT;
  m.Params = std::move(params);
  // Appended after the index arguments, so the value is the last parameter; callers must send it
  // last too.
  m.Params.push_back({QStringLiteral("value"), type});
  m.HelpString = help;
  return m;
}

TMemberDesc TMemberDesc::Method(const QString &name, int dispId, QVector<TParamDesc> params,
                                const QString &help) {
  TMemberDesc m;
  m.Name = name;
  m.DispId = dispId;
  m.Kind = INVOKE_FUNC;
  m.Params = std::move(params);
  m.HelpString = help;
  return m;
}

// ---- interfaces ----

const TMemberDesc *TInterfaceDesc::FindMember(const QString &name, TInvokeKind kind) const {
  // The kind must match as well, because the get and the put of a property share their name.
  for (const auto &m : Members)
    if (m.Kind == kind && m.Name.compare(name, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

const TMemberDesc *TInterfaceDesc::FindDispId(int dispId, TInvokeKind kind) const {
  for (const auto &m : Members)
    if (m.Kind == kind && m.DispId == dispId) return &m;
  return nullptr;
}

const TMemberDesc *TInterfaceDesc::FindDBusMethod(const QString &method) const {
  // Exact comparison, unlike FindMember: member names on D-Bus are case-sensitive.
  for (const auto &m : Members)
    if (m.DBusName() == method) return &m;
  return nullptr;
}

int TInterfaceDesc::IdOfName(const QString &name) const {
  // Ignores the kind and returns the first entry with that name. This is unambiguous only because
  // Check insists that all entries of one name carry the same dispid.
  for (const auto &m : Members)
    if (m.Name.compare(name, Qt::CaseInsensitive) == 0) return m.DispId;
  return -1;
}

// ---- library ----

QString TTypeLibrary::ProgID() const { return Name + "." + CoClass.Name; }

QString TTypeLibrary::Version() const {
  return QString::number(MajorVersion) + "." + QString::number(MinorVersion);
}

const TInterfaceDesc *TTypeLibrary::FindInterface(const QString &name) const {
  for (const auto &i : Interfaces)
    if (i.Name == name) return &i;
  return nullptr;
}

namespace {

// Also replaces the double quote, which surrounds the attribute values built below.
QString Esc(const QString &s) { return s.toHtmlEscaped(); }

QString Arg(const QString &name, const QString &type, const char *direction) {
  return QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n")
      .arg(Esc(name), type, QLatin1String(direction));
}

QString Annotation(const QString &lib, const char *what, const QString &value) {
  return QStringLiteral("      <annotation name=\"%1.%2\" value=\"%3\"/>\n")
      .arg(lib, QLatin1String(what), Esc(value));
}

QString PlainMethod(const QString &name, const QString &body) {
  // Both texts go in with one arg call, which substitutes in a single pass. With chained calls, a
  // "%2" inside a help text in the body would be taken for a placeholder.
  return QStringLiteral("    <method name=\"%1\">\n%2    </method>\n").arg(name, body);
}

bool ValidElement(const QString &s) {
  // No dot is allowed, so a name is exactly one element of a dotted bus name: "A1" passes, "1A"
  // and an empty name do not.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(s).hasMatch();
}

}  // namespace

QString TTypeLibrary::IntrospectionXml(const TInterfaceDesc &iface, bool applicationObject) const {
  QString x = QStringLiteral("  <interface name=\"%1\">\n").arg(DBusInterface(iface.Name));
  // Annotation indents for use inside a method; mid(2) drops two spaces to fit the interface
  // level.
  if (!iface.HelpString.isEmpty())
    x += Annotation(Name, "HelpString", iface.HelpString).mid(2);
  x += Annotation(Name, "Guid", iface.Guid.toString(QUuid::WithBraces).toUpper()).mid(2);
  for (const auto &m : iface.Members) {
    QString body;
    for (const auto &p : m.Params) body += Arg(p.Name, DBusTypeOf(p.Type), "in");
    if (m.Result != TVarType::Void) body += Arg(QStringLiteral("value"), DBusTypeOf(m.Result), "out");
    body += Annotation(Name, "DispId", QString::number(m.DispId));
    if (!m.HelpString.isEmpty()) body += Annotation(Name, "HelpString", m.HelpString);
    if (m.Result == TVarType::Interface) body += Annotation(Name, "Interface", m.ResultInterface);
    // Float and Bool appear as "d" and "n", which hide the real type, so an annotation names it.
    // Put calls its last parameter "value", so Type.value describes the argument of a put and the
    // result of a get.
    for (const auto &p : m.Params)
      if (p.Type == TVarType::Float || p.Type == TVarType::Bool)
        body += Annotation(Name, ("Type." + p.Name.toLatin1()).constData(), VarTypeName(p.Type));
    if (m.Result == TVarType::Float || m.Result == TVarType::Bool)
      body += Annotation(Name, "Type.value", VarTypeName(m.Result));
    x += PlainMethod(m.DBusName(), body);
  }
  if (iface.Kind == TInterfaceKind::Dual) {
    x += PlainMethod(QStringLiteral("GetIDsOfNames"),
                     Arg(QStringLiteral("name"), QStringLiteral("s"), "in") +
                         Arg(QStringLiteral("dispid"), QStringLiteral("i"), "out"));
    x += PlainMethod(QStringLiteral("Invoke"),
                     Arg(QStringLiteral("dispid"), QStringLiteral("i"), "in") +
                         Arg(QStringLiteral("kind"), QStringLiteral("i"), "in") +
                         Arg(QStringLiteral("args"), QStringLiteral("av"), "in") +
                         Arg(QStringLiteral("result"), QStringLiteral("v"), "out"));
    // The client accepts the answer only with three values, and reads them in this order.
    x += PlainMethod(QStringLiteral("GetErrorInfo"),
                     Arg(QStringLiteral("hresult"), QStringLiteral("u"), "out") +
                         Arg(QStringLiteral("source"), QStringLiteral("s"), "out") +
                         Arg(QStringLiteral("description"), QStringLiteral("s"), "out"));
    x += PlainMethod(QStringLiteral("Release"), QString());
    if (applicationObject) {
      x += PlainMethod(QStringLiteral("Advise"),
                       Arg(QStringLiteral("sink"), QStringLiteral("o"), "in") +
                           Arg(QStringLiteral("cookie"), QStringLiteral("u"), "out"));
      x += PlainMethod(QStringLiteral("Unadvise"),
                       Arg(QStringLiteral("cookie"), QStringLiteral("u"), "in"));
    }
  }
  x += QStringLiteral("  </interface>\n");
  return x;
}

QString TTypeLibrary::Check() const {
  if (!ValidElement(Name)) return "invalid library name \"" + Name + "\"";
  if (!ValidElement(CoClass.Name)) return "invalid coclass name \"" + CoClass.Name + "\"";
  // Compared with the bus name, so a method Release is refused while a property Release passes as
  // get_Release.
  static const QSet<QString> reserved = {"GetIDsOfNames", "Invoke", "GetErrorInfo",
                                         "Release",       "Advise", "Unadvise"};
  for (const auto &i : Interfaces) {
    if (!ValidElement(i.Name)) return "invalid interface name \"" + i.Name + "\"";
    QSet<QString> methods;
    for (const auto &m : i.Members) {
      if (!ValidElement(m.Name)) return "invalid member name \"" + m.Name + "\"";
      if (reserved.contains(m.DBusName())) return i.Name + ": reserved member name " + m.Name;
      if (methods.contains(m.DBusName())) return i.Name + ": duplicate member " + m.DBusName();
      methods.insert(m.DBusName());
      // FindDispId returns the first member with this dispid and kind, so a later one with the
      // same pair gets a different address. A get and a put may both use 3; a second get with 3 is
      // refused. The loop must therefore take members by reference.
      const TMemberDesc *same = i.FindDispId(m.DispId, m.Kind);
      if (same != &m) return i.Name + ": dispid " + QString::number(m.DispId) + " used twice";
      // Get X with 5 and put X with 6 fail at the put, since IdOfName answers 5. Names that differ
      // only in case are caught the same way when their dispids differ.
      const int id = i.IdOfName(m.Name);
      if (id != m.DispId) return i.Name + ": " + m.Name + " has two dispids";
      if (m.Kind == INVOKE_PROPERTYPUT && (m.Params.isEmpty() || m.Result != TVarType::Void))
        return i.Name + ": put_" + m.Name + " needs a value and no result";
      for (const auto &p : m.Params) {
        // Interfaces are supported as results only, not as arguments.
        if (p.Type == TVarType::Void || p.Type == TVarType::Interface)
          return i.Name + ": " + m.Name + " has an argument of unsupported type";
        if (!ValidElement(p.Name)) return i.Name + ": " + m.Name + " has an invalid argument name";
      }
      if (m.Result == TVarType::Interface && !FindInterface(m.ResultInterface))
        return i.Name + ": " + m.Name + " returns the unknown interface " + m.ResultInterface;
    }
  }
  if (!DefaultInterface()) return "the coclass's default interface is missing";
  // Must come before the test of its kind, which dereferences the pointer.
  if (!EventsInterface()) return "the coclass's events interface is missing";
  if (EventsInterface()->Kind != TInterfaceKind::DispInterface)
    return "the events interface must be a dispinterface";
  return QString();
}
