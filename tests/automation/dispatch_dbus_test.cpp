// Dispatch objects on a real session bus: the server and its clients live in this process, each
// on a connection of its own, as separate programs would be.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <cmath>
#include <csignal>
#include <limits>

#include "platform/automation/ComServer.h"
#include "platform/automation/client/AutomationClient.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/SysUtils.h"
#include "toylib_fixture.h"

namespace {

QDBusConnection NewClient() {
  static int n = 0;
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString("client-%1").arg(++n));
}

// A question the user leaves open: the box stays up (its loop serving the bus) until it is ended
// by the program, or for `bound` ms, after which the user answers No.
class THeldQuestion : public TRecordingPrompts {
 public:
  int bound = 3000;
  std::function<void()> whileOpen;  // runs once the box is up
  TModalResult endedWith = mrNone;

  TModalResult MessageBox(const QString &text, const QString &caption, TMsgButtons buttons,
                          TMsgIcon icon, TModalResult defaultButton) override {
    boxes.push_back({text, caption, buttons, icon, defaultButton});
    QEventLoop loop;
    open_ = &loop;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    if (whileOpen) QTimer::singleShot(0, &loop, whileOpen);
    loop.exec();
    open_ = nullptr;
    return endedWith != mrNone ? endedWith : mrNo;
  }
  void EndMessageBox(TModalResult answer) override {
    if (!open_) return;
    endedWith = answer;
    open_->quit();
  }

 private:
  QEventLoop *open_ = nullptr;
};

HRESULT CodeOf(const std::function<void()> &f, QString *description = nullptr, QString *source = nullptr) {
  try {
    f();
  } catch (const EOleException &e) {
    if (description) *description = e.Message;
    if (source) *source = e.Source;
    return e.ErrorCode;
  }
  return S_OK;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TComServer>(ToyLibrary());
    server->EventTimeout = 500;
    server->SetClassFactory([this] {
      auto t = MakeToyTool(state);
      tool = t;
      return t;
    });
    server->OnLastRelease = [this] { ++lastReleases; };
    ASSERT_TRUE(server->RegisterClassObject());
    client = NewClient();
    ASSERT_TRUE(client.isConnected());
  }
  void TearDown() override {
    server.reset();
    QDBusConnection::disconnectFromBus(client.name());
  }
  TRemoteObject Create() { return CreateOleObject("Toy.ToyTool", client, 5000); }

  TToyState state;
  std::unique_ptr<TComServer> server;
  std::weak_ptr<TToyTool> tool;
  QDBusConnection client{QString()};
  int lastReleases = 0;
};

}  // namespace

TEST_F(Dispatch, MembersRoundTripWithTheirTypes) {
  TRemoteObject o = Create();
  EXPECT_EQ(o.Owner(), server->Connection().baseService());
  EXPECT_EQ(o.Path(), "/ToyTool/1");
  EXPECT_EQ(state.Created, 1);

  o.Put("Angle", 0.1);
  EXPECT_EQ(state.Angle, 0.1f);
  EXPECT_EQ(o.Get("Angle").toDouble(), double(0.1f));  // narrowed to 32 bits
  o.Put("Count", -42);
  EXPECT_EQ(o.Get("Count").toInt(), -42);
  o.Put("Title", QString("Grüße ✓"));
  EXPECT_EQ(o.Get("Title").toString(), "Grüße ✓");
  o.Call("MoveTo", {3, -4});
  EXPECT_EQ(o.Get("X").toInt(), 3);
  EXPECT_EQ(o.Get("Y").toInt(), -4);

  // A Boolean put takes any non-zero value as true and reads back -1, on the wire as "n".
  o.CallRaw("put_Sticky", {QVariant::fromValue(qint16(1))});
  EXPECT_TRUE(state.Sticky);
  const QVariantList raw = o.CallRaw("get_Sticky", {});
  ASSERT_EQ(raw.size(), 1);
  EXPECT_EQ(raw[0].metaType().id(), QMetaType::Short);
  EXPECT_EQ(raw[0].value<qint16>(), -1);
  o.CallRaw("put_Sticky", {QVariant::fromValue(qint16(0))});
  EXPECT_EQ(o.CallRaw("get_Sticky", {})[0].value<qint16>(), 0);
  // Numbers convert among themselves, as the dispatch interface coerces: an integer for a float,
  // a float for a long (rounded half to even).
  o.CallRaw("put_Angle", {7});
  EXPECT_EQ(state.Angle, 7.0f);
  o.CallRaw("put_Count", {2.5});
  EXPECT_EQ(state.Count, 2);
}

TEST_F(Dispatch, WrongArgumentsAreErrorsNotCrashes) {
  TRemoteObject o = Create();
  struct Case {
    const char *method;
    QVariantList args;
    HRESULT expected;
  } cases[] = {
      {"put_Angle", {QString("x")}, DISP_E_TYPEMISMATCH},
      {"put_Angle", {}, DISP_E_BADPARAMCOUNT},
      {"put_Angle", {1.0, 2.0}, DISP_E_BADPARAMCOUNT},
      {"put_Angle", {std::numeric_limits<double>::quiet_NaN()}, E_INVALIDARG},
      {"put_Angle", {std::numeric_limits<double>::infinity()}, E_INVALIDARG},
      {"put_Angle", {1e300}, DISP_E_OVERFLOW},
      {"put_Count", {1e12}, DISP_E_OVERFLOW},
      {"put_Count", {QVariant::fromValue(qlonglong(1) << 40)}, DISP_E_OVERFLOW},
      {"put_Title", {QVariant::fromValue(QDBusObjectPath("/x"))}, DISP_E_TYPEMISMATCH},
      {"put_Count", {QString("12abc")}, DISP_E_TYPEMISMATCH},
      {"put_Count", {QString("3e9")}, DISP_E_OVERFLOW},
      {"put_Sticky", {QString("yes")}, DISP_E_TYPEMISMATCH},
      {"MoveTo", {1}, DISP_E_BADPARAMCOUNT},
      {"get_Nothing", {}, DISP_E_UNKNOWNNAME},
      {"Advise", {QString("/x")}, DISP_E_TYPEMISMATCH},
      {"Unimplemented", {}, E_NOTIMPL},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CodeOf([&] { o.CallRaw(c.method, c.args); }), c.expected) << c.method;
  EXPECT_EQ(state.Angle, 0.0f);  // nothing reached the state
  EXPECT_EQ(state.Count, 0);
  EXPECT_EQ(o.Get("Count").toInt(), 0);  // and the server still answers
}

TEST_F(Dispatch, TextsAndNumbersConvertAsADispatchConvertsThem) {
  TRemoteObject o = Create();
  // What a member gets, by its typed method and through Invoke alike: a text that is a number in
  // the user's locale for a number, a number (or a Boolean, as -1 or 0) for a text.
  const struct Row {
    const char *what;
    QChar separator;
    int dispId;
    QVariant given;
    QVariant stored;
  } rows[] = {
      {"a text for a float", '.', 1, QString("12.5"), 12.5f},
      {"a text with blanks around it", '.', 1, QString(" -7e1 "), -70.0f},
      {"a text in a comma locale", ',', 1, QString("12,5"), 12.5f},
      {"a text for a long, rounded half to even", '.', 2, QString("2.5"), 2},
      {"a text for a long in a comma locale", ',', 2, QString("3,5"), 4},
      {"a text for a Boolean", '.', 3, QString("True"), true},
      {"a number text for a Boolean", '.', 3, QString("0"), false},
      {"a long for a text", '.', 4, 5, QString("5")},
      {"a double for a text", '.', 4, 2.5, QString("2.5")},
      {"a double for a text in a comma locale", ',', 4, 0.1, QString("0,1")},
      {"a Boolean for a text", '.', 4, true, QString("-1")},
  };
  auto stored = [&](int dispId) -> QVariant {
    switch (dispId) {
      case 1: return state.Angle;
      case 2: return state.Count;
      case 3: return state.Sticky;
      default: return state.Title;
    }
  };
  const QString methods[] = {"", "put_Angle", "put_Count", "put_Sticky", "put_Title"};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    TDecimalSeparatorGuard separator(row.separator);
    state = TToyState();
    o.CallRaw(methods[row.dispId], {row.given});
    EXPECT_EQ(stored(row.dispId), row.stored) << "typed member";
    state = TToyState();
    o.Invoke(row.dispId, INVOKE_PROPERTYPUT, {row.given});
    EXPECT_EQ(stored(row.dispId), row.stored) << "Invoke";
  }

  // Only what cannot be converted is refused; the message names the argument, the member and its
  // type as the member list does, and what was given; the source is the programmatic identifier.
  TDecimalSeparatorGuard point('.');
  const struct Bad {
    const char *method;
    int dispId;
    QVariant given;
    HRESULT code;
    const char *description;
  } bad[] = {
      {"put_Angle", 1, QString("abc"), DISP_E_TYPEMISMATCH,
       "Type mismatch in argument 1 (value) of Angle: the text \"abc\" is not a float"},
      {"put_Angle", 1, QString("12,5"), DISP_E_TYPEMISMATCH,
       "Type mismatch in argument 1 (value) of Angle: the text \"12,5\" is not a float"},
      {"put_Count", 2, QString("1e10"), DISP_E_OVERFLOW,
       "Overflow in argument 1 (value) of Count: the text \"1e10\" does not fit a long"},
      {"put_Title", 4, QVariant::fromValue(QDBusObjectPath("/x")), DISP_E_TYPEMISMATCH,
       "Type mismatch in argument 1 (value) of Title: an object path is not a text"},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.description);
    QString text, source;
    EXPECT_EQ(CodeOf([&] { o.CallRaw(b.method, {b.given}); }, &text, &source), b.code);
    EXPECT_EQ(text, b.description);
    EXPECT_EQ(source, "Toy.ToyTool");
    EXPECT_EQ(CodeOf([&] { o.Invoke(b.dispId, INVOKE_PROPERTYPUT, {b.given}); }, &text, &source), b.code);
    EXPECT_EQ(text, b.description);
  }
  // An index argument is converted the same way before the member runs.
  TRemoteObject units = o.GetObject("Units");
  EXPECT_EQ(units.CallRaw("get_Names", {QString("1")}).value(0).toString(), "centimetres");
  QString text;
  EXPECT_EQ(CodeOf([&] { units.Call("Select", {QString("1e3")}); }, &text), E_UNEXPECTED);
  EXPECT_EQ(text, "List index out of bounds (1000)");
}

TEST_F(Dispatch, InvokeByDispidAndGetIDsOfNames) {
  TRemoteObject o = Create();
  EXPECT_EQ(o.GetIDsOfNames("Angle"), 1);
  EXPECT_EQ(o.GetIDsOfNames("moveto"), 17);  // names ignore case
  EXPECT_EQ(CodeOf([&] { o.GetIDsOfNames("Shape"); }), DISP_E_UNKNOWNNAME);

  o.Invoke(1, INVOKE_PROPERTYPUT, {45.5});
  EXPECT_EQ(state.Angle, 45.5f);
  EXPECT_EQ(o.Invoke(1, INVOKE_PROPERTYGET).toDouble(), 45.5);
  EXPECT_EQ(o.Invoke(1, INVOKE_FUNC | INVOKE_PROPERTYGET).toDouble(), 45.5);
  o.Invoke(17, INVOKE_FUNC, {10, 20});
  EXPECT_EQ(state.X, 10);
  o.Invoke(3, INVOKE_PROPERTYPUT, {true});
  EXPECT_EQ(o.Invoke(3, INVOKE_PROPERTYGET).value<qint16>(), -1);
  EXPECT_EQ(o.Invoke(4, INVOKE_PROPERTYGET).toString(), "");
  const QString units = o.Invoke(6, INVOKE_PROPERTYGET).toString();
  EXPECT_EQ(units, "/ToyTool/1/Units");

  EXPECT_EQ(CodeOf([&] { o.Invoke(99, INVOKE_PROPERTYGET); }), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CodeOf([&] { o.Invoke(17, INVOKE_PROPERTYGET); }), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CodeOf([&] { o.Invoke(1, 0); }), E_INVALIDARG);
  EXPECT_EQ(CodeOf([&] { o.Invoke(17, INVOKE_FUNC, {1}); }), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CodeOf([&] { o.Invoke(1, INVOKE_PROPERTYPUT, {QString("x")}); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CodeOf([&] { o.CallRaw("Invoke", {1, 2, QString("not variants")}); }), DISP_E_TYPEMISMATCH);
}

TEST_F(Dispatch, IntrospectionListsTheMembers) {
  TRemoteObject o = Create();
  EXPECT_EQ(o.Interface(), "Toy.IToyTool");
  QMap<QString, TRemoteMember> byMethod;
  for (const auto &m : o.Members()) byMethod[m.Method] = m;
  ASSERT_EQ(byMethod.size(), ToyLibrary().DefaultInterface()->Members.size());
  EXPECT_EQ(byMethod["get_Angle"].DispId, 1);
  EXPECT_EQ(byMethod["get_Angle"].HelpString, "The angle.");
  EXPECT_TRUE(byMethod["get_Angle"].FloatResult);
  EXPECT_EQ(byMethod["MoveTo"].ArgTypes, QStringList({"i", "i"}));
  EXPECT_EQ(byMethod["get_Units"].ResultInterface, "IToyToolUnits");

  TRemoteObject units = o.GetObject("Units");
  EXPECT_EQ(units.Interface(), "Toy.IToyToolUnits");
  EXPECT_TRUE(o.Introspect().contains("<node name=\"Units\"/>"));
  EXPECT_FALSE(units.Introspect().contains("Advise"));
}

TEST_F(Dispatch, FailuresCarryCodeSourceAndDescriptionPerCaller) {
  TRemoteObject o = Create();
  QString text, source;
  EXPECT_EQ(CodeOf([&] { o.Call("Fail"); }, &text, &source), E_UNEXPECTED);
  EXPECT_EQ(text, "Toy failure");
  EXPECT_EQ(source, "Toy.ToyTool");

  // The reply itself: the code in the error's name, the description as its message.
  QDBusMessage call = QDBusMessage::createMethodCall(o.Owner(), o.Path(), "Toy.IToyTool", "FailCode");
  const QDBusMessage reply = client.call(call, QDBus::BlockWithGui);
  EXPECT_EQ(reply.errorName(), "Toy.Error.E_INVALIDARG");
  EXPECT_EQ(reply.errorMessage(), "Bad value");
  EXPECT_EQ(reply.arguments().size(), 1);

  TOleErrorInfo info = o.GetErrorInfo();
  EXPECT_EQ(info.ErrorCode, E_INVALIDARG);
  EXPECT_EQ(info.Source, "Toy.ToyTool");
  EXPECT_EQ(info.Description, "Bad value");
  // Another caller has no failure of its own on this object.
  QDBusConnection other = NewClient();
  EXPECT_EQ(TRemoteObject(other, o.Owner(), o.Path()).GetErrorInfo().ErrorCode, S_OK);

  // A sub-object's failure has no source unless the program gives one.
  TRemoteObject units = o.GetObject("Units");
  EXPECT_EQ(CodeOf([&] { units.Call("Select", {7}); }, &text, &source), E_UNEXPECTED);
  EXPECT_EQ(text, "List index out of bounds (7)");
  EXPECT_EQ(source, "");
  EXPECT_EQ(units.GetErrorInfo().Description, "List index out of bounds (7)");
  QDBusConnection::disconnectFromBus(other.name());
}

TEST_F(Dispatch, SubObjectsAreSharedCountedAndOutliveTheirRelease) {
  TRemoteObject o = Create();
  TRemoteObject u1 = o.GetObject("Units");
  TRemoteObject u2 = o.GetObject("Units");
  EXPECT_EQ(u1.Path(), u2.Path());
  const QString me = client.baseService();
  EXPECT_EQ(server->References(u1.Path(), me), 2);
  u1.Put("Names", {4}, QString("feet"));
  EXPECT_EQ(u2.Get("Names", {4}).toString(), "feet");
  EXPECT_EQ(u2.Get("Names", {3}).toString(), "");
  EXPECT_EQ(u2.Get("UnitsCount").toInt(), 5);
  u1.Release();
  EXPECT_EQ(server->References(u1.Path(), me), 1);  // each Release gives back one reference
  u2.Release();
  EXPECT_EQ(server->References(u1.Path(), me), 0);
  // The application object still holds it.
  EXPECT_EQ(u1.Get("UnitsCount").toInt(), 5);

  // A client holding the sub-object keeps it after the application object is gone, as long as
  // it holds one of its references.
  TRemoteObject u3 = o.GetObject("Units");
  TRemoteObject u4 = o.GetObject("Units");
  o.Release();
  ASSERT_TRUE(WaitUntil([&] { return state.Destroyed == 1; }, 2000));
  EXPECT_EQ(u3.Get("UnitsCount").toInt(), 5);
  u3.Release();
  EXPECT_EQ(u4.Get("UnitsCount").toInt(), 5);
  u4.Release();
  EXPECT_EQ(CodeOf([&] { u4.Get("UnitsCount"); }), RPC_E_DISCONNECTED);
}

TEST_F(Dispatch, ClassObjectIsSingleUse) {
  TRemoteObject o = Create();
  EXPECT_FALSE(server->ClassObjectAvailable());
  // The name is gone: with nothing registered to start, the class is unknown.
  EXPECT_EQ(CodeOf([&] { CreateOleObject("Toy.ToyTool", client, 2000); }), REGDB_E_CLASSNOTREG);
  // A creation that still reaches this process is refused.
  QDBusMessage call = QDBusMessage::createMethodCall(o.Owner(), "/Factory", "Toy.ClassFactory", "CreateInstance");
  const QDBusMessage reply = client.call(call, QDBus::BlockWithGui);
  EXPECT_EQ(reply.errorName(), "Toy.Error.CO_E_OBJNOTCONNECTED");
  EXPECT_EQ(state.Created, 1);
}

TEST_F(Dispatch, ReleaseExplicitOrByLeavingTheBus) {
  // A client in another process creates the object, takes the sub-object and waits.
  QProcess cli;
  cli.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool", "get", "Units.UnitsCount", "--", "wait", "30"});
  ASSERT_TRUE(cli.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return cli.canReadLine(); }, 10000));
  EXPECT_EQ(cli.readLine(), "3\n");
  EXPECT_EQ(server->ObjectCount(), 1);
  auto t = tool.lock();
  ASSERT_TRUE(t);
  const QString units = t->UnitsObject->Path();
  t.reset();

  // A second client's reference to the sub-object goes when that client leaves the bus.
  QString otherName, otherConnection;
  {
    QDBusConnection other = NewClient();
    TRemoteObject u(other, server->Connection().baseService(), units);
    EXPECT_EQ(u.Get("UnitsCount").toInt(), 3);
    TRemoteObject(other, server->Connection().baseService(), "/ToyTool/1").GetObject("Units");
    otherName = other.baseService();
    otherConnection = other.name();
    EXPECT_EQ(server->References(units, otherName), 1);
  }
  QDBusConnection::disconnectFromBus(otherConnection);
  EXPECT_TRUE(WaitUntil([&] { return server->References(units, otherName) == 0; }, 5000));
  EXPECT_EQ(server->ObjectCount(), 1);

  // The creator ending releases the application object, and the last release is reported.
  cli.kill();
  cli.waitForFinished();
  EXPECT_TRUE(WaitUntil([&] { return state.Destroyed == 1 && lastReleases == 1; }, 5000));
  EXPECT_EQ(server->ObjectCount(), 0);
  EXPECT_TRUE(server->ConfirmClose());  // no objects: no question
}

TEST_F(Dispatch, ExplicitReleaseEndsTheObject) {
  TRemoteObject o = Create();
  o.Release();
  EXPECT_TRUE(WaitUntil([&] { return lastReleases == 1; }, 2000));
  EXPECT_EQ(state.Destroyed, 1);
  EXPECT_EQ(CodeOf([&] { o.Get("Angle"); }), RPC_E_DISCONNECTED);
  // Releasing what one does not hold changes nothing.
  EXPECT_EQ(CodeOf([&] { o.Release(); }), RPC_E_DISCONNECTED);
}

TEST_F(Dispatch, AdviseTakesOneSinkWithCookieOne) {
  TRemoteObject o = Create();
  TEventSinkObject sink(client, "Toy.IToyToolEvents");
  TEventSinkObject second(client, "Toy.IToyToolEvents");
  TEventSinkObject wrong(client, "Toy.ISomethingElse");
  EXPECT_EQ(CodeOf([&] { Advise(o, wrong); }), E_NOINTERFACE);
  EXPECT_EQ(CodeOf([&] { o.CallRaw("Advise", {QVariant::fromValue(QDBusObjectPath("/no/such/sink"))}); }),
            E_NOINTERFACE);
  EXPECT_EQ(Advise(o, sink), 1u);
  EXPECT_EQ(state.SinkChanges, 1);
  EXPECT_EQ(CodeOf([&] { Advise(o, second); }), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(CodeOf([&] { Unadvise(o, 2); }), CONNECT_E_NOCONNECTION);
  Unadvise(o, 1);
  EXPECT_EQ(state.SinkChanges, 2);
  EXPECT_EQ(CodeOf([&] { Unadvise(o, 1); }), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Advise(o, second), 1u);
  EXPECT_EQ(o.GetErrorInfo().ErrorCode, CONNECT_E_NOCONNECTION);
}

TEST_F(Dispatch, SinkMayCallBackFromItsHandler) {
  TRemoteObject o = Create();
  TEventSinkObject sink(client, "Toy.IToyToolEvents");
  QList<double> seen;
  sink.OnEvent = [&](const QString &e) {
    if (e == "OnUpdate") {
      seen << o.Get("Angle").toDouble();
      if (seen.size() == 1) o.Put("Angle", 2.0);  // a put from inside the handler
    }
  };
  Advise(o, sink);
  o.Put("Angle", 1.0);
  // An event raised from the loop after the call (as after a redraw).
  o.Call("Repaint");
  ASSERT_TRUE(WaitUntil([&] { return sink.Count("OnUpdate") == 1; }, 3000));
  EXPECT_EQ(seen, QList<double>({1.0}));
  EXPECT_EQ(state.Angle, 2.0f);
  // An event raised inside a call, while the client waits for that call.
  o.Call("Notify");
  EXPECT_EQ(sink.Count("OnUpdate"), 2);
  EXPECT_EQ(seen, QList<double>({1.0, 2.0}));
  // Quit raises OnQuit before its reply.
  o.Call("Quit");
  EXPECT_EQ(sink.Received().last(), "OnQuit");
}

TEST_F(Dispatch, AGoneSinkIsDroppedAndNeverFailsAnEvent) {
  TRemoteObject o = Create();
  QString otherConnection;
  {
    QDBusConnection other = NewClient();
    otherConnection = other.name();
    auto sink = std::make_unique<TEventSinkObject>(other, "Toy.IToyToolEvents");
    Advise(TRemoteObject(other, o.Owner(), o.Path()), *sink);
    ASSERT_TRUE(tool.lock()->SinkConnected());
    // The sink object is gone but its client is still there: the event just fails quietly.
    sink.reset();
    o.Call("Notify");
    EXPECT_TRUE(tool.lock()->SinkConnected());
  }
  // Its client leaves the bus: the connection is dropped.
  QDBusConnection::disconnectFromBus(otherConnection);
  EXPECT_TRUE(WaitUntil([&] { return !tool.lock()->SinkConnected(); }, 5000));
  EXPECT_EQ(state.SinkChanges, 2);
  o.Call("Notify");
  EXPECT_EQ(o.Get("Count").toInt(), 0);
}

TEST_F(Dispatch, AFrozenSinkDelaysOneEventOnly) {
  // A client in another process connects a sink and then stops answering.
  QProcess cli;
  cli.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool", "events", "30"});
  ASSERT_TRUE(cli.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { auto t = tool.lock(); return t && t->SinkConnected(); }, 10000));
  auto t = tool.lock();
  ::kill(pid_t(cli.processId()), SIGSTOP);

  t->FireEvent("OnUpdate");  // waits for the time-out once
  ASSERT_TRUE(t->SinkConnected());
  EXPECT_TRUE(t->Sink()->Stalled);
  t->FireEvent("OnUpdate");  // no longer waits: sent, answer pending
  EXPECT_TRUE(t->Sink()->ProbePending);
  t->FireEvent("OnUpdate");  // dropped while that one is unanswered
  EXPECT_TRUE(t->Sink()->ProbePending);

  ::kill(pid_t(cli.processId()), SIGCONT);
  EXPECT_TRUE(WaitUntil([&] { return !t->Sink()->Stalled; }, 5000));
  t->FireEvent("OnQuit");  // waits normally again; the client ends on OnQuit
  EXPECT_TRUE(cli.waitForFinished(5000));
  const QString printed = cli.readAllStandardOutput();
  EXPECT_TRUE(printed.endsWith("OnQuit\n")) << printed.toStdString();
  EXPECT_GE(printed.count("OnUpdate"), 2);
}

TEST_F(Dispatch, TheCloseQuestionFollowsTheClientsThatAreStillThere) {
  enum TWhileOpen { Leaves, Releases, Stays };
  struct Case {
    const char *what;
    TWhileOpen action;
    bool closes;
  } cases[] = {
      {"the client leaves the bus", Leaves, true},
      {"the client releases its object", Releases, true},
      {"the client stays", Stays, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDBusConnection other = NewClient();
    const QString name = other.name();
    auto o = std::make_unique<TRemoteObject>(CreateOleObject("Toy.ToyTool", other, 5000));
    auto held = std::make_unique<THeldQuestion>();
    THeldQuestion &question = *held;
    question.bound = c.closes ? 5000 : 300;
    question.whileOpen = [&] {
      if (c.action == Releases) o->Release();
      if (c.action != Leaves) return;
      o.reset();  // the connection closes with its last user
      other = QDBusConnection(QString());
      QDBusConnection::disconnectFromBus(name);
    };
    auto previous = SetPrompts(std::move(held));
    EXPECT_EQ(server->ConfirmClose(), c.closes);
    ASSERT_EQ(question.boxes.size(), 1u);
    EXPECT_EQ(question.endedWith, c.closes ? mrYes : mrNone);  // by the server, not the user
    SetPrompts(std::move(previous));
    o.reset();
    other = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
    ASSERT_TRUE(WaitUntil([&] { return server->HeldObjectCount() == 0; }, 5000));
    server->RegisterClassObject();  // single use: offered again for the next case
  }
}

TEST_F(Dispatch, CloseQuestionWhileClientsHoldObjects) {
  TRemoteObject o = Create();
  TPromptRecorderGuard prompts;
  prompts->answers = {mrNo};
  EXPECT_FALSE(server->ConfirmClose());
  ASSERT_EQ(prompts->boxes.size(), 1u);
  EXPECT_EQ(prompts->boxes[0].caption, "COM Server Warning");
  EXPECT_EQ(prompts->boxes[0].buttons, TMsgButtons::YesNo);
  EXPECT_EQ(prompts->boxes[0].icon, TMsgIcon::Warning);
  EXPECT_EQ(prompts->boxes[0].defaultButton, mrNo);
  EXPECT_TRUE(prompts->boxes[0].text.startsWith("There are still active COM objects in this application.  One"));
  prompts->answers = {mrYes};
  EXPECT_TRUE(server->ConfirmClose());
  server->UIInteractive = false;
  EXPECT_TRUE(server->ConfirmClose());
  EXPECT_EQ(prompts->boxes.size(), 2u);
}
