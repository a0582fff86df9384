/*
 * Describes a small automation library and implements its application object, so that tests can
 * drive a dispatch server over the bus. The type library declares what clients may call, and the
 * tool's constructor binds handlers to those members by name. The handlers read and write a state
 * that the caller owns, which lets a test check effects directly. That state must outlive the tool
 * and its units object.
 */
#include "toylib_fixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <unistd.h>

#include "platform/automation/ComObj.h"
#include "platform/rtl/SysUtils.h"

// Built once on first use and then shared, so the reference stays valid and callers see the same
// description.
const TTypeLibrary &ToyLibrary() {
  static const TTypeLibrary lib = [] {
    using M = TMemberDesc;
    TTypeLibrary l;
    l.Name = "Toy";
    l.Guid = QUuid("{6a1f0c52-7d1e-4c57-9a51-0c3a7e9b1001}");
    l.HelpString = "Toy Tool Library";
    TInterfaceDesc app;
    app.Name = "IToyTool";
    app.Guid = QUuid("{6a1f0c52-7d1e-4c57-9a51-0c3a7e9b1002}");
    app.HelpString = "Dispatch interface for the <Toy> & \"friends\"";
    // The get and put of a property share one number, and the invoke flag picks between them:
    // number 1 with a property put sets Angle, with a property get reads it. Unimplemented is
    // declared here but gets no handler, so calling it yields E_NOTIMPL.
    app.Members = {
        M::Get("Angle", 1, TVarType::Float, "The angle."),
        M::Put("Angle", 1, TVarType::Float, "The angle."),
        M::Get("Count", 2, TVarType::Long),
        M::Put("Count", 2, TVarType::Long),
        M::Get("Sticky", 3, TVarType::Bool),
        M::Put("Sticky", 3, TVarType::Bool),
        M::Get("Title", 4, TVarType::Text),
        M::Put("Title", 4, TVarType::Text),
        M::Method("Repaint", 5, {}, "Raises OnUpdate from the event loop."),
        M::GetInterface("Units", 6, "IToyToolUnits", "References the Units object"),
        M::Method("Notify", 7, {}, "Raises OnUpdate inside the call."),
        M::Method("Quit", 9),
        M::Method("MoveTo", 17, {{"X", TVarType::Long}, {"Y", TVarType::Long}}),
        M::Get("X", 18, TVarType::Long),
        M::Get("Y", 19, TVarType::Long),
        M::Method("Fail", 20),
        M::Method("FailCode", 21),
        M::Method("Unimplemented", 22),
        M::Get("Pid", 30, TVarType::Long),
        M::Get("Embedded", 31, TVarType::Bool),
    };
    TInterfaceDesc events;
    events.Name = "IToyToolEvents";
    events.Guid = QUuid("{6a1f0c52-7d1e-4c57-9a51-0c3a7e9b1003}");
    events.Kind = TInterfaceKind::DispInterface;
    events.Members = {M::Method("OnUpdate", 1), M::Method("OnQuit", 201, {}, "Fires when user exits the application")};
    TInterfaceDesc units;
    units.Name = "IToyToolUnits";
    units.Guid = QUuid("{6a1f0c52-7d1e-4c57-9a51-0c3a7e9b1004}");
    units.Members = {
        M::Get("UnitsCount", 1, TVarType::Long),
        M::Get("Names", 4, TVarType::Text, "The names", {{"Index", TVarType::Long}}),
        M::Put("Names", 4, TVarType::Text, "The names", {{"Index", TVarType::Long}}),
        M::Method("Select", 8, {{"Index", TVarType::Long}}),
    };
    l.Interfaces = {app, events, units};
    l.CoClass.Name = "ToyTool";
    l.CoClass.Guid = QUuid("{6a1f0c52-7d1e-4c57-9a51-0c3a7e9b1005}");
    l.CoClass.HelpString = "ToyTool Object";
    // The defaults are looked up by name, so they must match entries in Interfaces.
    l.CoClass.DefaultInterface = "IToyTool";
    l.CoClass.DefaultSource = "IToyToolEvents";
    return l;
  }();
  return lib;
}

TToyTool::TToyTool(TToyState &s) : TAutoObject(ToyLibrary(), "IToyTool"), state_(s) {
  OnGet("Angle", [&s](const TAutoArgs &) { return TAutoValue(s.Angle); });
  // Narrows to 32 bits: a put of 0.1 reads back as double(0.1f).
  OnPut("Angle", [&s](const TAutoArgs &a) { s.Angle = a.FloatValue(); return TAutoValue(); });
  OnGet("Count", [&s](const TAutoArgs &) { return TAutoValue(s.Count); });
  OnPut("Count", [&s](const TAutoArgs &a) { s.Count = a.LongValue(); return TAutoValue(); });
  OnGet("Sticky", [&s](const TAutoArgs &) { return TAutoValue(s.Sticky); });
  OnPut("Sticky", [&s](const TAutoArgs &a) { s.Sticky = a.BoolValue(); return TAutoValue(); });
  OnGet("Title", [&s](const TAutoArgs &) { return TAutoValue(s.Title); });
  OnPut("Title", [&s](const TAutoArgs &a) { s.Title = a.TextValue(); return TAutoValue(); });
  OnMethod("Repaint", [this](const TAutoArgs &) {
    // The timer fires after this call has returned, when the client may already have released the
    // tool. A weak pointer neither keeps it alive nor dangles.
    std::weak_ptr<TAutoObject> weak = weak_from_this();
    QTimer::singleShot(0, [weak] {
      if (auto o = weak.lock()) o->FireEvent("OnUpdate");
    });
    return TAutoValue();
  });
  OnGet("Units", [this](const TAutoArgs &) {
    // Created on the first read and kept, so later reads hand out the same object.
    if (!UnitsObject) {
      auto u = std::make_shared<TAutoObject>(ToyLibrary(), "IToyToolUnits");
      // A client may hold the units object after the tool is destroyed, so its handlers capture
      // the state and not the tool.
      TToyState *st = &state_;
      u->PathName = "Units";
      u->OnGet("UnitsCount", [st](const TAutoArgs &) { return TAutoValue(qint32(st->Names.size())); });
      // An index outside the list reads as an empty string.
      u->OnGet("Names", [st](const TAutoArgs &a) { return TAutoValue(st->Names.value(a.Long(0))); });
      u->OnPut("Names", [st](const TAutoArgs &a) {
        const int i = a.Long(0);
        // Checked before the list grows, so a refused index changes nothing.
        if (i < 0 || i > 1000) throw EOleSysError("Index out of range", E_INVALIDARG);
        while (st->Names.size() <= i) st->Names << QString();
        st->Names[i] = a.TextValue();
        return TAutoValue();
      });
      u->OnMethod("Select", [st](const TAutoArgs &a) {
        const int i = a.Long(0);
        if (i < 0 || i >= st->Names.size())
          throw Exception(QString("List index out of bounds (%1)").arg(i));
        st->Selected = i;
        return TAutoValue();
      });
      UnitsObject = u;
    }
    return TAutoValue(UnitsObject);
  });
  OnMethod("Notify", [this](const TAutoArgs &) {
    // Raised before the call returns, so the sink hears it while the caller still waits.
    FireEvent("OnUpdate");
    return TAutoValue();
  });
  OnMethod("Quit", [this](const TAutoArgs &) {
    // The event goes out before the callback, which may end the program.
    FireEvent("OnQuit");
    if (state_.OnQuit) state_.OnQuit();
    return TAutoValue();
  });
  OnMethod("MoveTo", [&s](const TAutoArgs &a) {
    s.X = a.Long(0);
    s.Y = a.Long(1);
    return TAutoValue();
  });
  OnGet("X", [&s](const TAutoArgs &) { return TAutoValue(s.X); });
  OnGet("Y", [&s](const TAutoArgs &) { return TAutoValue(s.Y); });
  OnMethod("Fail", [](const TAutoArgs &) -> TAutoValue { throw Exception("Toy failure"); });
  // EOleSysError brings its own code, where the plain Exception above does not.
  OnMethod("FailCode", [](const TAutoArgs &) -> TAutoValue { throw EOleSysError("Bad value", E_INVALIDARG); });
  OnGet("Pid", [](const TAutoArgs &) { return TAutoValue(qint32(getpid())); });
  OnGet("Embedded", [&s](const TAutoArgs &) { return TAutoValue(s.Embedded); });
}

TToyTool::~TToyTool() { ++state_.Destroyed; }

void TToyTool::Initialize() { ++state_.Created; }

// Connecting and disconnecting both count, so one advise followed by one unadvise gives 2.
void TToyTool::EventSinkChanged(bool) { ++state_.SinkChanges; }

// Shared ownership is required, because Repaint calls weak_from_this.
std::shared_ptr<TToyTool> MakeToyTool(TToyState &state) { return std::make_shared<TToyTool>(state); }
