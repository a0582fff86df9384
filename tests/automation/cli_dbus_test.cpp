// The command-line client against the toy server of this process: its usage, its error texts and
// its standard-input mode.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>

#include "platform/automation/ComServer.h"
#include "platform/automation/client/AutomationClient.h"
#include "support/TestEnv.h"
#include "toylib_fixture.h"

namespace {

class CommandLineClient : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TComServer>(ToyLibrary());
    server->EventTimeout = 2000;
    server->SetClassFactory([this] {
      auto t = MakeToyTool(state);
      tool = t;
      return t;
    });
    ASSERT_TRUE(server->RegisterClassObject());
  }
  void TearDown() override {
    if (cli.state() != QProcess::NotRunning) {
      cli.kill();
      cli.waitForFinished(5000);
    }
    server.reset();
  }
  // Starts the client in its standard-input mode.
  void StartReading() {
    cli.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool"});
    ASSERT_TRUE(cli.waitForStarted());
  }
  // The client has ended (the server in this process goes on serving it meanwhile).
  bool Ended() {
    return WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 20000);
  }
  // Standard output until it holds `text` (the server's events are served meanwhile).
  bool OutputHas(const QString &text) {
    return WaitUntil(
        [&] {
          output += QString::fromUtf8(cli.readAllStandardOutput());
          return output.contains(text);
        },
        10000);
  }

  TToyState state;
  std::unique_ptr<TComServer> server;
  std::weak_ptr<TToyTool> tool;
  QProcess cli;
  QString output;
};

}  // namespace

TEST_F(CommandLineClient, ShortAndLongHelpPrintTheUsage) {
  QString usage;
  for (const char *opt : {"-h", "--help"}) {
    SCOPED_TRACE(opt);
    QProcess p;
    p.start(OLV_AUTOMATION_CLI, {opt});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.startsWith("usage: olvaren-automation")) << text.toStdString();
    if (usage.isEmpty()) usage = text;
    EXPECT_EQ(text, usage);
  }
  // An option it does not know is a usage error.
  QProcess p;
  p.start(OLV_AUTOMATION_CLI, {"-x", "Toy.ToyTool"});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith("usage:"));
}

TEST_F(CommandLineClient, ErrorsNameTheMemberAsItWasWritten) {
  const struct {
    const char *command, *error;
  } rows[] = {
      {"get Nothing", "error: DISP_E_UNKNOWNNAME 0x80020006 Toy.ToyTool: Unknown name \"Nothing\""},
      {"put Pid 3", "error: DISP_E_MEMBERNOTFOUND 0x80020003 Toy.ToyTool: \"Pid\" cannot be set (it can only be read)"},
      {"get Repaint", "\"Repaint\" cannot be read (it is a method)"},
      {"call angle", "\"angle\" is not a method (it can be read and set)"},
      {"get Nowhere.Count", "Unknown name \"Nowhere\""},
      {"put Units.UnitsCount 2", "\"UnitsCount\" cannot be set (it can only be read)"},
      // A value the member's type cannot take: the server's message, with the type as "members"
      // lists it, and its source.
      {"put Angle abc", "error: DISP_E_TYPEMISMATCH 0x80020005 Toy.ToyTool: Type mismatch in argument 1 "
                        "(value) of Angle: the text \"abc\" is not a float"},
  };
  StartReading();
  for (const auto &row : rows) cli.write(QByteArray(row.command) + "\n");
  cli.closeWriteChannel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(cli.exitCode(), 1);
  const QStringList errors =
      QString::fromUtf8(cli.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(errors.size(), int(std::size(rows))) << errors.join('\n').toStdString();
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].command);
    EXPECT_TRUE(errors[int(i)].contains(QString::fromUtf8(rows[i].error))) << errors[int(i)].toStdString();
    EXPECT_FALSE(errors[int(i)].contains("get_") || errors[int(i)].contains("put_"));
  }
}

// Names in any letter case, as dispatch names are; true and false as Booleans, by name and by
// dispid alike.
TEST_F(CommandLineClient, NamesInAnyCaseAndTrueAndFalseReachTheMembers) {
  const struct {
    const char *command, *printed;  // what `get Sticky` prints afterwards
  } rows[] = {
      {"put STICKY true", "-1"}, {"put sticky false", "0"}, {"put Sticky TRUE", "-1"},
      {"invoke 3 4 false", "0"}, {"invoke 3 4 true", "-1"},
  };
  StartReading();
  for (const auto &row : rows) cli.write(QByteArray(row.command) + "\nget sticky\n");
  cli.write("put count 7\nget COUNT\n");
  cli.closeWriteChannel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(QString::fromUtf8(cli.readAllStandardError()), "");
  EXPECT_EQ(cli.exitCode(), 0);
  QStringList expected;
  for (const auto &row : rows) expected << row.printed;
  expected << "7";
  EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
}

TEST_F(CommandLineClient, ASinkAnswersAtOnceWhileTheClientWaitsForInput) {
  StartReading();
  // Connect the sink, then ask something: once the answer is out, the client waits for input.
  cli.write("events 1\nget Count\n");
  ASSERT_TRUE(OutputHas("0\n")) << output.toStdString();
  auto t = tool.lock();
  ASSERT_TRUE(t && t->SinkConnected());
  for (int i = 0; i < 3; ++i) {
    t->FireEvent("OnUpdate");
    // Answered, not given up on after the event time-out.
    EXPECT_FALSE(t->Sink()->Stalled);
  }
  ASSERT_TRUE(OutputHas("OnUpdate\nOnUpdate\nOnUpdate\n")) << output.toStdString();
  // The commands still run afterwards, and the end of the input ends the client.
  cli.write("put Count 7\nget Count\n");
  ASSERT_TRUE(OutputHas("7\n")) << output.toStdString();
  cli.closeWriteChannel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(cli.exitCode(), 0);
}

TEST_F(CommandLineClient, ASessionIntrospectsEachObjectOnce) {
  // The bus's own monitor shows every introspection call that reaches the server.
  const QString owner = server->Connection().baseService();
  QProcess monitor;
  monitor.start("dbus-monitor", {"--session", QString("type='method_call',interface='org.freedesktop.DBus."
                                                      "Introspectable',member='Introspect',destination='%1'")
                                                  .arg(owner)});
  ASSERT_TRUE(monitor.waitForStarted());
  QString seen;
  auto monitorHas = [&](const QString &text) {
    return WaitUntil(
        [&] {
          seen += QString::fromUtf8(monitor.readAllStandardOutput());
          return seen.contains(text);
        },
        10000);
  };
  ASSERT_TRUE(monitorHas("member=NameLost")) << seen.toStdString();  // it monitors now

  StartReading();
  cli.write("put Angle 5\nget Angle\nput Count 2\nget Count\ncall Repaint\nput Sticky -1\n"
            "get Units.UnitsCount\nput Units.Names 1 metres\nget Units.Names 1\nmembers Units\n"
            "members\nget Title\nid Count\nerrorinfo\nget Units.UnitsCount\n");
  cli.closeWriteChannel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardOutput()).contains("metres"));

  // A last introspection from another connection: once the monitor shows it, it has shown
  // everything the client sent before.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "introspection-mark");
  QDBusMessage mark = QDBusMessage::createMethodCall(owner, "/Mark", "org.freedesktop.DBus.Introspectable",
                                                     "Introspect");
  other.call(mark, QDBus::BlockWithGui, 5000);
  ASSERT_TRUE(monitorHas("path=/Mark")) << seen.toStdString();
  monitor.kill();
  monitor.waitForFinished(5000);
  QDBusConnection::disconnectFromBus("introspection-mark");

  QMap<QString, int> perPath;
  for (const QString &line : seen.split('\n'))
    if (line.startsWith("method call") && !line.contains("path=/Mark;"))
      ++perPath[line.section("path=", 1).section(';', 0, 0)];
  // The application object and the units object, each once, however many commands used them.
  EXPECT_EQ(perPath.size(), 2) << seen.toStdString();
  for (auto it = perPath.cbegin(); it != perPath.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST_F(CommandLineClient, TimesTakeFractionsAndAnythingElseIsAUsageError) {
  // A fraction of a second is waited for, and then the client goes on and ends.
  for (const char *command : {"wait", "events"}) {
    SCOPED_TRACE(command);
    QElapsedTimer clock;
    clock.start();
    cli.start(OLV_AUTOMATION_CLI, {"Toy.ToyTool", command, "0.5", "--", "get", "Count"});
    ASSERT_TRUE(Ended()) << "still waiting after 20 s";
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.readAllStandardOutput(), "0\n");
    server->RegisterClassObject();  // single use: offered again for the next client
  }
  // A time that is not one: a usage error, before any object is created.
  const QStringList bad[] = {{"Toy.ToyTool", "wait", "abc"},
                             {"Toy.ToyTool", "get", "Count", "--", "events", "-1"},
                             {"Toy.ToyTool", "wait", "inf"},
                             {"--timeout", "soon", "Toy.ToyTool", "get", "Count"}};
  const int created = state.Created;
  for (const QStringList &args : bad) {
    SCOPED_TRACE(args.join(' ').toStdString());
    cli.start(OLV_AUTOMATION_CLI, args);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_TRUE(cli.readAllStandardError().startsWith("error: "));
  }
  EXPECT_EQ(state.Created, created);
  // Given on standard input, the bad command fails alone and the session goes on.
  StartReading();
  cli.write("wait 1x\nwait 0.2\nget Count\n");
  cli.closeWriteChannel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(cli.exitCode(), 2);
  EXPECT_EQ(cli.readAllStandardOutput(), "0\n");
  EXPECT_TRUE(cli.readAllStandardError().contains("wait takes a time in seconds (such as 0.5), not \"1x\""));
}

TEST_F(CommandLineClient, AClassNoProcessOffersNamesTheBusAnswerAndTheServiceFile) {
  const QString file = qEnvironmentVariable("XDG_DATA_HOME") + "/dbus-1/services/Toy.Nowhere.service";
  auto run = [&] {
    cli.start(OLV_AUTOMATION_CLI, {"Toy.Nowhere", "info"});
    EXPECT_TRUE(Ended());
    EXPECT_EQ(cli.exitCode(), 3);
    return QString::fromUtf8(cli.readAllStandardError());
  };
  // Registered nowhere.
  QString error = run();
  EXPECT_TRUE(error.startsWith("error: REGDB_E_CLASSNOTREG 0x80040154 Toy.Nowhere: No process offers Toy.Nowhere "
                               "and the session bus cannot start one: the bus answered "
                               "org.freedesktop.DBus.Error.ServiceUnknown ("))
      << error.toStdString();
  EXPECT_TRUE(error.contains("there is no service file " + file)) << error.toStdString();
  // Registered where this bus does not look (it was started before this test chose its data
  // folder): not called unregistered.
  ASSERT_TRUE(TestEnv::writeFile(file, "[D-BUS Service]\nName=Toy.Nowhere\nExec=/bin/false\n"));
  error = run();
  EXPECT_TRUE(error.startsWith("error: CO_E_SERVER_EXEC_FAILURE 0x80080005 Toy.Nowhere: No process offers"))
      << error.toStdString();
  EXPECT_TRUE(error.contains("the service file " + file + " exists, but this session bus does not read it"))
      << error.toStdString();
  EXPECT_FALSE(error.contains("Class not registered"));
}
