// The members every tool's application interface has: their dispids, kinds and types are the
// clients' contract in all three type libraries; the help strings are each tool's.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/automation/CommonMembers.h"

namespace {

// The expected numbers are written out as literals, so renumbering a member in the implementation
// fails here instead of passing unnoticed.
TEST(CommonMembers, NamesDispidsKindsAndTypes) {
  TCommonMemberHelp help;
  help.Repaint = "repaint help";
  help.StayOnTop = "on top help";
  // The two names are the interface types that the Units and Skins properties must report as their
  // results.
  const TCommonMembers m(help, "IUnits", "ISkins");
  struct Case {
    const char *name;
    int dispId;
    TInvokeKind kind;
    TVarType type;
    const char *bus;
  } cases[] = {
      {"DisplayText", 2, INVOKE_PROPERTYGET, TVarType::Text, "get_DisplayText"},
      {"DisplayMeasurement", 4, INVOKE_PROPERTYGET, TVarType::Float, "get_DisplayMeasurement"},
      {"Version", 7, INVOKE_PROPERTYGET, TVarType::Float, "get_Version"},
      {"X", 18, INVOKE_PROPERTYGET, TVarType::Long, "get_X"},
      {"Y", 19, INVOKE_PROPERTYGET, TVarType::Long, "get_Y"},
      {"StickyAngles", 10, INVOKE_PROPERTYGET, TVarType::Bool, "get_StickyAngles"},
      {"StayOnTop", 21, INVOKE_PROPERTYGET, TVarType::Bool, "get_StayOnTop"},
      {"Transparency", 201, INVOKE_PROPERTYGET, TVarType::Float, "get_Transparency"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TMemberDesc d = m.Get(c.name);
    EXPECT_EQ(d.DispId, c.dispId);
    EXPECT_EQ(d.Kind, c.kind);
    EXPECT_EQ(d.Result, c.type);
    EXPECT_EQ(d.DBusName(), c.bus);
  }
  // These three properties are writable. The setter shares the getter's dispid, for example 201
  // for both sides of Transparency, so the invoke kind is what separates them; on D-Bus the prefix
  // does.
  for (const char *name : {"StickyAngles", "StayOnTop", "Transparency"}) {
    SCOPED_TRACE(name);
    const TMemberDesc put = m.Put(name);
    EXPECT_EQ(put.Kind, INVOKE_PROPERTYPUT);
    EXPECT_EQ(put.DispId, m.Get(name).DispId);
    EXPECT_EQ(put.DBusName(), QString("put_") + name);
  }
  // All of these take no parameters, which the loop checks; MoveTo has arguments and is tested
  // separately below.
  struct Method {
    const char *name;
    int dispId;
  } methods[] = {{"Repaint", 5}, {"Quit", 9},    {"ShowHelp", 14},
                 {"VisitWebsite", 15}, {"Hide", 202}, {"UnHide", 203}, {"ShowCalibrationScreen", 205}};
  for (const Method &c : methods) {
    SCOPED_TRACE(c.name);
    const TMemberDesc d = m.Method(c.name);
    EXPECT_EQ(d.DispId, c.dispId);
    EXPECT_EQ(d.Kind, INVOKE_FUNC);
    EXPECT_TRUE(d.Params.isEmpty());
  }
  const TMemberDesc move = m.Method("MoveTo");
  EXPECT_EQ(move.DispId, 17);
  // One "i" per argument: two 32-bit integers in D-Bus signature notation.
  EXPECT_EQ(move.InSignature(), "ii");
  EXPECT_EQ(m.Get("Units").ResultInterface, "IUnits");
  EXPECT_EQ(m.Get("Units").DispId, 6);
  EXPECT_EQ(m.Get("Skins").ResultInterface, "ISkins");
  EXPECT_EQ(m.Get("Skins").DispId, 8);
  // Each tool's help strings.
  EXPECT_EQ(m.Method("Repaint").HelpString, "repaint help");
  // Read through the setter, to show that a property's help string is attached to its put side
  // too.
  EXPECT_EQ(m.Put("StayOnTop").HelpString, "on top help");
  // A member the tools do not share, or a kind a member does not have, is a programming error.
  EXPECT_THROW(m.Get("AngleA"), std::logic_error);
  // X exists but is read-only, so asking for its setter must throw rather than hand back the
  // getter.
  EXPECT_THROW(m.Put("X"), std::logic_error);
  EXPECT_THROW(m.Method("Version"), std::logic_error);
  // The reverse of the line above: a method cannot be looked up as a property.
  EXPECT_THROW(m.Get("Quit"), std::logic_error);
}

}  // namespace
