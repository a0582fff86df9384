#pragma once
// The members every tool's application interface has: the same names, dispids, kinds and types
// in all three type libraries; only the help strings differ (and not only by the tool's name).
// A tool lists them in its own function-table order among its own members.
//
//   member                 dispid  kind        type
//   DisplayText            2       get         text
//   DisplayMeasurement     4       get         float
//   Units / Skins          6 / 8   get         the tool's units / skins interface
//   Repaint                5       method
//   Version                7       get         float
//   StickyAngles           10      get, put    Boolean
//   ShowHelp, VisitWebsite 14, 15  method
//   MoveTo                 17      method      X long, Y long
//   X, Y                   18, 19  get         long
//   StayOnTop              21      get, put    Boolean
//   Quit                   9       method
//   Transparency           201     get, put    float
//   Hide, UnHide           202, 203 method
//   ShowCalibrationScreen  205     method

#include <QString>

#include "platform/automation/TypeLib.h"

// The help strings of the common members, as each tool's type library has them.
struct TCommonMemberHelp {
  QString DisplayText, DisplayMeasurement, Units, Skins, Repaint, Version, StickyAngles, ShowHelp,
      VisitWebsite, MoveTo, X, Y, StayOnTop, Quit, Transparency, Hide, UnHide,
      ShowCalibrationScreen;
};

class TCommonMembers {
 public:
  // `unitsInterface` and `skinsInterface` name the interfaces the Units and Skins gets return.
  TCommonMembers(TCommonMemberHelp help, QString unitsInterface, QString skinsInterface);

  // The get, the put or the method named `name` (one of the table above); a name that is not a
  // common member is a programming error (std::logic_error).
  TMemberDesc Get(const char *name) const;
  TMemberDesc Put(const char *name) const;
  TMemberDesc Method(const char *name) const;

 private:
  TCommonMemberHelp help_;
  QString units_, skins_;
};
