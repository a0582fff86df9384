// The protractor's automation objects on a real session bus: the main window runs in this process
// against fakes of the desktop, its server on one bus connection, and the client on another, as a
// separate program would be.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QFile>
#include <cmath>
#include <limits>

#include "framework/automation/AutoApplication.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/automation/client/AutomationClient.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/IniFiles.h"
#include "protractor/Automation.h"
#include "protractor/MainForm.h"
#include "protractor/Protractor_TLB.h"
#include "protractor/window_fixture.h"
#include "support/AutomationTest.h"
#include "support/TestEnv.h"

namespace {

const QString kProgId = QStringLiteral("Protractor.OlvarenProtractor");
const QString kEvents = QStringLiteral("Protractor.IOlvarenProtractorEvents");

using Automation =
    TAutomationTest<TProtractorWindowTest, ProtractorTypeLibrary, CreateProtractorAutomationObject>;

}  // namespace

TEST_F(Automation, TheLibraryAsClientsSeeIt) {
  const TTypeLibrary &lib = ProtractorTypeLibrary();
  EXPECT_EQ(lib.Check(), "");
  EXPECT_EQ(lib.ProgID(), kProgId);
  EXPECT_EQ(lib.Description(), "OlvarenProtractor Object");
  EXPECT_EQ(app.Interface(), "Protractor.IOlvarenProtractor");
  EXPECT_EQ(app.Path(), "/OlvarenProtractor/1");

  // Every member of the three interfaces is listed with its dispid, kind and types.
  const QVector<TRemoteMember> members = app.Members();
  EXPECT_EQ(members.size(), 32);
  struct Row {
    const char *method;
    int dispId;
    QStringList args;
    const char *result;
  } rows[] = {
      {"get_MeasurementA", 1, {}, "d"},  {"put_AngleB", 207, {"d"}, ""},
      {"MoveTo", 17, {"i", "i"}, ""},    {"get_StickyAngles", 10, {}, "n"},
      {"get_DisplayText", 2, {}, "s"},   {"get_Units", 6, {}, "o"},
      {"Quit", 9, {}, ""},               {"put_Transparency", 201, {"d"}, ""},
  };
  for (const Row &r : rows) {
    const TRemoteMember *m = FindMember(members, r.method);
    ASSERT_TRUE(m) << r.method;
    EXPECT_EQ(m->DispId, r.dispId) << r.method;
    EXPECT_EQ(m->ArgTypes, r.args) << r.method;
    EXPECT_EQ(m->ResultType, r.result) << r.method;
  }
  EXPECT_EQ(FindMember(members, "get_DisplayText")->HelpString,
            "Text Currently shown in the Protractor. This can be the measurement or  avalue that is "
            "being typed.");
  EXPECT_EQ(FindMember(members, "put_StickyAngles")->HelpString,
            "Wehter the Protractor is set so that the angles are sticky.");
  EXPECT_EQ(app.GetIDsOfNames("swapangles"), 206);
  EXPECT_EQ(app.GetObject("Units").Members().size(), 20);
  EXPECT_EQ(app.GetObject("Skins").Members().size(), 6);
}

TEST_F(Automation, AnglePutsFoldOnceAndGetsNormalise) {
  struct Case {
    float put, stored, read;
  } cases[] = {{-90, 270, 270}, {270, 270, 270}, {270.5f, -89.5f, 270.5f},
               {-500, -140, 220}, {700, 340, 340}, {-89.5f, -89.5f, 270.5f}};
  for (const Case &c : cases) {
    app.Put("AngleA", c.put);
    app.Put("AngleB", c.put);
    EXPECT_EQ(form->AngleA, c.stored) << c.put;
    EXPECT_EQ(form->AngleB, c.stored) << c.put;
    EXPECT_EQ(Float("AngleA"), c.read) << c.put;
    EXPECT_EQ(Float("AngleB"), c.read) << c.put;
    EXPECT_TRUE(form->NeedsRender);
    Redraw();
  }
  // By dispid, as a late-bound client calls.
  app.Invoke(13, INVOKE_PROPERTYPUT, {10.0});
  EXPECT_EQ(app.Invoke(13, INVOKE_PROPERTYGET).toDouble(), 10.0);
  app.Put("AngleB", 30);
  app.Call("SwapAngles");
  EXPECT_EQ(form->AngleA, 30.0f);
  EXPECT_EQ(form->AngleB, 10.0f);
}

TEST_F(Automation, TransparencyRoundsHalfToEvenAndClampsWithoutSaving) {
  const QString saved = Ini("Protractor.ini", "Options", "Transparency");
  struct Case {
    double put;
    float read;
  } cases[] = {{5, 10}, {150, 100}, {10.5, 10}, {11.5, 12}, {-1e30, 10}, {60, 60}};
  for (const Case &c : cases) {
    app.Put("Transparency", c.put);
    EXPECT_EQ(Float("Transparency"), c.read) << c.put;
  }
  EXPECT_EQ(form->Options->Transparency, 40);
  EXPECT_EQ(Ini("Protractor.ini", "Options", "Transparency"), saved);
}

TEST_F(Automation, LengthsAreStoredAsPutAndClampedByTheRedraw) {
  app.Put("MeasurementA", 0.5);
  EXPECT_EQ(Float("MeasurementA"), 0.5f);
  Redraw();
  EXPECT_EQ(Float("MeasurementA"), 0.0f);
  app.Put("MeasurementB", 1e9);
  EXPECT_EQ(Float("MeasurementB"), 1e9f);
  Redraw();
  EXPECT_EQ(Float("MeasurementB"), float(form->MaxLength));

  // Nothing that is not a finite 32-bit number reaches the window's fields.
  form->MeasurementA = 50;
  form->AngleA = 20;
  struct Case {
    const char *method;
    double value;
    HRESULT code;
  } bad[] = {{"put_MeasurementA", std::numeric_limits<double>::quiet_NaN(), E_INVALIDARG},
             {"put_MeasurementA", std::numeric_limits<double>::infinity(), E_INVALIDARG},
             {"put_AngleA", -std::numeric_limits<double>::infinity(), E_INVALIDARG},
             {"put_AngleA", 1e300, DISP_E_OVERFLOW},
             {"put_Transparency", std::numeric_limits<double>::quiet_NaN(), E_INVALIDARG}};
  for (const auto &b : bad)
    EXPECT_EQ(FailureOf([&] { app.CallRaw(b.method, {b.value}); }).code, b.code) << b.method;
  EXPECT_EQ(form->MeasurementA, 50.0f);
  EXPECT_EQ(form->AngleA, 20.0f);
  // The application object's failures name the programmatic identifier as their source.
  const TOleErrorInfo info = app.GetErrorInfo();
  EXPECT_EQ(info.ErrorCode, E_INVALIDARG);
  EXPECT_EQ(info.Source, kProgId);
  EXPECT_FALSE(info.Description.isEmpty());
}

TEST_F(Automation, ReadingAndPositionFollowTheRedraw) {
  EXPECT_EQ(Float("Version"), 4.0f);
  app.Put("AngleA", 0);
  app.Put("AngleB", 45);
  Redraw();
  EXPECT_EQ(app.Get("DisplayText").toString(), form->ShownText);
  EXPECT_FALSE(form->ShownText.isEmpty());
  EXPECT_EQ(Float("DisplayMeasurement"), form->ShownValue);

  // X and Y read the options, which the redraw updates.
  app.Call("MoveTo", {300, 400});
  EXPECT_EQ(form->OriginX, 300);
  EXPECT_NE(app.Get("X").toInt(), 300);
  Redraw();
  EXPECT_EQ(app.Get("X").toInt(), 300);
  EXPECT_EQ(app.Get("Y").toInt(), 400);

  // A place where the whole tool lies off the desktop: the redraw brings it back.
  app.Call("MoveTo", {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
  for (int i = 0; i < 3 && form->NeedsRender; ++i) Redraw();
  const int x = app.Get("X").toInt(), y = app.Get("Y").toInt();
  EXPECT_TRUE(x >= 0 && x < 1920 && y >= 0 && y < 1080) << x << "," << y;

  form->NeedsRender = false;
  app.Call("Repaint");
  EXPECT_TRUE(form->NeedsRender);
}

TEST_F(Automation, BooleanOptionsGoThroughTheMenuCommands) {
  struct Case {
    const char *member;
    bool TCaliperOptions::*option;
    const char *key;
    TMenuItem *TfrmMain::*item;
  } cases[] = {{"StickyAngles", &TCaliperOptions::StickyAngle, "StickyAngle", &TfrmMain::mnuStickyAngle},
               {"LinkAngles", &TCaliperOptions::LinkAngles, "LinkAngles", &TfrmMain::mnuLinkAngles},
               {"StayOnTop", &TCaliperOptions::StayOnTop, "StayOnTop", &TfrmMain::mnuStayOnTop}};
  for (const Case &c : cases) {
    const QString put = QString("put_") + c.member, get = QString("get_") + c.member;
    // Any non-zero value is true, and true reads back as -1.
    app.CallRaw(put, {QVariant::fromValue(qint16(1))});
    EXPECT_TRUE(form->Options->*c.option) << c.member;
    EXPECT_TRUE((form.get()->*c.item)->Checked()) << c.member;
    EXPECT_EQ(Ini("Protractor.ini", "Options", c.key), "1") << c.member;
    const QVariantList raw = app.CallRaw(get, {});
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw[0].metaType().id(), QMetaType::Short);
    EXPECT_EQ(raw[0].value<qint16>(), -1) << c.member;
    app.CallRaw(put, {QVariant::fromValue(qint16(0))});
    EXPECT_FALSE(form->Options->*c.option) << c.member;
    EXPECT_EQ(app.CallRaw(get, {})[0].value<qint16>(), 0) << c.member;
  }
}

TEST_F(Automation, WindowCommandsRunTheWindowsOwnOperations) {
  TShellRecorderGuard shell;
  int dialogs = 0, helps = 0;
  float seenInDialog = -1;
  form->OpenCustomUnitsDialog = [&] {
    ++dialogs;
    // While the modal dialog is open, calls of clients are still served.
    seenInDialog = float(app.Get("AngleA").toDouble());
  };
  form->OpenHelpWindow = [&] { ++helps; };
  app.Put("AngleA", 77);
  app.Call("ShowCalibrationScreen");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(seenInDialog, 77.0f);
  app.Call("ShowHelp");
  EXPECT_EQ(helps, 1);
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Olvaren\\Kelmora", true));
    reg.WriteString("Version", "4.0");
  }
  app.Call("VisitWebsite");
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_TRUE(shell->calls[0].isUrl);
  EXPECT_FALSE(shell->calls[0].target.contains("action="));  // the link without an action
}

TEST_F(Automation, UnitsObjectEditsTheTableAndSavesIt) {
  TRemoteObject units = app.GetObject("Units");
  EXPECT_EQ(units.Path(), "/OlvarenProtractor/1/Units");
  EXPECT_EQ(app.GetObject("Units").Path(), units.Path());  // the same object at every get
  EXPECT_EQ(units.Get("UnitsCount").toInt(), 2);
  EXPECT_EQ(units.Get("UnitsLockedCount").toInt(), 2);
  EXPECT_EQ(units.Get("Names", {1}).toString(), "Radians");
  EXPECT_EQ(units.Get("Names", {2}).toString(), "");  // outside the table: empty, no failure
  EXPECT_EQ(units.Get("PixelNums", {-1}).toDouble(), 0.0);
  EXPECT_EQ(units.Get("NumeratorIsPI", {1}).toInt(), -1);
  EXPECT_EQ(units.Get("Denominator", {1}).toInt(), 4);

  // A put past the end grows the table and writes the new units as custom units.
  units.Put("Names", {9}, QString("Gradians ✓"));
  EXPECT_EQ(units.Get("UnitsCount").toInt(), 10);
  EXPECT_EQ(Ini("angles.ini", "Options", "UnitsCount"), "10");
  EXPECT_EQ(Ini("angles.ini", "Units10", "Name"), "Gradians ✓");
  EXPECT_EQ(Ini("angles.ini", "Units3", "Name"), "");
  units.Put("Denominator", {8}, 4);
  units.Put("UnitNums", {9}, 400.0);
  units.Put("PixelNums", {9}, 360.0);
  units.Put("NegativeAngles", {9}, -1);
  EXPECT_EQ(Ini("angles.ini", "Units9", "Denominator"), "4");
  EXPECT_EQ(Ini("angles.ini", "Units10", "UnitNum"), "400");
  EXPECT_EQ(Ini("angles.ini", "Units10", "NegativeAngles"), "1");
  EXPECT_EQ(float(units.Get("UnitNums", {9}).toDouble()), 400.0f);
  // A predefined unit changes for this run only.
  units.Put("DecimalNums", {0}, 5);
  EXPECT_EQ(units.Get("DecimalNums", {0}).toInt(), 5);
  EXPECT_EQ(Ini("angles.ini", "Units1", "DecimalNum"), "2");

  // Select changes the selection at once, the reading at the next redraw, and saves nothing.
  app.Put("AngleA", 0);
  app.Put("AngleB", 90);
  Redraw();
  const QString before = form->ShownText;
  units.Call("Select", {9});
  EXPECT_EQ(units.Get("SelectedUnit").toInt(), 9);
  EXPECT_EQ(Ini("angles.ini", "Options", "SelectedUnit"), "0");
  EXPECT_FALSE(form->NeedsRender);
  app.Call("Repaint");
  Redraw();
  EXPECT_NE(form->ShownText, before);
  EXPECT_EQ(Float("DisplayMeasurement"), 100.0f);  // 90 degrees in a 400-per-turn unit

  // What would damage the units file or the tool is refused, and the file stays as it was.
  const QByteArray file = TestEnv::readFile(folder + "angles.ini");
  struct Bad {
    const char *member;
    QVariantList args;
    QVariant value;
  } bad[] = {{"Names", {3}, QString("x\r\n[Options]\r\nUnitsCount=99999999")},
             {"Names", {3}, QString("two\nlines")},
             {"Names", {std::numeric_limits<int32_t>::max()}, QString("far")},
             {"Padding", {TMeasurements::MaxUnits}, 1},
             {"PixelNums", {3}, 0.0},
             {"UnitNums", {3}, -2.0}};
  for (const Bad &b : bad)
    EXPECT_EQ(FailureOf([&] { units.Put(b.member, b.args, b.value); }).code, E_INVALIDARG) << b.member;
  EXPECT_EQ(TestEnv::readFile(folder + "angles.ini"), file);
  EXPECT_EQ(units.Get("UnitsCount").toInt(), 10);

  // A released sub-object is handed out again, working.
  units.Release();
  TRemoteObject again = app.GetObject("Units");
  EXPECT_EQ(again.Get("UnitsCount").toInt(), 10);
}

TEST_F(Automation, SkinsObjectListsAndSelects) {
  const QString blue = ProgFolder::AddSkin(folder, "Blue", 0, 0);
  // The list is read again when the menu opens and sees the new folder.
  form->PopupMenu1Popup(&form->PopupMenu1);
  TRemoteObject skins = app.GetObject("Skins");
  EXPECT_EQ(skins.Get("SkinsCount").toInt(), 2);
  EXPECT_EQ(skins.Get("SelectedSkin").toInt(), 0);
  EXPECT_EQ(skins.Get("SkinFolder").toString(), folder + "skins");
  EXPECT_EQ(skins.Get("Names", {1}).toString(), "Blue");
  EXPECT_EQ(skins.Get("Paths", {0}).toString(), folder + "default/default.ini");

  for (int index : {2, -1}) {
    const TCallFailure f = FailureOf([&] { skins.Get("Names", {index}); });
    EXPECT_EQ(f.code, E_UNEXPECTED);
    EXPECT_EQ(f.description, QString("List index out of bounds (%1)").arg(index));
  }
  EXPECT_EQ(FailureOf([&] { skins.Get("Paths", {7}); }).code, E_UNEXPECTED);
  const TOleErrorInfo info = skins.GetErrorInfo();
  EXPECT_EQ(info.ErrorCode, E_UNEXPECTED);
  EXPECT_EQ(info.Source, "");  // the sub-objects' failures name no source
  EXPECT_EQ(info.Description, "List index out of bounds (7)");

  skins.Call("Select", {1});
  EXPECT_EQ(skins.Get("SelectedSkin").toInt(), 1);
  EXPECT_EQ(Ini("Protractor.ini", "Options", "skinPath"), blue);
  // Selecting the current skin (or one outside the list) still saves and rebuilds.
  TMemIniFile ini(folder + "Protractor.ini");
  ini.WriteString("Options", "skinPath", "elsewhere");
  ini.UpdateFile();
  form->NeedsRender = false;
  skins.Call("Select", {99});
  EXPECT_EQ(Ini("Protractor.ini", "Options", "skinPath"), blue);
  EXPECT_TRUE(form->NeedsRender);

  // A skin whose picture cannot be read fails the call and leaves the skin shown.
  ProgFolder::AddSkin(folder, "Broken", 0, 0);
  TestEnv::writeFile(folder + "skins/Broken/skin.png", "not a picture");
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_EQ(skins.Get("Names", {2}).toString(), "Broken");
  prompts->messages.clear();
  const TCallFailure f = FailureOf([&] { skins.Call("Select", {2}); });
  const QString message = "The skin \"Broken\" cannot be shown: its picture \"" + folder +
                          "skins/Broken/skin.png\" cannot be read.";
  EXPECT_EQ(f.code, E_FAIL);
  EXPECT_EQ(f.description, message);
  EXPECT_EQ(prompts->messages, QStringList{message});  // the user sees it too
  EXPECT_EQ(skins.Get("SelectedSkin").toInt(), 1);
  EXPECT_EQ(form->CurrentSkin()->Name, "Blue");
  EXPECT_EQ(Ini("Protractor.ini", "Options", "skinPath"), blue);
}

TEST_F(Automation, OneSinkAtATime) {
  TEventSinkObject a(client, kEvents), b(client, kEvents);
  EXPECT_EQ(Advise(app, a), 1u);
  EXPECT_EQ(FailureOf([&] { Advise(app, b); }).code, CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(FailureOf([&] { Unadvise(app, 2); }).code, CONNECT_E_NOCONNECTION);
  Unadvise(app, 1);
  EXPECT_EQ(FailureOf([&] { Unadvise(app, 1); }).code, CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Advise(app, b), 1u);
  Unadvise(app, 1);
  // A sink must have the events interface.
  TEventSinkObject stranger(client, "Other.IEvents");
  EXPECT_EQ(FailureOf([&] { Advise(app, stranger); }).code, E_NOINTERFACE);
}

TEST_F(Automation, OnUpdateAfterEveryRedrawAndTheSinkMayCallBack) {
  TEventSinkObject sink(client, kEvents);
  float seen = -1;
  sink.OnEvent = [&](const QString &event) {
    if (event != "OnUpdate") return;
    // The redraw is complete: the options hold the drawn state.
    seen = float(app.Get("AngleA").toDouble());
    if (sink.Count("OnUpdate") == 1) app.Put("AngleB", 123);
  };
  Advise(app, sink);
  app.Put("AngleA", 33);
  Redraw();
  EXPECT_EQ(sink.Count("OnUpdate"), 1);
  EXPECT_EQ(seen, 33.0f);
  EXPECT_EQ(form->Options->AngleA, 33.0f);
  // The put from inside the handler asks for another redraw, which raises another event.
  EXPECT_EQ(form->AngleB, 123.0f);
  EXPECT_TRUE(form->NeedsRender);
  Redraw();
  EXPECT_EQ(sink.Count("OnUpdate"), 2);
  EXPECT_FALSE(form->NeedsRender);
  Redraw();  // nothing changed: no redraw, no event
  EXPECT_EQ(sink.Count("OnUpdate"), 2);
}

TEST_F(Automation, ASinkThatFailsOrLeavesNeverBreaksTheRedraw) {
  // A sink without OnUpdate answers the event with an error; the tool goes on.
  TEventSinkObject partial(client, kEvents, {"OnQuit"});
  Advise(app, partial);
  app.Put("AngleA", 10);
  Redraw();
  EXPECT_FALSE(form->NeedsRender);
  EXPECT_EQ(form->Options->AngleA, 10.0f);
  Unadvise(app, 1);

  // A client that leaves with its sink connected: its object is released and events stop.
  {
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    TRemoteObject second(other, app.Owner(), app.Path());
    auto *sink = new TEventSinkObject(other, kEvents);
    Advise(second, *sink);
    delete sink;
    QDBusConnection::disconnectFromBus("other");
  }
  ASSERT_TRUE(WaitUntil([&] { return !AutomationObject || !AutomationObject->Events; }, 5000));
  app.Put("AngleA", 11);
  Redraw();
  EXPECT_EQ(form->Options->AngleA, 11.0f);
  EXPECT_EQ(app.Get("AngleA").toDouble(), 11.0);
}

TEST_F(Automation, QuitSavesRaisesOnQuitAndAsksBeforeEnding) {
  TEventSinkObject sink(client, kEvents);
  QString savedX, skinCount;
  sink.OnEvent = [&](const QString &event) {
    if (event != "OnQuit") return;
    // Options and units are saved, and everything the members reach is still there.
    savedX = Ini("Protractor.ini", "Options", "X");
    skinCount = app.GetObject("Skins").Get("SkinsCount").toString();
  };
  Advise(app, sink);
  app.Call("MoveTo", {321, 222});
  Redraw();
  prompts->answers = {mrNo};
  app.Call("Quit");
  EXPECT_EQ(sink.Count("OnQuit"), 1);
  EXPECT_EQ(savedX, "321");
  EXPECT_EQ(skinCount, "1");
  ASSERT_EQ(prompts->boxes.size(), 1u);
  const auto &box = prompts->boxes[0];
  EXPECT_EQ(box.caption, "COM Server Warning");
  EXPECT_EQ(box.text,
            "There are still active COM objects in this application.  One or more clients may have "
            "references to these objects, so manually closing this application may cause those "
            "client application(s) to fail.\n\nAre you sure you want to close this application?");
  EXPECT_EQ(box.buttons, TMsgButtons::YesNo);
  EXPECT_EQ(box.icon, TMsgIcon::Warning);
  EXPECT_EQ(box.defaultButton, mrNo);
  // No: the tool goes on, with a working skin list.
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(app.GetObject("Skins").Get("SkinsCount").toInt(), 1);
  app.Put("AngleA", 5);
  Redraw();
  EXPECT_FALSE(form->NeedsRender);

  // Hide without the notification area's menu quits the same way.
  form->Options->RightClickMenu = false;
  prompts->answers = {mrNo};
  app.Call("Hide");
  EXPECT_EQ(sink.Count("OnQuit"), 2);
  EXPECT_EQ(prompts->boxes.size(), 2u);
  EXPECT_FALSE(Application->Terminated());

  // Yes ends the program. (Ending it ends every loop of this thread, the client's wait for its
  // reply included, since the client lives in this process: its call may come back as failed.)
  prompts->answers = {mrYes};
  FailureOf([&] { app.Call("Quit"); });
  EXPECT_EQ(sink.Count("OnQuit"), 3);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(Automation, HideAndUnHideUseTheNotificationArea) {
  form->Show();
  form->Options->SystemTrayIcon = true;
  form->Options->RightClickMenu = true;
  TEventSinkObject sink(client, kEvents);
  Advise(app, sink);
  app.Call("Hide");
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(sink.Count("OnQuit"), 0);  // hiding raises nothing
  EXPECT_TRUE(prompts->boxes.empty());
  app.Call("UnHide");
  EXPECT_TRUE(form->Visible());
}

TEST_F(Automation, RegistrationWritesTheClassKeysAndTheBusService) {
  TRegistry reg(HKEY_CLASSES_ROOT);
  const QString cls = "\\CLSID\\" + CLASS_OlvarenProtractor.toString(QUuid::WithBraces).toUpper();
  ASSERT_TRUE(reg.OpenKeyReadOnly(cls));
  EXPECT_EQ(reg.ReadString(""), "OlvarenProtractor Object");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(cls + "\\ProgID"));
  EXPECT_EQ(reg.ReadString(""), kProgId);
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(cls + "\\Version"));
  EXPECT_EQ(reg.ReadString(""), "1.0");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + kProgId + "\\Clsid"));
  EXPECT_EQ(reg.ReadString(""), CLASS_OlvarenProtractor.toString(QUuid::WithBraces).toUpper());
  reg.CloseKey();
  const QString service = TestEnv::readFile(server->Server().ServiceFilePath());
  EXPECT_TRUE(service.contains("Name=" + kProgId)) << service.toStdString();
  EXPECT_TRUE(service.contains(folder + "tool -Embedding")) << service.toStdString();
}
