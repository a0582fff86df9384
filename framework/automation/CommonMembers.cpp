/*
 * Turns a member name into its type-library entry, so that dispid, kind and type are written down
 * once for all tools. Get, Put and Method look up the row in kRows through RowOf, compare its
 * shape with the kind asked for, and add the help string of the tool at hand. StickyAngles, for
 * example, gives a get and a put that both have dispid 10, while Method("StickyAngles") throws
 * std::logic_error.
 */
#include "framework/automation/CommonMembers.h"

#include <cstring>
#include <stdexcept>

namespace {

using T = TVarType;
using TString = QString TCommonMemberHelp::*;

// What a member is: a property of a value type (get, or get and put), a get of a sub-object, a
// method (MoveTo takes the two coordinates).
enum class TShape { Get, GetPut, UnitsObject, SkinsObject, Method, MoveTo };

struct TRow {
  const char *name;
  int dispId;
  TShape shape;
  // Used for plain gets and puts only. Rows for sub-objects take their type from the interface
  // name, and methods are built without it.
  T type;
  // Points to a field of the help structure instead of holding text, so one constant table serves
  // every tool; help_.*r.help picks the string from the instance's own set.
  TString help;
};

// In the order of the protractor's function table (the tools may list them in their own).
const TRow kRows[] = {
    {"DisplayText", 2, TShape::Get, T::Text, &TCommonMemberHelp::DisplayText},
    {"DisplayMeasurement", 4, TShape::Get, T::Float, &TCommonMemberHelp::DisplayMeasurement},
    {"Units", 6, TShape::UnitsObject, T::Interface, &TCommonMemberHelp::Units},
    {"Skins", 8, TShape::SkinsObject, T::Interface, &TCommonMemberHelp::Skins},
    {"Repaint", 5, TShape::Method, T::Void, &TCommonMemberHelp::Repaint},
    {"Version", 7, TShape::Get, T::Float, &TCommonMemberHelp::Version},
    {"StickyAngles", 10, TShape::GetPut, T::Bool, &TCommonMemberHelp::StickyAngles},
    {"ShowHelp", 14, TShape::Method, T::Void, &TCommonMemberHelp::ShowHelp},
    {"VisitWebsite", 15, TShape::Method, T::Void, &TCommonMemberHelp::VisitWebsite},
    {"MoveTo", 17, TShape::MoveTo, T::Void, &TCommonMemberHelp::MoveTo},
    {"X", 18, TShape::Get, T::Long, &TCommonMemberHelp::X},
    {"Y", 19, TShape::Get, T::Long, &TCommonMemberHelp::Y},
    {"StayOnTop", 21, TShape::GetPut, T::Bool, &TCommonMemberHelp::StayOnTop},
    {"Quit", 9, TShape::Method, T::Void, &TCommonMemberHelp::Quit},
    {"Transparency", 201, TShape::GetPut, T::Float, &TCommonMemberHelp::Transparency},
    {"Hide", 202, TShape::Method, T::Void, &TCommonMemberHelp::Hide},
    {"UnHide", 203, TShape::Method, T::Void, &TCommonMemberHelp::UnHide},
    {"ShowCalibrationScreen", 205, TShape::Method, T::Void,
     &TCommonMemberHelp::ShowCalibrationScreen},
};

// Compares the characters, not the pointers, and the match is exact: "Moveto" is not found and
// throws.
const TRow &RowOf(const char *name) {
  for (const TRow &r : kRows)
    if (std::strcmp(r.name, name) == 0) return r;
  throw std::logic_error(std::string("not a common member: ") + name);
}

// Being noreturn, it lets Get and Method end in a call to it without a return value.
[[noreturn]] void NotA(const char *what, const char *name) {
  throw std::logic_error(std::string("the common member ") + name + " has no " + what);
}

}  // namespace

TCommonMembers::TCommonMembers(TCommonMemberHelp help, QString unitsInterface,
                               QString skinsInterface)
    : help_(std::move(help)), units_(std::move(unitsInterface)), skins_(std::move(skinsInterface)) {}

TMemberDesc TCommonMembers::Get(const char *name) const {
  const TRow &r = RowOf(name);
  switch (r.shape) {
    case TShape::Get:
    case TShape::GetPut: return TMemberDesc::Get(r.name, r.dispId, r.type, help_.*r.help);
    // The entry carries the tool's own interface name, the part in which the sub-object gets
    // differ between tools besides their help.
    case TShape::UnitsObject: return TMemberDesc::GetInterface(r.name, r.dispId, units_, help_.*r.help);
    case TShape::SkinsObject: return TMemberDesc::GetInterface(r.name, r.dispId, skins_, help_.*r.help);
    case TShape::Method:
    case TShape::MoveTo: break;
  }
  NotA("get", name);
}

TMemberDesc TCommonMembers::Put(const char *name) const {
  const TRow &r = RowOf(name);
  // Refuses read-only properties such as Version as well as methods such as Repaint.
  if (r.shape != TShape::GetPut) NotA("put", name);
  return TMemberDesc::Put(r.name, r.dispId, r.type, help_.*r.help);
}

TMemberDesc TCommonMembers::Method(const char *name) const {
  const TRow &r = RowOf(name);
  if (r.shape == TShape::Method) return TMemberDesc::Method(r.name, r.dispId, {}, help_.*r.help);
  // MoveTo has its own shape because it is the one method here with parameters. Their order
  // matters: the handler reads X as argument 0 and Y as argument 1.
  if (r.shape == TShape::MoveTo)
    return TMemberDesc::Method(r.name, r.dispId, {{"X", T::Long}, {"Y", T::Long}}, help_.*r.help);
  NotA("method", name);
}
