#pragma once
// The client side of the automation layer: create an application object by its programmatic
// identifier, call its members by name or dispid, receive its events through a local sink.
//
// Every call waits while serving the event loop (QDBus::BlockWithGui), so a sink of this process
// can be called back by the server while a call is under way. A failed call throws EOleException
// with the server's HRESULT, source and description.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/automation/ComObj.h"
#include "platform/automation/TypeLib.h"

// One member as the object's introspection lists it.
struct TRemoteMember {
  QString Method;         // the bus method: get_X, put_X or X
  QString Name;           // the member's name: X
  TInvokeKind Kind = INVOKE_FUNC;
  int DispId = -1;        // -1 for the plumbing methods (Invoke, Release, ...)
  QStringList ArgNames;   // in-arguments
  QStringList ArgTypes;   // their bus types ("d", "i", "n", "s")
  QString ResultType;     // bus type of the result, empty for none
  QString ResultInterface;
  QString HelpString;
  bool FloatResult = false;  // a "d" result that holds a 32-bit float
};

// Copies of a remote object share what its introspection told (its interface and members): the
// object is introspected once, by the first copy that needs it, however many copies a client makes.
class TRemoteObject {
 public:
  TRemoteObject() = default;
  TRemoteObject(const QDBusConnection &bus, const QString &owner, const QString &path,
                int timeoutMs = 25000);

  bool IsNull() const { return owner_.isEmpty() || path_.isEmpty() || path_ == QLatin1String("/"); }
  const QString &Owner() const { return owner_; }
  const QString &Path() const { return path_; }
  // The object's interface (<Lib>.I<Name>), from its introspection.
  QString Interface() const;
  // The library's name, the part of the interface before the point.
  QString Library() const { return Interface().section(QLatin1Char('.'), 0, 0); }
  QString Introspect() const;
  QVector<TRemoteMember> Members() const;  // the type library's members (no plumbing)

  // Members by name. Arguments are converted to the member's bus types (numbers, Booleans as
  // -1/0, texts with a decimal point parsed as numbers where a number is wanted; any other text
  // goes as it is, for the server to convert or refuse). A name the object lacks fails with
  // DISP_E_UNKNOWNNAME ("Unknown name "X""), one it has only of another kind with
  // DISP_E_MEMBERNOTFOUND ("X" cannot be set (it can only be read), ...).
  QVariant Get(const QString &name, const QVariantList &args = {}) const;
  void Put(const QString &name, const QVariantList &args, const QVariant &value) const;
  void Put(const QString &name, const QVariant &value) const { Put(name, {}, value); }
  QVariant Call(const QString &name, const QVariantList &args = {}) const;
  // A get whose result is an object.
  TRemoteObject GetObject(const QString &name, const QVariantList &args = {}) const;
  // The plumbing.
  int GetIDsOfNames(const QString &name) const;
  QVariant Invoke(int dispId, int kind, const QVariantList &args = {}) const;
  TOleErrorInfo GetErrorInfo() const;
  void Release() const;
  // Calls any bus method of the object with the arguments as given.
  QVariantList CallRaw(const QString &method, const QVariantList &args) const;

  int TimeoutMs = 25000;

 private:
  QVariant call(const QString &method, QVariantList args) const;
  // A member by name and kind; a failure for a name the object has not (or not of this kind)
  // names the member as the caller wrote it.
  QVariant member(TInvokeKind kind, const QString &name, const QVariantList &args) const;
  const TRemoteMember *find(const QString &method) const;
  // The interface and every member (plumbing included), from one introspection shared by copies.
  struct TIntrospection {
    bool Loaded = false;
    QString Interface;
    QVector<TRemoteMember> Members;
  };
  const TIntrospection &introspection() const;

  QDBusConnection bus_ = QDBusConnection::sessionBus();
  QString owner_, path_;
  std::shared_ptr<TIntrospection> info_ = std::make_shared<TIntrospection>();
};

// Creates the application object of a class by its programmatic identifier: calls the class
// object (the bus starts the program when no process offers it) and retries while a process that
// has already given its object away still answers, until `timeoutMs` has passed.
// `startedByBus`, when given, tells whether the object lives in a process that the bus started
// for this creation rather than in one that was offering its class object (a running tool serves
// only its first client). Throws EOleException; when nothing offers the class and the bus cannot
// start it, the description names the bus's answer and the service file, and the code is
// REGDB_E_CLASSNOTREG for a class registered nowhere, CO_E_SERVER_EXEC_FAILURE otherwise.
TRemoteObject CreateOleObject(const QString &progId,
                              const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              int timeoutMs = 30000, bool *startedByBus = nullptr);

// A local event sink: an object on the client's connection with the events interface, whose
// methods count the events and call OnEvent.
class TEventSinkObject : public QDBusVirtualObject {
 public:
  // `eventsInterface` is the full bus name (<Lib>.I<Co>Events); `events` its method names.
  TEventSinkObject(const QDBusConnection &bus, const QString &eventsInterface,
                   const QStringList &events = {QStringLiteral("OnUpdate"), QStringLiteral("OnQuit")});
  ~TEventSinkObject() override;

  const QString &Path() const { return path_; }
  int Count(const QString &event) const;
  QStringList Received() const { return received_; }
  std::function<void(const QString &event)> OnEvent;

  QString introspect(const QString &path) const override;
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

 private:
  QDBusConnection bus_;
  QString interface_;
  QStringList events_;
  QString path_;
  QStringList received_;
};

// Connects `sink` to the application object; returns the cookie.
quint32 Advise(const TRemoteObject &object, const TEventSinkObject &sink);
void Unadvise(const TRemoteObject &object, quint32 cookie);

// Serves the event loop until `done` is true or `timeoutMs` passed; returns done().
bool WaitUntil(const std::function<bool()> &done, int timeoutMs);

// The exception a failed reply stands for.
EOleException ErrorOfReply(const QDBusMessage &reply);
