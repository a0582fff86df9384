/*
 * Dispatches calls on an automation object to handlers and sends its events to one client's sink
 * over D-Bus. Handlers are registered by name or dispid, and Invoke finds them under the same
 * dispid and kind, turning their failures into automation errors. FireEvent delivers one event at
 * a time and queues those raised meanwhile, while deliverEvent makes the bus call and records in
 * the sink whether it is slow or gone. Events need both a server and a connected sink; without
 * either they are dropped.
 */
#include "platform/automation/AutoObject.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <new>
#include <stdexcept>

#include "platform/automation/ComServer.h"

// ---- arguments and values ----

QVariant TAutoArgs::at(int i) const {
  // The negative test also serves the put accessors: with no arguments they ask for index -1 and
  // get this error.
  if (i < 0 || i >= values_.size()) throw EOleSysError(QString(), DISP_E_PARAMNOTFOUND);
  return values_.at(i);
}

float TAutoArgs::Float(int i) const { return at(i).toFloat(); }
qint32 TAutoArgs::Long(int i) const { return at(i).toInt(); }
bool TAutoArgs::Bool(int i) const { return at(i).toBool(); }
QString TAutoArgs::Text(int i) const { return at(i).toString(); }

// Conversion goes only toward the wider type: a long or Boolean is accepted here, but AsLong
// refuses a float. True becomes -1, the automation convention. A long beyond 24 bits may be
// rounded, such as 16777217 to 16777216.
float TAutoValue::AsFloat() const {
  switch (type_) {
    case TVarType::Float: return value_.toFloat();
    case TVarType::Long: return static_cast<float>(value_.toInt());
    case TVarType::Bool: return value_.toBool() ? -1.0f : 0.0f;
    default: throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  }
}

qint32 TAutoValue::AsLong() const {
  switch (type_) {
    case TVarType::Long: return value_.toInt();
    case TVarType::Bool: return value_.toBool() ? -1 : 0;
    default: throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  }
}

bool TAutoValue::AsBool() const {
  switch (type_) {
    case TVarType::Bool: return value_.toBool();
    case TVarType::Long: return value_.toInt() != 0;
    default: throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  }
}

QString TAutoValue::AsText() const {
  if (type_ != TVarType::Text) throw EOleSysError(QString(), DISP_E_TYPEMISMATCH);
  return value_.toString();
}

// ---- objects ----

TAutoObject::TAutoObject(const TTypeLibrary &lib, const QString &interfaceName)
    : lib_(lib), iface_(lib.FindInterface(interfaceName)) {
  if (!iface_ || iface_->Kind != TInterfaceKind::Dual)
    throw std::invalid_argument(("no dual interface " + interfaceName).toStdString());
  appObject_ = interfaceName == lib.CoClass.DefaultInterface;
}

// Runs after the derived parts are destroyed, so the server may use the pointer only as a plain
// TAutoObject.
TAutoObject::~TAutoObject() {
  if (server_) server_->objectDestroyed(this);
}

void TAutoObject::SetHandler(int dispId, TInvokeKind kind, TAutoHandler handler) {
  if (!iface_->FindDispId(dispId, kind))
    throw std::invalid_argument("no member with dispid " + std::to_string(dispId));
  // The kind is part of the key, so a property's get and put can share a dispid. Registering again
  // replaces the handler, and an empty one makes Invoke answer E_NOTIMPL.
  handlers_[{dispId, int(kind)}] = std::move(handler);
}

namespace {
const TMemberDesc &NeedMember(const TInterfaceDesc &i, const QString &name, TInvokeKind kind) {
  const TMemberDesc *m = i.FindMember(name, kind);
  if (!m) throw std::invalid_argument((i.Name + " has no member " + name).toStdString());
  return *m;
}
}  // namespace

void TAutoObject::OnGet(const QString &name, TAutoHandler handler) {
  SetHandler(NeedMember(*iface_, name, INVOKE_PROPERTYGET).DispId, INVOKE_PROPERTYGET,
             std::move(handler));
}

void TAutoObject::OnPut(const QString &name, TAutoHandler handler) {
  SetHandler(NeedMember(*iface_, name, INVOKE_PROPERTYPUT).DispId, INVOKE_PROPERTYPUT,
             std::move(handler));
}

void TAutoObject::OnMethod(const QString &name, TAutoHandler handler) {
  SetHandler(NeedMember(*iface_, name, INVOKE_FUNC).DispId, INVOKE_FUNC, std::move(handler));
}

TAutoValue TAutoObject::Invoke(const TMemberDesc &member, const TAutoArgs &args) {
  auto it = handlers_.find({member.DispId, int(member.Kind)});
  if (it == handlers_.end() || !it->second)
    throw EOleSysError(member.DBusName() + " is not implemented", E_NOTIMPL);
  // Keep the handler alive even if it replaces itself while it runs.
  const TAutoHandler handler = it->second;
  try {
    return handler(args);
  } catch (const EOleSysError &) {
    // Rethrown unchanged, which keeps the handler's own error code.
    throw;
  } catch (const Exception &e) {
    throw EOleSysError(e.Message, E_UNEXPECTED);
  } catch (const std::bad_alloc &) {
    // Must stand before std::exception, its base class, or running out of memory would be reported
    // as E_UNEXPECTED.
    throw EOleSysError(QString(), E_OUTOFMEMORY);
  } catch (const std::exception &e) {
    throw EOleSysError(QString::fromLocal8Bit(e.what()), E_UNEXPECTED);
  } catch (...) {
    throw EOleSysError(QStringLiteral("Unexpected failure"), E_UNEXPECTED);
  }
}

// ---- events ----

void TAutoObject::setSink(std::optional<TEventSink> sink) {
  // Replacing one sink by another reports true again, while clearing an absent sink reports
  // nothing. The new state is in place before the hook runs.
  const bool was = sink_.has_value();
  sink_ = std::move(sink);
  if (was || sink_) EventSinkChanged(sink_.has_value());
}

void TAutoObject::FireEvent(int dispId) {
  const TInterfaceDesc *events = lib_.EventsInterface();
  const TMemberDesc *m = events ? events->FindDispId(dispId, INVOKE_FUNC) : nullptr;
  if (m) FireEvent(m->Name);
}

void TAutoObject::FireEvent(const QString &eventName) {
  if (!sink_ || !server_) return;
  const TInterfaceDesc *events = lib_.EventsInterface();
  const TMemberDesc *m = events ? events->FindMember(eventName, INVOKE_FUNC) : nullptr;
  if (!m) return;
  // Keep the object alive while its sink runs: the client may release it from its handler.
  const std::shared_ptr<TAutoObject> self = weak_from_this().lock();
  // A name already waiting is not queued twice, but the event being delivered is no longer in the
  // queue. Three "OnUpdate" raised while "OnUpdate" is handled therefore give one further
  // delivery.
  if (firing_) {
    // An event raised while the sink handles another one is delivered after that one returns.
    if (!pendingEvents_.contains(m->Name)) pendingEvents_ << m->Name;
    return;
  }
  firing_ = true;
  deliverEvent(m->Name);
  while (!pendingEvents_.isEmpty() && sink_ && server_) deliverEvent(pendingEvents_.takeFirst());
  // The loop also stops when the sink goes away; what is left is dropped so that a later sink does
  // not receive old events.
  pendingEvents_.clear();
  firing_ = false;
}

namespace {
bool IsTimeout(const QString &error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
         error == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}
bool IsGone(const QString &error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
         error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}
}  // namespace

void TAutoObject::deliverEvent(const QString &eventName) {
  // A copy, because calls served during the wait may replace or disconnect the member.
  const TEventSink sink = *sink_;
  QDBusMessage call = QDBusMessage::createMethodCall(
      sink.Owner, sink.Path, lib_.DBusInterface(lib_.EventsInterface()->Name), eventName);
  call.setAutoStartService(false);
  QDBusConnection bus = server_->Connection();
  // Qt takes -1 as its own default time-out, so zero and negative settings are raised to 1
  // millisecond.
  const int timeout = std::max(1, server_->EventTimeout);
  auto sameSink = [this, &sink] {
    return sink_ && sink_->Owner == sink.Owner && sink_->Path == sink.Path;
  };

  if (sink.Stalled) {
    // The sink did not answer last time: send without waiting, one call at a time, and wait again
    // once it has answered.
    if (sink.ProbePending) return;
    // The callback holds only a weak reference, so a pending answer does not keep the object
    // alive.
    std::weak_ptr<TAutoObject> weak = weak_from_this();
    if (weak.expired()) {  // not shared-owned: nothing can track the answer
      bus.send(call);
      return;
    }
    // Events raised until the answer arrives are dropped, not queued. If this call times out too,
    // the sink stays stalled and the next event tries again.
    sink_->ProbePending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeout));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [weak, sink, watcher] {
      watcher->deleteLater();
      const std::shared_ptr<TAutoObject> o = weak.lock();
      // The answer may belong to a sink that has since been replaced, whose successor must not
      // inherit its state.
      if (!o || !o->sink_ || o->sink_->Owner != sink.Owner || o->sink_->Path != sink.Path) return;
      o->sink_->ProbePending = false;
      if (!watcher->isError())
        o->sink_->Stalled = false;
      else if (IsGone(watcher->error().name()))
        o->setSink(std::nullopt);
    });
    return;
  }

  const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, timeout);
  // The sink is compared before it is touched, since it may have been disconnected during the
  // call. A time-out keeps it but stops further waiting; a vanished owner removes it.
  if (reply.type() != QDBusMessage::ErrorMessage || !sameSink()) return;
  if (IsTimeout(reply.errorName()))
    sink_->Stalled = true;
  else if (IsGone(reply.errorName()))
    setSink(std::nullopt);
  // Any other failure of the sink (a missing method, an error it answered) is ignored.
}
