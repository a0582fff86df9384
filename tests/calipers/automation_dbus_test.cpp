// The calipers' automation objects on a real session bus: the main window in this process against
// fakes of the desktop, its server on one connection and the client on another.
#include <gtest/gtest.h>

#include "calipers/Automation.h"
#include "calipers/Calipers_TLB.h"
#include "calipers/MainForm.h"
#include "calipers/window_fixture.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/os/Prompts.h"
#include "support/AutomationTest.h"
#include "support/TestEnv.h"

namespace {

// Checks the calipers' automation interface by calling it as a client would and comparing the
// replies with the type library, the window's own fields and the ini files. Calls go out through
// `app` and the objects fetched from it, while `form` reaches the same window directly, so a value
// written on one side can be read on the other. Some results settle only when the window is drawn,
// which is why several tests call Redraw between writing a value and reading it back. The last two
// tests cover the end of the window's life, first through Quit and then by destroying it under a
// client that still holds its objects.
const QString kProgId = QStringLiteral("Calipers.OlvarenCalipers");

using Automation =
    TAutomationTest<TCalipersWindowTest, CalipersTypeLibrary, CreateCalipersAutomationObject>;

}  // namespace

TEST_F(Automation, TheLibraryAsClientsSeeIt) {
  const TTypeLibrary &lib = CalipersTypeLibrary();
  EXPECT_EQ(lib.Check(), "");
  EXPECT_EQ(lib.ProgID(), kProgId);
  EXPECT_EQ(lib.Description(), "OlvarenCalipers Object");
  EXPECT_EQ(lib.HelpString, "Olvaren Rombeck Library");
  EXPECT_EQ(app.Interface(), "Calipers.IOlvarenCalipers");
  EXPECT_EQ(app.Path(), "/OlvarenCalipers/1");

  // The compass's first 32 members with the calipers' help strings, spelt as the interface has
  // them.
  const QVector<TRemoteMember> members = app.Members();
  // The size is checked along with both ends of the list because the rows below only sample the
  // members between them.
  EXPECT_EQ(members.size(), 32);
  EXPECT_EQ(members.first().Method, "get_Measurement");
  EXPECT_EQ(members.last().Method, "ShowCalibrationScreen");
  struct Row {
    const char *method;
    int dispId;
    const char *help;
  } rows[] = {
      {"put_Measurement", 1, "Exact Measurement that the Calipers is open to in Pixels"},
      {"get_DisplayText", 2,
       "Text Currently shown in the Calipers. This can be the measurement or  avalue that is being "
       "typed."},
      {"put_DisplayMeasurement", 4,
       "Exact Measurement that the Calipers is open to, given in the current unit."},
      {"get_Skins", 8, "References the Skinss object, IOlvarenCalipersSkins"},
      {"get_LockAngle", 11,
       "Shows if the calipers angle is locked and only the measurement can be changed."},
      {"put_LockMeasurement", 12,
       "Shows if the calipers measurement is locked and only the angle can be changed."},
      {"get_Angle", 13, "The angle in degrees that the Calipers is tilted at."},
      {"VisitWebsite", 15, "Opens the Rombeck web site at www.olvaren.example"},
      {"Quit", 9, "Quits the Caliper Application"},
      {"Hide", 202, "Hides Calipers in System Tray"},
      {"get_ExternalZoom", 204,
       "Magnification factor of the readout, used exclusivly in the COM interface, not by the "
       "application itself."},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.method);
    const TRemoteMember *m = FindMember(members, r.method);
    // Stops the test here, since the next lines dereference the pointer.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->DispId, r.dispId);
    EXPECT_EQ(m->HelpString, r.help);
  }
  // The compass's figure members are not the calipers'.
  for (const char *name : {"Shape", "InscribePolygons", "MeasurementType"}) {
    SCOPED_TRACE(name);
    // Looking up the name and reading the property by name must fail with the same code.
    EXPECT_EQ(FailureOf([&] { app.GetIDsOfNames(name); }).code, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(FailureOf([&] { app.Get(name); }).code, DISP_E_UNKNOWNNAME);
  }
  // A call by number skips the name lookup, so an unused dispatch id gives a different error from
  // an unknown name.
  EXPECT_EQ(FailureOf([&] { app.Invoke(206, INVOKE_PROPERTYGET); }).code, DISP_E_MEMBERNOTFOUND);

  const TInterfaceDesc *events = lib.EventsInterface();
  ASSERT_TRUE(events);
  EXPECT_EQ(events->Name, "IOlvarenCalipersEvents");
  EXPECT_EQ(events->FindDispId(1, INVOKE_FUNC)->HelpString,
            "The Calipers updated due to a measurement change or a UI event that triggered a "
            "repaint of the user interface");
  TRemoteObject units = app.GetObject("Units");
  EXPECT_EQ(units.Interface(), "Calipers.IOlvarenCalipersUnits");
  EXPECT_EQ(units.Members().size(), 12);
  EXPECT_EQ(FailureOf([&] { units.Get("Padding", {0}); }).code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(FindMember(app.GetObject("Skins").Members(), "get_SkinFolder")->HelpString,
            "The base folder that the Caliper skins reside in.");
}

TEST_F(Automation, AngleAndOpeningAsStored) {
  // Angles are stored within one turn: 270.5 - 360 = -89.5, while -90 below becomes -90 + 360 =
  // 270. Both results fit a range that excludes -90 and includes 270.
  app.Put("Angle", 270.5);
  EXPECT_EQ(Float("Angle"), -89.5f);
  app.Invoke(13, INVOKE_PROPERTYPUT, {-90.0});
  EXPECT_EQ(app.Invoke(13, INVOKE_PROPERTYGET).toDouble(), 270.0);
  // The fraction survives until the next redraw, so a client reading at once gets its own value
  // back as a 32-bit float.
  app.Put("Measurement", 120.6);
  EXPECT_EQ(Float("Measurement"), 120.6f);
  Redraw();
  EXPECT_EQ(Float("Measurement"), 121.0f);  // rounded by the redraw
}

TEST_F(Automation, DisplayMeasurementCountsFromTheZeroPoint) {
  // 5 inches are 5 * 96 = 480 px, counted from the zero point at 40, so the jaws open to 520 px.
  // Reading back takes the 40 off again.
  form->Units->SetSelectedUnit(1);  // inches, 96 px
  form->ZeroOffset = 40;
  app.Put("DisplayMeasurement", 5.0);
  EXPECT_EQ(form->ShownText, "5");
  EXPECT_EQ(form->Measurement, 40.0f + 480.0f);
  Redraw();
  EXPECT_EQ(Float("DisplayMeasurement"), 5.0f);
  EXPECT_EQ(Float("Measurement"), 520.0f);

  // A predefined unit changed for this run reads anew; the units file keeps its shipped value.
  app.GetObject("Units").Put("UnitNums", {1}, 2.0);
  app.Call("Repaint");
  Redraw();
  EXPECT_EQ(Float("DisplayMeasurement"), 10.0f);
  EXPECT_EQ(Ini("distances.ini", "Units2", "UnitNum"), "1");
}

TEST_F(Automation, QuitEndsWithoutAQuestionWhileAClientHoldsTheCalipers) {
  TEventSinkObject sink(client, EventsInterface());
  QString seenSkins;
  sink.OnEvent = [&](const QString &event) {
    // Calls back into the server from inside the event, so the Skins object must still answer
    // while OnQuit is being delivered.
    if (event == "OnQuit") seenSkins = app.GetObject("Skins").Get("SkinsCount").toString();
  };
  // The handler is set before the sink is connected, so no event can arrive without it.
  Advise(app, sink);
  app.Call("MoveTo", {300, 200});
  Redraw();
  EXPECT_EQ(sink.Count("OnUpdate"), 1);
  // (Ending the program ends every loop of this thread, the client's wait for its reply
  // included, since the client lives in this process: the call may come back as failed.)
  FailureOf([&] { app.Call("Quit"); });
  EXPECT_TRUE(prompts->boxes.empty());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(sink.Count("OnQuit"), 1);
  // Holds only if the call made inside the handler got its reply; otherwise the string would still
  // be empty.
  EXPECT_EQ(seenSkins, "1");
  // The position set by MoveTo reaches the options file through Quit alone, as nothing else here
  // asks for a save.
  EXPECT_EQ(Ini("Caliper.ini", "Options", "X"), "300");
}

TEST_F(Automation, CallsAfterTheWindowHasGoneFailCleanly) {
  // Fetched while the window still exists, so that the later failure comes from using an object
  // already held and not from obtaining it.
  TRemoteObject units = app.GetObject("Units");
  form.reset();
  const TCallFailure f = FailureOf([&] { app.Put("Angle", 5.0); });
  EXPECT_EQ(f.code, E_UNEXPECTED);
  EXPECT_TRUE(f.description.contains("window")) << f.description.toStdString();
  EXPECT_EQ(FailureOf([&] { units.Get("UnitsCount"); }).code, E_UNEXPECTED);
  EXPECT_EQ(FailureOf([&] { app.Call("Quit"); }).code, E_UNEXPECTED);
}
