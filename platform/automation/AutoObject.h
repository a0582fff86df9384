#pragma once
// Dispatch objects: an automation object of one interface of a type library, whose members are
// dispatched by table to handlers the program gives. The application object (an object of the
// coclass's default interface) also has the connection point that takes one event sink.
//
// Objects are owned through std::shared_ptr. A server (TComServer) exports them on the bus and
// keeps them alive while clients hold references; the program holds them as it likes (the
// application object usually keeps its sub-objects).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/automation/TypeLib.h"

class TAutoObject;
class TComServer;

// The arguments of one call, already converted to the member's declared types (float narrowed to
// 32 bits and finite, long, Boolean, text). A put's value is the last argument.
class TAutoArgs {
 public:
  TAutoArgs() = default;
  TAutoArgs(QVariantList values, QString caller = QString())
      : values_(std::move(values)), caller_(std::move(caller)) {}

  int Count() const { return static_cast<int>(values_.size()); }
  float Float(int i) const;
  qint32 Long(int i) const;
  bool Bool(int i) const;
  QString Text(int i) const;
  // The value of a put: the last argument.
  float FloatValue() const { return Float(Count() - 1); }
  qint32 LongValue() const { return Long(Count() - 1); }
  bool BoolValue() const { return Bool(Count() - 1); }
  QString TextValue() const { return Text(Count() - 1); }
  const QVariantList &Values() const { return values_; }
  // The unique bus name of the calling client (empty for an in-process call).
  const QString &Caller() const { return caller_; }

 private:
  QVariant at(int i) const;
  QVariantList values_;
  QString caller_;
};

// The result of a member: nothing, a float, a long, a Boolean, a text or an object.
class TAutoValue {
 public:
  TAutoValue() = default;
  TAutoValue(float v) : type_(TVarType::Float), value_(v) {}
  TAutoValue(double v) : type_(TVarType::Float), value_(static_cast<float>(v)) {}
  TAutoValue(qint32 v) : type_(TVarType::Long), value_(v) {}
  TAutoValue(bool v) : type_(TVarType::Bool), value_(v) {}
  TAutoValue(const QString &v) : type_(TVarType::Text), value_(v) {}
  TAutoValue(const char *v) : type_(TVarType::Text), value_(QString::fromUtf8(v)) {}
  TAutoValue(std::shared_ptr<TAutoObject> v) : type_(TVarType::Interface), object_(std::move(v)) {}

  TVarType Type() const { return type_; }
  bool IsVoid() const { return type_ == TVarType::Void; }
  float AsFloat() const;
  qint32 AsLong() const;
  bool AsBool() const;
  QString AsText() const;
  const std::shared_ptr<TAutoObject> &AsObject() const { return object_; }

 private:
  TVarType type_ = TVarType::Void;
  QVariant value_;
  std::shared_ptr<TAutoObject> object_;
};

using TAutoHandler = std::function<TAutoValue(const TAutoArgs &)>;

// The sink connected to an application object's connection point.
struct TEventSink {
  QString Owner;  // the unique bus name of the client that advised
  QString Path;   // the sink object's path on that client's connection
  bool Stalled = false;      // the last event call timed out: further events do not wait
  bool ProbePending = false; // an event call sent without waiting has not been answered yet
};

class TAutoObject : public std::enable_shared_from_this<TAutoObject> {
 public:
  // An object of the interface named `interfaceName` in `lib` (which must outlive the object).
  // Throws std::invalid_argument when the library has no such dual interface.
  TAutoObject(const TTypeLibrary &lib, const QString &interfaceName);
  virtual ~TAutoObject();
  TAutoObject(const TAutoObject &) = delete;
  TAutoObject &operator=(const TAutoObject &) = delete;

  const TTypeLibrary &TypeLibrary() const { return lib_; }
  const TInterfaceDesc &Interface() const { return *iface_; }
  // True for an object of the coclass's default interface: it has the connection point.
  bool IsApplicationObject() const { return appObject_; }

  // The handler table. Throws std::invalid_argument when the interface has no such member.
  void OnGet(const QString &name, TAutoHandler handler);
  void OnPut(const QString &name, TAutoHandler handler);
  void OnMethod(const QString &name, TAutoHandler handler);
  void SetHandler(int dispId, TInvokeKind kind, TAutoHandler handler);

  // Runs a member with converted arguments. A failure is thrown as EOleSysError (or EOleException):
  // a member without a handler is E_NOTIMPL, an exception from the handler keeps its code when it
  // has one and becomes E_UNEXPECTED with its message otherwise.
  TAutoValue Invoke(const TMemberDesc &member, const TAutoArgs &args);

  // The source of the error information of failed calls (the application object's is the
  // programmatic identifier; sub-objects have none unless the program sets one).
  QString ErrorSource;
  // The last element of the path a sub-object gets below the object that hands it out ("Units").
  QString PathName;

  // The path on the bus; empty while the object is not exported.
  const QString &Path() const { return path_; }

  // ---- connection point (application objects) ----
  bool SinkConnected() const { return sink_.has_value(); }
  const TEventSink *Sink() const { return sink_ ? &*sink_ : nullptr; }
  // Raises an event of the events interface by name ("OnUpdate", "OnQuit") or dispid: a call of
  // the sink's method on its owner's connection. It waits for the sink (serving incoming calls
  // meanwhile, so the sink may call members) at most the server's event time-out; a sink that
  // fails, has gone or does not answer never makes the event fail. Nothing happens without a sink.
  void FireEvent(const QString &eventName);
  void FireEvent(int dispId);

 protected:
  // Called once the server has created the object (application objects: with the connection
  // point ready).
  virtual void Initialize() {}
  // Called after a sink connected (true) or disconnected (false).
  virtual void EventSinkChanged(bool connected) {}

 private:
  friend class TComServer;

  void deliverEvent(const QString &eventName);
  void setSink(std::optional<TEventSink> sink);

  const TTypeLibrary &lib_;
  const TInterfaceDesc *iface_;
  bool appObject_ = false;
  std::map<std::pair<int, int>, TAutoHandler> handlers_;
  QString path_;
  TComServer *server_ = nullptr;
  std::optional<TEventSink> sink_;
  bool firing_ = false;
  QStringList pendingEvents_;
};
