#pragma once
// A type library as data: the library, its dual interfaces with their members (dispids, kinds,
// argument and result types, help strings), the events interface and the coclass. The bus side
// (method names, signatures, introspection) is derived from it, so one table drives both the
// dispatch of incoming calls and what a client can list.
//
// On the bus a get is the method get_<Name>(args...) -> value, a put put_<Name>(args..., value), a
// method <Name>(args...). Types: float `d` (narrowed to 32 bits), long `i`, VARIANT_BOOL `n`
// (-1 or 0), text `s`, an interface `o`.

#include <QString>
#include <QUuid>
#include <QVector>

#include "platform/automation/ComObj.h"

enum class TVarType { Void, Float, Long, Bool, Text, Interface };

// Invoke kinds, as the dispatch interface numbers them.
enum TInvokeKind : int {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
};

// The D-Bus type code of a type ("d", "i", "n", "s", "o"; empty for Void).
QString DBusTypeOf(TVarType type);
// The name of a type as a listing shows it ("float", "long", "Boolean", "text", "interface").
QString VarTypeName(TVarType type);

struct TParamDesc {
  QString Name;
  TVarType Type = TVarType::Long;
};

struct TMemberDesc {
  QString Name;                // the member's name ("AngleA")
  int DispId = 0;
  TInvokeKind Kind = INVOKE_FUNC;
  QVector<TParamDesc> Params;  // in order; a put's value is the last one
  TVarType Result = TVarType::Void;
  QString ResultInterface;     // the interface's name when Result is Interface
  QString HelpString;

  // get_<Name>, put_<Name> or <Name>.
  QString DBusName() const;
  QString InSignature() const;
  QString OutSignature() const;

  // Builders for tables: a get (result `type`, index arguments `params`), a put (the value of
  // `type` is appended as "value"), a method.
  static TMemberDesc Get(const QString &name, int dispId, TVarType type, const QString &help = {},
                         QVector<TParamDesc> params = {});
  static TMemberDesc GetInterface(const QString &name, int dispId, const QString &interfaceName,
                                  const QString &help = {});
  static TMemberDesc Put(const QString &name, int dispId, TVarType type, const QString &help = {},
                         QVector<TParamDesc> params = {});
  static TMemberDesc Method(const QString &name, int dispId, QVector<TParamDesc> params = {},
                            const QString &help = {});
};

enum class TInterfaceKind {
  Dual,           // a dual interface derived from IDispatch (dual, OLE-automation, dispatchable)
  DispInterface,  // an events dispinterface (dispatchable only)
};

struct TInterfaceDesc {
  QString Name;
  QUuid Guid;
  QString HelpString;
  TInterfaceKind Kind = TInterfaceKind::Dual;
  QVector<TMemberDesc> Members;  // in the order of the interface's function table

  // Name lookups ignore case, as the dispatch interface does.
  const TMemberDesc *FindMember(const QString &name, TInvokeKind kind) const;
  const TMemberDesc *FindDispId(int dispId, TInvokeKind kind) const;
  const TMemberDesc *FindDBusMethod(const QString &method) const;
  // The dispid of a member name, or -1 when no member has that name.
  int IdOfName(const QString &name) const;
};

struct TCoClassDesc {
  QString Name;
  QUuid Guid;
  QString HelpString;
  QString DefaultInterface;  // the application object's interface
  QString DefaultSource;     // the events interface
};

struct TTypeLibrary {
  QString Name;  // also the prefix of every bus name of the library
  QUuid Guid;
  int MajorVersion = 1;
  int MinorVersion = 0;
  int Lcid = 0x409;
  QString HelpString;
  QVector<TInterfaceDesc> Interfaces;
  TCoClassDesc CoClass;

  // <Library>.<CoClass>, the well-known bus name of the class object.
  QString ProgID() const;
  // "1.0".
  QString Version() const;
  // The coclass's help string, the class's description.
  QString Description() const { return CoClass.HelpString; }
  const TInterfaceDesc *FindInterface(const QString &name) const;
  const TInterfaceDesc *DefaultInterface() const { return FindInterface(CoClass.DefaultInterface); }
  const TInterfaceDesc *EventsInterface() const { return FindInterface(CoClass.DefaultSource); }

  QString DBusInterface(const QString &interfaceName) const { return Name + "." + interfaceName; }
  QString FactoryInterface() const { return Name + QStringLiteral(".ClassFactory"); }
  QString ErrorName(HRESULT hr) const { return Name + QStringLiteral(".Error.") + HResultName(hr); }
  // The application object's path prefix: "/<CoClass>".
  QString ObjectRoot() const { return "/" + CoClass.Name; }

  // Introspection data (one <interface> element) for an object of `iface`; the application object
  // also lists Advise and Unadvise. The events interface lists its methods as a sink has them.
  QString IntrospectionXml(const TInterfaceDesc &iface, bool applicationObject) const;

  // Checks names and tables (valid bus names, unique dispid per kind, a put has a value, the
  // coclass's interfaces exist). Returns an empty text when sound, else the first problem.
  QString Check() const;
};
