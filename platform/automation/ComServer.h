#pragma once
// The automation server of a program, on the D-Bus session bus:
// - start switches ("/" or "-" with AUTOMATION, EMBEDDING, REGSERVER, UNREGSERVER, any case) and
//   registration (class keys under HKEY_CLASSES_ROOT and a bus service file that starts the
//   program with "-Embedding");
// - the class object: the well-known bus name <ProgID>, object /Factory, interface
//   <Lib>.ClassFactory, CreateInstance() -> (s owner, o path). It is single use: after the first
//   creation the process gives up the name, so the next creation makes the bus start a new process;
//   a creation that still reaches this process is refused with CO_E_OBJNOTCONNECTED (clients retry);
// - the objects it exports: application objects /<CoClass>/<n>, sub-objects below them; each
//   client's references, released by Release() or when that client leaves the bus; a failed call
//   is the error <Lib>.Error.<code> with the description as its message, and GetErrorInfo() on the
//   same object gives that caller's last (hresult, source, description); arguments are converted
//   to the member's types as an automation dispatch converts them (texts and numbers both ways);
// - the lifetime hooks a program needs (last application object released, a process started for
//   clients that none used, the bus lost, the question before closing while clients hold
//   objects).

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "platform/automation/AutoObject.h"
#include "platform/automation/TypeLib.h"

class QDBusMessage;
class QDBusServiceWatcher;
class QTimer;
class TDispatchNode;
class TFactoryNode;

enum TStartMode {
  smStandalone,   // started by the user
  smAutomation,   // started for a client ("AUTOMATION" or "EMBEDDING")
  smRegServer,    // register and end
  smUnregServer,  // unregister and end
};

class TComServer : public QObject {
  Q_OBJECT
 public:
  using TCreateInstance = std::function<std::shared_ptr<TAutoObject>()>;

  // `lib` must outlive the server. Throws std::invalid_argument when the library is unsound.
  explicit TComServer(const TTypeLibrary &lib,
                      const QDBusConnection &bus = QDBusConnection::sessionBus());
  ~TComServer() override;

  const TTypeLibrary &TypeLibrary() const { return lib_; }
  QDBusConnection Connection() const { return bus_; }

  // ---- start ----
  // The start mode of a command line (the first element, the program, is not a switch).
  // AUTOMATION and EMBEDDING are tested before REGSERVER, and that before UNREGSERVER.
  static TStartMode StartModeOf(const QStringList &arguments);
  TStartMode StartMode() const { return startMode_; }
  // Reads the switches and registers (every start but UNREGSERVER) or unregisters. Returns false
  // when the program must end now (REGSERVER, UNREGSERVER). A failure to register is ignored,
  // unless REGSERVER was given: then it is thrown as EOleRegistrationError.
  bool Initialize(const QStringList &arguments);

  // The program file that registration names; the running program's file unless set.
  QString ProgramPath;
  // Writes the class keys and the service file; throws EOleRegistrationError
  // ("Error creating system registry entry") when they cannot be written.
  void RegisterServer();
  // Removes both; missing keys or file are no failure.
  void UnregisterServer();
  // $XDG_DATA_HOME/dbus-1/services/<ProgID>.service (XDG_DATA_HOME defaults to ~/.local/share).
  QString ServiceFilePath() const { return ServiceFilePathOf(lib_.ProgID()); }
  static QString ServiceFilePathOf(const QString &progId);
  // The text of the service file for `programPath` (which may hold any character but controls).
  QString ServiceFileText(const QString &programPath) const;

  // ---- class object ----
  // What CreateInstance creates: an object of the coclass's default interface.
  void SetClassFactory(TCreateInstance create) { create_ = std::move(create); }
  // Exports /Factory and claims the well-known name (queued behind another process that owns it).
  // Call it once the main window exists. False when the bus refused.
  bool RegisterClassObject();
  // True while this process offers its class object (claimed and not yet used).
  bool ClassObjectAvailable() const { return available_; }

  // ---- a process started for a client ----
  // Any message to the class name makes the bus start the program, an introspection as well as
  // a creation. A process started that way (AUTOMATION, EMBEDDING) in which no client has created
  // an object UnusedTimeout ms after RegisterClassObject calls OnUnused (from the event loop); a
  // program typically quits then. Other starts never call it.
  int UnusedTimeout = 30000;
  std::function<void()> OnUnused;
  // Called (from the event loop) when the connection to the bus is lost: the bus has ended, as at
  // the end of the session, and with it every client.
  std::function<void()> OnBusLost;

  // ---- objects and lifetime ----
  // Live application objects (the "are clients holding objects?" question).
  int ObjectCount() const;
  // Called (from the event loop) when the last application object was released; a program started
  // for a client typically quits then.
  std::function<void()> OnLastRelease;
  // Whether the close question is asked at all.
  bool UIInteractive = true;
  // Application objects that clients hold references to.
  int HeldObjectCount() const;
  // The question before the program closes while clients hold application objects: true to close
  // (none held, no question wanted, or the user answered Yes). The question follows the clients:
  // when the last of them lets go (releases its objects or leaves the bus) while it is open, it
  // is ended as answered Yes.
  bool ConfirmClose();
  static QString CloseWarningText();
  static QString CloseWarningCaption() { return QStringLiteral("COM Server Warning"); }

  // How long an event waits for its sink, in milliseconds.
  int EventTimeout = 2000;

  // Exports `object` at `path` (done by the server for what it creates and hands out; a program
  // rarely needs it). Throws std::invalid_argument when the path is taken.
  void Export(const std::shared_ptr<TAutoObject> &object, const QString &path);
  // The references a client holds on the object at `path` (tests, diagnostics).
  int References(const QString &path, const QString &client) const;

 private slots:
  void busDisconnected();

 private:
  friend class TDispatchNode;
  friend class TFactoryNode;
  friend class TAutoObject;

  struct TEntry {
    std::weak_ptr<TAutoObject> weak;
    std::shared_ptr<TAutoObject> strong;  // set while clients hold references
    QHash<QString, int> refs;
    TDispatchNode *node = nullptr;
    bool appObject = false;
  };

  bool handleCall(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg);
  void handleCreateInstance(const QDBusMessage &msg);
  QVariantList dispatch(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg);
  QVariantList callMember(const std::shared_ptr<TAutoObject> &obj, const TMemberDesc &m,
                          const QVariantList &in, const QString &caller, bool asVariant);
  QVariantList advise(const std::shared_ptr<TAutoObject> &obj, const QDBusMessage &msg);
  void addReference(const std::shared_ptr<TAutoObject> &obj, const QString &client);
  void release(const QString &path, const QString &client, bool all);
  void watchClient(const QString &client);
  void clientGone(const QString &client);
  void objectDestroyed(TAutoObject *obj);
  QString childPath(const std::shared_ptr<TAutoObject> &parent,
                    const std::shared_ptr<TAutoObject> &child);

  const TTypeLibrary &lib_;
  QDBusConnection bus_;
  TStartMode startMode_ = smStandalone;
  TCreateInstance create_;
  bool claimed_ = false;
  bool available_ = false;
  int nextInstance_ = 1;
  int nextChild_ = 1;
  bool hadObjects_ = false;
  bool asking_ = false;  // the close question is open
  std::map<QString, TEntry> entries_;
  QHash<QString, QHash<QString, TOleErrorInfo>> errors_;  // path -> caller -> last failure
  TFactoryNode *factory_ = nullptr;
  QDBusServiceWatcher *watcher_ = nullptr;
  QTimer *unused_ = nullptr;
};

// The program's server (the last one created), nullptr when there is none.
extern TComServer *ComServer;
