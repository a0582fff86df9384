#pragma once
// The fixture of a tool's automation tests on a real session bus, on the tool's window fixture:
// the main window runs in this process against fakes of the desktop, its server (the program's
// type library, the identity's close question) on one bus connection, and a client on another
// that created the application object, as a separate program would.
//
//   using Automation = TAutomationTest<TCompassWindowTest, CompassTypeLibrary,
//                                      CreateCompassAutomationObject>;
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <functional>
#include <memory>

#include "framework/automation/AutoApplication.h"
#include "framework/automation/ToolAppObject.h"
#include "platform/automation/client/AutomationClient.h"
#include "platform/gui/Application.h"
#include "platform/rtl/IniFiles.h"
#include "support/CallFailure.h"

// The member of `list` whose bus method is `method` (nullptr when there is none).
inline const TRemoteMember *FindMember(const QVector<TRemoteMember> &list, const QString &method) {
  for (const auto &m : list)
    if (m.Method == method) return &m;
  return nullptr;
}

template <class TWindowTest, const TTypeLibrary &(*Library)(),
          std::shared_ptr<TAutoObject> (*CreateObject)()>
class TAutomationTest : public TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    this->NewWindow();
    this->form->CtrlDown = [] { return false; };
    this->form->FormCreate();
    this->form->OnUpdateEvent = nullptr;
    ConnectAutomationEvents(*this->form);
    // Closing goes through the application's main-window path (the question before it ends).
    Application->SetMainForm(this->form.get());

    const QString program = this->folder + "tool";
    server = std::make_unique<TToolAutomation>(Library());
    server->Server().ProgramPath = program;
    server->Server().EventTimeout = 1000;
    ASSERT_TRUE(server->Start({program}));
    server->Server().UIInteractive = this->form->Identity().AskBeforeClosingWithClients;
    ASSERT_TRUE(server->OfferClassObject([] { return CreateObject(); }));
    client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    ASSERT_TRUE(client.isConnected());
    app = CreateOleObject(Library().ProgID(), client, 5000);
    Redraw();
  }
  void TearDown() override {
    server.reset();
    Application->SetMainForm(nullptr);
    TWindowTest::TearDown();
    QDBusConnection::disconnectFromBus("client");
  }

  void Redraw() {
    if (!this->form) return;
    bool done = true;
    this->form->AppIdle(done);
  }
  QString Ini(const QString &file, const QString &section, const QString &key) {
    TMemIniFile ini(this->folder + file);
    return ini.ReadString(section, key, "<missing>");
  }
  float Float(const QString &member) { return float(app.Get(member).toDouble()); }
  // The events interface's bus name ("<Lib>.I<Co>Events").
  static QString EventsInterface() {
    const TTypeLibrary &lib = Library();
    return lib.Name + "." + lib.CoClass.DefaultSource;
  }

  std::unique_ptr<TToolAutomation> server;
  QDBusConnection client{QString()};
  TRemoteObject app;
};
