// The compass's automation objects on a real session bus: the main window in this process against
// fakes of the desktop, its server on one connection and the client on another.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compass/Automation.h"
#include "compass/Compass_TLB.h"
#include "compass/MainForm.h"
#include "compass/window_fixture.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "platform/gui/Menus.h"
#include "platform/os/Prompts.h"
#include "support/AutomationTest.h"
#include "support/TestEnv.h"

namespace {

// Makes remote calls on the automation object and checks the effect on the window's own fields,
// its menus and the ini files, which works because client and window share one process. Calls go
// by name, by bare dispid or by raw method name; refused ones come back through FailureOf as a
// code and a description. NeedsRender is cleared before a call whose redraw request is checked, so
// an earlier call cannot satisfy the check. Readings that depend on the drawn state are taken
// after Redraw().
const QString kProgId = QStringLiteral("Compass.OlvarenCompass");

class Automation
    : public TAutomationTest<TCompassWindowTest, CompassTypeLibrary, CreateCompassAutomationObject> {
 protected:
  // Every item of the Shape menu that carries a check mark, one level of submenus down.
  int CheckedShapeItems() {
    int n = 0;
    for (int i = 0; i < form->mnuShape->Count(); ++i) {
      TMenuItem *item = form->mnuShape->Items(i);
      // At the top level only group 7 counts, because the same menu holds "Outscribe Polygons",
      // which is checked while the shape test expects a count of 0.
      if (item->GroupIndex() == 7 && item->Checked()) ++n;
      for (int j = 0; j < item->Count(); ++j) n += item->Items(j)->Checked() ? 1 : 0;
    }
    return n;
  }
};

}  // namespace

TEST_F(Automation, TheLibraryAsClientsSeeIt) {
  const TTypeLibrary &lib = CompassTypeLibrary();
  EXPECT_EQ(lib.Check(), "");
  EXPECT_EQ(lib.ProgID(), kProgId);
  EXPECT_EQ(lib.Description(), "OlvarenCompass Object");
  EXPECT_EQ(lib.HelpString, "Olvaren Tuvenna Library");
  EXPECT_EQ(app.Interface(), "Compass.IOlvarenCompass");
  EXPECT_EQ(app.Path(), "/OlvarenCompass/1");

  // The 38 members in their function-table order, each reached by name and by dispid.
  const QVector<TRemoteMember> members = app.Members();
  // Comparing the whole list catches a missing, extra or moved entry at once. Order matters
  // because early-bound COM clients call by slot, so a moved member breaks them even with its name
  // and dispid unchanged.
  const QStringList order = {
      "get_Measurement", "put_Measurement", "get_DisplayText", "get_DisplayMeasurement",
      "put_DisplayMeasurement", "get_Units", "get_Skins", "Repaint", "get_Version",
      "get_StickyAngles", "put_StickyAngles", "get_LockAngle", "put_LockAngle",
      "get_LockMeasurement", "put_LockMeasurement", "get_Angle", "put_Angle", "ShowHelp",
      "VisitWebsite", "MoveTo", "get_X", "get_Y", "get_StayOnTop", "put_StayOnTop", "Quit",
      "get_Transparency", "put_Transparency", "Hide", "UnHide", "get_ExternalZoom",
      "put_ExternalZoom", "ShowCalibrationScreen", "get_Shape", "put_Shape",
      "get_InscribePolygons", "put_InscribePolygons", "get_MeasurementType",
      "put_MeasurementType"};
  QStringList listed;
  for (const auto &m : members) listed << m.Method;
  EXPECT_EQ(listed, order);
  // A sample of the members. The letters are D-Bus type codes: d a double, i a 32-bit and n a
  // 16-bit integer, s a string, o an object path. Booleans such as LockAngle travel as n. Help
  // texts are matched character for character, so a change to a string in the library has to be
  // made here too.
  struct Row {
    const char *method;
    int dispId;
    QStringList args;
    const char *result;
    const char *help;
  } rows[] = {
      {"get_Measurement", 1, {}, "d", "Exact Measurement that the Compass is open to in Pixels"},
      {"put_DisplayMeasurement", 4, {"d"}, "",
       "Exact Measurement that the Compass is open to, given in the current unit."},
      {"get_DisplayText", 2, {}, "s",
       "Text Currently shown in the Compass. This can be the measurement or a value that is being "
       "typed."},
      {"get_Units", 6, {}, "o", "References the Units object, IOlvarenCompassUnits"},
      {"get_Skins", 8, {}, "o", "References the Skins object, IOlvarenCompassSkins"},
      {"put_StickyAngles", 10, {"n"}, "", "Wehter the Compass is set so that the angles are sticky."},
      {"get_LockAngle", 11, {}, "n",
       "Shows if the Compass angle is locked and only the measurement can be changed."},
      {"put_LockMeasurement", 12, {"n"}, "",
       "Shows if the Compass measurement is locked and only the angle can be changed."},
      {"put_Angle", 13, {"d"}, "", "The angle in degrees that the Compass is tilted at."},
      {"MoveTo", 17, {"i", "i"}, "", "Moves the Compass to an exact location on the screen in pixels."},
      {"get_StayOnTop", 21, {}, "n", "Shows if the Compass float above all other windows."},
      {"Quit", 9, {}, "", "Quits the Compass Application"},
      {"UnHide", 203, {}, "", "Un-hides Compass from System tray"},
      {"put_ExternalZoom", 204, {"d"}, "",
       "Magnification factor of the readout, used exclusivly in the COM interface, not by the "
       "application itself."},
      {"put_Shape", 206, {"i"}, "", ""},
      {"get_InscribePolygons", 207, {}, "n", ""},
      {"put_MeasurementType", 208, {"i"}, "", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.method);
    const TRemoteMember *m = FindMember(members, r.method);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->DispId, r.dispId);
    EXPECT_EQ(m->ArgTypes, r.args);
    EXPECT_EQ(m->ResultType, r.result);
    EXPECT_EQ(m->HelpString, r.help);
  }
  // Names are looked up without regard to case and without the get_ or put_ prefix, so one dispid
  // stands for both directions.
  EXPECT_EQ(app.GetIDsOfNames("inscribepolygons"), 207);
  EXPECT_EQ(app.GetIDsOfNames("ExternalZoom"), 204);

  // The sub-objects: the units without format members, the skins with the compass's folder text.
  TRemoteObject units = app.GetObject("Units");
  EXPECT_EQ(units.Interface(), "Compass.IOlvarenCompassUnits");
  EXPECT_EQ(units.Members().size(), 12);
  for (const char *name : {"NumeratorIsPI", "Denominator", "Padding", "NegativeAngles"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FailureOf([&] { units.GetIDsOfNames(name); }).code, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(FailureOf([&] { units.Get(name, {0}); }).code, DISP_E_UNKNOWNNAME);
  }
  const QVector<TRemoteMember> skins = app.GetObject("Skins").Members();
  EXPECT_EQ(skins.size(), 6);
  EXPECT_EQ(FindMember(skins, "get_SkinFolder")->HelpString,
            "The base folder that the Compass skins reside in.");
  // The events interface: OnUpdate without a help string.
  const TInterfaceDesc *events = lib.FindInterface("IOlvarenCompassEvents");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->HelpString, "Events interface for OlvarenCompass Object");
  EXPECT_EQ(events->FindDispId(1, INVOKE_FUNC)->HelpString, "");
  EXPECT_EQ(events->FindDispId(201, INVOKE_FUNC)->HelpString, "Fires when user exits the application");
}

// No names are used here: a put goes to the window by its dispid alone and is checked on the form,
// then four of the six values are read back through the same ids. The doubles sent, such as 2.5,
// are exact in a float, so plain equality holds.
TEST_F(Automation, MembersByDispIdReachTheWindow) {
  app.Invoke(1, INVOKE_PROPERTYPUT, {150.0});
  EXPECT_EQ(form->Measurement, 150.0f);
  app.Invoke(13, INVOKE_PROPERTYPUT, {30.0});
  EXPECT_EQ(form->Angle, 30.0f);
  app.Invoke(204, INVOKE_PROPERTYPUT, {2.5});
  EXPECT_EQ(form->ExternalZoom, 2.5f);
  app.Invoke(206, INVOKE_PROPERTYPUT, {5});
  EXPECT_EQ(form->Options->Shape, 5);
  app.Invoke(208, INVOKE_PROPERTYPUT, {2});
  EXPECT_EQ(form->Options->MeasureType, 2);
  // COM's true is the 16-bit integer -1; fromValue keeps that width, where a bare -1 would make an
  // int. The window stores it as Scribe 1 and the get below turns it back into -1.
  app.Invoke(207, INVOKE_PROPERTYPUT, {QVariant::fromValue(qint16(-1))});
  EXPECT_EQ(form->Options->Scribe, 1);
  EXPECT_EQ(app.Invoke(13, INVOKE_PROPERTYGET).toDouble(), 30.0);
  EXPECT_EQ(app.Invoke(206, INVOKE_PROPERTYGET).toInt(), 5);
  EXPECT_EQ(app.Invoke(207, INVOKE_PROPERTYGET).toInt(), -1);
  EXPECT_EQ(app.Invoke(204, INVOKE_PROPERTYGET).toDouble(), 2.5);
}

TEST_F(Automation, AnglePutsFoldOnceAndGetsReturnTheStoredAngle) {
  // One turn at most is added or taken off: 700 - 360 = 340 and -500 + 360 = -140, so far values
  // stay outside the usual range. Values above 270 lose a turn (270.5 gives -89.5) and -90 gains
  // one, while 270 itself stays: the range runs from just above -90 to 270 inclusive.
  struct Case {
    float put, read;
  } cases[] = {{700, 340}, {-90, 270}, {270, 270}, {270.5f, -89.5f}, {-500, -140}, {45, 45}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.put);
    form->NeedsRender = false;
    app.Put("Angle", c.put);
    EXPECT_EQ(form->Angle, c.read);
    // The get does no folding of its own: a second fold would turn the stored 340 into -20.
    EXPECT_EQ(Float("Angle"), c.read);
    EXPECT_TRUE(form->NeedsRender);
  }
}

TEST_F(Automation, ShapeAndMeasurementTypeFallBackToTheirFirstValue) {
  // A circle for anything that is not a circle or 3 to 39 sides; saved; no Shape item checked.
  struct Shape {
    qint32 put, read;
  } shapes[] = {{1, 0}, {2, 0}, {-3, 0}, {40, 0}, {3, 3}, {39, 39}, {0, 0}};
  for (const Shape &s : shapes) {
    SCOPED_TRACE(s.put);
    form->mnuShape->Items(0)->SetChecked(true);  // Circle, as a menu choice leaves it
    app.Put("Shape", s.put);
    EXPECT_EQ(app.Get("Shape").toInt(), s.read);
    EXPECT_EQ(Ini("Compass.ini", "Options", "Shape"), QString::number(s.read));
    // The check set on Circle above is taken away by the put, and no other item gains one, even
    // for 0, which is the circle itself.
    EXPECT_EQ(CheckedShapeItems(), 0);
  }

  // Radius for anything but 0, 1 and 2; the type's item checked; not saved.
  const QString saved = Ini("Compass.ini", "Options", "MeasureType");
  // A pointer to member lets the table name a menu item without an instance; the loop applies it
  // to this test's form. No row expects the same type as the row before, so a put that did nothing
  // would show.
  struct Type {
    qint32 put, read;
    TMenuItem *TfrmMain::*item;
  } types[] = {{1, 1, &TfrmMain::mnuCircumference}, {3, 0, &TfrmMain::mnuRadius},
               {2, 2, &TfrmMain::mnuArea}, {-1, 0, &TfrmMain::mnuRadius}};
  for (const Type &t : types) {
    SCOPED_TRACE(t.put);
    form->NeedsRender = false;
    app.Put("MeasurementType", t.put);
    EXPECT_EQ(app.Get("MeasurementType").toInt(), t.read);
    EXPECT_TRUE((form.get()->*t.item)->Checked());
    EXPECT_TRUE(form->NeedsRender);
  }
  EXPECT_EQ(Ini("Compass.ini", "Options", "MeasureType"), saved);

  // Inscribed only for Scribe exactly 1; a put saves and leaves the scribe items' checks alone.
  TMenuItem *outscribe = form->mnuShape->Find("Outscribe Polygons");
  ASSERT_TRUE(outscribe);
  EXPECT_TRUE(outscribe->Checked());
  app.Put("InscribePolygons", QVariant::fromValue(qint16(1)));
  EXPECT_EQ(form->Options->Scribe, 1);
  EXPECT_EQ(Ini("Compass.ini", "Options", "Scribe"), "1");
  EXPECT_EQ(app.Get("InscribePolygons").toInt(), -1);
  EXPECT_TRUE(outscribe->Checked());
  form->Options->Scribe = 2;
  EXPECT_EQ(app.Get("InscribePolygons").toInt(), 0);
}

TEST_F(Automation, DisplayMeasurementPutSetsTheOpeningInTheCurrentUnit) {
  // Inches (96 px) as the unit, the circumference shown: the value is a radius all the same.
  form->Units->SetSelectedUnit(1);
  app.Put("MeasurementType", 1);
  form->Typing = true;  // a number half typed is replaced
  form->NeedsRender = false;
  app.Put("DisplayMeasurement", 10.0);
  EXPECT_EQ(form->ShownText, "10");
  EXPECT_EQ(form->Measurement, 960.0f);
  EXPECT_FALSE(form->Typing);
  EXPECT_TRUE(form->NeedsRender);
  Redraw();
  // Writing 10 does not read back as 10 here: the put sets the radius, while the readout is the
  // circumference, 2 x pi x 10 = 62.83.
  EXPECT_NEAR(Float("DisplayMeasurement"), 62.83f, 0.01f);

  // The text is the float as the platform writes it, read back for the opening.
  app.Put("MeasurementType", 0);
  app.Put("DisplayMeasurement", 10.1);
  // 10.1 has no exact float; the nearest, written with 15 digits, is the text shown. Times 96 px
  // it gives 969.6, itself inexact in a float, hence the tolerant comparison.
  EXPECT_EQ(form->ShownText, "10.1000003814697");
  EXPECT_FLOAT_EQ(form->Measurement, 969.6f);

  // Zoom 2 doubles the readout, and halves the opening a put gives.
  app.Put("Measurement", 192.0);
  app.Put("ExternalZoom", 2.0);
  Redraw();
  EXPECT_EQ(Float("DisplayMeasurement"), 4.0f);
  app.Put("DisplayMeasurement", 4.0);
  EXPECT_EQ(form->Measurement, 192.0f);
  EXPECT_EQ(Float("ExternalZoom"), 2.0f);

  // Zoom 0 (any finite zoom is taken) cannot convert: the put fails, the text stays shown, the
  // opening as it was. A unit of 0 units fails the same way.
  app.Put("ExternalZoom", 0.0);
  EXPECT_EQ(form->ExternalZoom, 0.0f);
  // The order of steps shows in the failure: the text becomes "7" although the conversion fails,
  // and the opening is set only once that has succeeded, so it keeps 192.
  const TCallFailure f = FailureOf([&] { app.Put("DisplayMeasurement", 7.0); });
  EXPECT_NE(f.code, S_OK);
  EXPECT_EQ(f.description, "Floating point division by zero");
  EXPECT_EQ(form->ShownText, "7");
  EXPECT_EQ(form->Measurement, 192.0f);
  app.Put("ExternalZoom", -1.5);
  EXPECT_EQ(Float("ExternalZoom"), -1.5f);
  // Zoom goes back to 1 first, so the next division by zero can only come from the unit.
  app.Put("ExternalZoom", 1.0);
  form->Units->SetUnitNum(1, 0);
  EXPECT_EQ(FailureOf([&] { app.Put("DisplayMeasurement", 3.0); }).description,
            "Floating point division by zero");
  EXPECT_EQ(form->Measurement, 192.0f);
  // The zoom is never saved.
  EXPECT_EQ(TestEnv::readFile(folder + "Compass.ini").contains("Zoom"), false);
}

TEST_F(Automation, NumbersThatAreNotFiniteNeverReachTheWindow) {
  app.Put("Measurement", 50.0);
  app.Put("Angle", 20.0);
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  // Two kinds of refusal: NaN and the infinities are invalid arguments, while 1e300 and 1e39 are
  // finite doubles past the largest float, about 3.4e38, and count as overflow.
  struct Case {
    const char *method;
    double value;
    HRESULT code;
  } bad[] = {{"put_Measurement", nan, E_INVALIDARG},     {"put_Measurement", inf, E_INVALIDARG},
             {"put_Angle", -inf, E_INVALIDARG},          {"put_Angle", 1e300, DISP_E_OVERFLOW},
             {"put_ExternalZoom", nan, E_INVALIDARG},    {"put_ExternalZoom", 1e39, DISP_E_OVERFLOW},
             {"put_DisplayMeasurement", inf, E_INVALIDARG}};
  for (const auto &b : bad) {
    SCOPED_TRACE(b.method);
    EXPECT_EQ(FailureOf([&] { app.CallRaw(b.method, {b.value}); }).code, b.code);
  }
  EXPECT_EQ(form->Measurement, 50.0f);
  EXPECT_EQ(form->Angle, 20.0f);
  EXPECT_EQ(form->ExternalZoom, 1.0f);
  // The error info belongs to the latest failure, here the table's last row with its infinity. A
  // new last row of another kind would need another code here.
  const TOleErrorInfo info = app.GetErrorInfo();
  EXPECT_EQ(info.ErrorCode, E_INVALIDARG);
  EXPECT_EQ(info.Source, kProgId);
}

TEST_F(Automation, TheLocksExcludeEachOtherAndSaveWithoutARedraw) {
  app.Put("LockMeasurement", QVariant::fromValue(qint16(-1)));
  // Cleared only after the first lock is set, so the flag watches the angle lock's put alone.
  form->NeedsRender = false;
  app.Put("LockAngle", QVariant::fromValue(qint16(1)));
  EXPECT_EQ(app.Get("LockAngle").toInt(), -1);
  EXPECT_EQ(app.Get("LockMeasurement").toInt(), 0);
  EXPECT_TRUE(form->mnuLockAngle->Checked());
  EXPECT_FALSE(form->mnuLockMeasurement->Checked());
  EXPECT_EQ(Ini("Compass.ini", "Options", "LockAngle"), "1");
  EXPECT_EQ(Ini("Compass.ini", "Options", "LockMeasurement"), "0");
  EXPECT_FALSE(form->NeedsRender);
  app.Put("LockMeasurement", QVariant::fromValue(qint16(-1)));
  EXPECT_FALSE(form->Options->LockAngle);
  EXPECT_FALSE(form->mnuLockAngle->Checked());
  app.Put("LockMeasurement", QVariant::fromValue(qint16(0)));
  EXPECT_EQ(Ini("Compass.ini", "Options", "LockMeasurement"), "0");
  EXPECT_FALSE(form->mnuLockMeasurement->Checked());
}

TEST_F(Automation, UnitsAndSkinsObjects) {
  TRemoteObject units = app.GetObject("Units");
  EXPECT_EQ(units.Path(), "/OlvarenCompass/1/Units");
  EXPECT_EQ(units.Get("UnitsCount").toInt(), 2);
  EXPECT_EQ(units.Get("Names", {1}).toString(), "Inches");
  // A put past the end grows the table and writes the new units as custom units.
  units.Put("DecimalNums", {3}, 3);
  EXPECT_EQ(units.Get("UnitsCount").toInt(), 4);
  EXPECT_EQ(Ini("distances.ini", "Options", "UnitsCount"), "4");
  EXPECT_EQ(Ini("distances.ini", "Units3", "Name"), "");
  EXPECT_EQ(Ini("distances.ini", "Units4", "DecimalNum"), "3");

  TRemoteObject skins = app.GetObject("Skins");
  EXPECT_EQ(skins.Get("SkinFolder").toString(), folder + "skins");
  const int count = skins.Get("SkinsCount").toInt();
  for (int index : {count, -1}) {
    SCOPED_TRACE(index);
    const TCallFailure f = FailureOf([&] { skins.Get("Paths", {index}); });
    EXPECT_EQ(f.code, E_UNEXPECTED);
    EXPECT_EQ(f.description, QString("List index out of bounds (%1)").arg(index));
  }
  // Select runs the compass's own skin selection: saved, layers rebuilt.
  form->NeedsRender = false;
  skins.Call("Select", {0});
  EXPECT_EQ(Ini("Compass.ini", "Options", "skinPath"), folder + "default/default.ini");
  EXPECT_TRUE(form->NeedsRender);
}

TEST_F(Automation, EventsReachTheSinkAndQuitAsksWithClientsHoldingTheCompass) {
  TEventSinkObject sink(client, EventsInterface());
  float seen = -1;
  sink.OnEvent = [&](const QString &event) {
    // The redraw is complete: the options hold the drawn state.
    if (event == "OnUpdate") seen = float(app.Get("Measurement").toDouble());
  };
  EXPECT_EQ(Advise(app, sink), 1u);
  // 80.4 is chosen because the redraw brings it to 80: a client reading 80.4 in OnUpdate would
  // have been told too early.
  app.Put("Measurement", 80.4);
  Redraw();
  EXPECT_EQ(sink.Count("OnUpdate"), 1);
  EXPECT_EQ(seen, 80.0f);
  EXPECT_EQ(form->Options->Measurement, 80.0f);

  // The answer has to be waiting before Quit is called, since the prompt comes up during that
  // call.
  prompts->answers = {mrNo};
  app.Call("Quit");
  // OnQuit goes out even though the answer is No, so a client cannot take it as proof that the
  // compass has ended.
  EXPECT_EQ(sink.Count("OnQuit"), 1);
  ASSERT_EQ(prompts->boxes.size(), 1u);
  EXPECT_EQ(prompts->boxes[0].caption, "COM Server Warning");
  EXPECT_FALSE(Application->Terminated());
  // No: the compass goes on.
  app.Put("Angle", 10.0);
  Redraw();
  EXPECT_EQ(sink.Count("OnUpdate"), 2);
}

// Calibrations at the ends of the float range, set through the units object, and the puts of a
// value in that unit: a pair whose readings cannot be shown is refused, and a value the tool
// cannot open to fails; neither changes anything.
TEST_F(Automation, CalibrationExtremesAndTheValuesTheyGive) {
  form->Units->SetSelectedUnit(1);  // 96 pixels to the unit
  struct Row {
    const char *name;
    const char *member;  // the calibration put, or none
    float calibration;
    HRESULT calibrationCode;
    float value;  // then DisplayMeasurement
    HRESULT valueCode;
    float opening;  // the opening afterwards (100 when it stays)
  } rows[] = {
      {"a pixel of 1e-45 units", "UnitNums", 1e-45f, E_INVALIDARG, 1, S_OK, 96},
      {"a unit of 1e-45 pixels", "PixelNums", 1e-45f, E_INVALIDARG, 1, S_OK, 96},
      {"a unit of 3.4e38 pixels", "PixelNums", 3.4e38f, E_INVALIDARG, 1, S_OK, 96},
      {"a pixel of 3.4e38 / 96 units", "UnitNums", 3.4e38f, E_INVALIDARG, 1, S_OK, 96},
      {"a unit of 1e29 pixels", "PixelNums", 1e29f, S_OK, 1, E_INVALIDARG, 100},
      {"... and 0 of it", "PixelNums", 1e29f, S_OK, 0, S_OK, 0},
      {"a pixel of 1e29 units", "UnitNums", 96e29f, S_OK, 5e30f, S_OK, 50},
      {"inches", nullptr, 0, S_OK, 10, S_OK, 960},
      {"inches, below 0", nullptr, 0, S_OK, -1, E_INVALIDARG, 100},
      {"inches, past the longest opening", nullptr, 0, S_OK, 30, E_INVALIDARG, 100},
      {"inches, past the 32-bit range", nullptr, 0, S_OK, 3e38f, E_INVALIDARG, 100},
  };
  TRemoteObject units = app.GetObject("Units");
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    form->Units->SetPixelNum(1, 96);
    form->Units->SetUnitNum(1, 1);
    form->Measurement = 100;
    if (row.member) {
      EXPECT_EQ(FailureOf([&] { units.Put(row.member, {1}, row.calibration); }).code,
                row.calibrationCode);
      const long double now = QLatin1String(row.member) == "PixelNums" ? form->Units->GetPixelNum(1)
                                                                       : form->Units->GetUnitNum(1);
      const long double was = QLatin1String(row.member) == "PixelNums" ? 96 : 1;
      EXPECT_EQ(now, row.calibrationCode == S_OK ? static_cast<long double>(row.calibration) : was);
    }
    const TCallFailure f = FailureOf([&] { app.Put("DisplayMeasurement", double(row.value)); });
    EXPECT_EQ(f.code, row.valueCode) << f.description.toStdString();
    if (row.valueCode == E_INVALIDARG)
      EXPECT_TRUE(f.description.contains("the opening can be 0 to 2403 pixels")) << f.description.toStdString();
    EXPECT_EQ(form->Measurement, row.opening);
    EXPECT_TRUE(std::isfinite(form->ShownValue));
  }
  // The unit is a predefined one: the file keeps its shipped calibration.
  EXPECT_EQ(Ini("distances.ini", "Units2", "PixelNum"), "96");
  EXPECT_EQ(Ini("distances.ini", "Units2", "UnitNum"), "1");
}
