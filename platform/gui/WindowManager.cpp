#include "platform/gui/WindowManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/X11Shape.h"
#include "platform/os/Monitors.h"

namespace {

using X11Shape::Atom;

// The atoms of a window's _NET_WM_STATE.
std::vector<xcb_atom_t> NetWmState(xcb_connection_t *c, xcb_window_t win, xcb_atom_t state) {
  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t *r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (!r) return atoms;
  if (r->type == XCB_ATOM_ATOM && r->format == 32) {
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
    atoms.assign(data, data + xcb_get_property_value_length(r) / 4);
  }
  free(r);
  return atoms;
}

bool Contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t a) {
  return std::find(atoms.begin(), atoms.end(), a) != atoms.end();
}

xcb_window_t RootOf(xcb_connection_t *c, xcb_window_t win) {
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
  if (!g) return XCB_WINDOW_NONE;
  const xcb_window_t root = g->root;
  free(g);
  return root;
}

// Puts the two states into the property of the (unmapped) native window, keeping what is there;
// or, once it is mapped and lacks them, asks the window manager for them.
void SkipTaskbarAndPager(QWidget *w, bool mapped) {
  xcb_connection_t *c = X11Shape::Connection();
  const auto win = xcb_window_t(X11Shape::NativeWindowId(w));
  if (!c || win == XCB_WINDOW_NONE) return;
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t taskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t pager = Atom(c, "_NET_WM_STATE_SKIP_PAGER");
  if (state == XCB_ATOM_NONE || taskbar == XCB_ATOM_NONE || pager == XCB_ATOM_NONE) return;
  std::vector<xcb_atom_t> atoms = NetWmState(c, win, state);
  if (Contains(atoms, taskbar) && Contains(atoms, pager)) return;
  if (!mapped) {
    for (xcb_atom_t a : {taskbar, pager})
      if (!Contains(atoms, a)) atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
  } else {
    const xcb_window_t root = RootOf(c, win);
    if (root == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t e;
    memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = win;
    e.type = state;
    e.data.data32[0] = 1;  // add
    e.data.data32[1] = taskbar;
    e.data.data32[2] = pager;
    e.data.data32[3] = 1;  // asked by an application
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
  }
  xcb_flush(c);
}

// Watches the shows of a window's native window: the states go in before the map (the window
// hears of its show before the platform maps it) and are checked at the first expose after it.
class TSkipTaskbarWatcher : public QObject {
 public:
  TSkipTaskbarWatcher(QWidget *w, QWindow *window) : QObject(window), w_(w) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    auto *window = static_cast<QWindow *>(o);
    if (e->type() == QEvent::Show) {
      SkipTaskbarAndPager(w_, false);
      checkAfterMap_ = true;
    } else if (e->type() == QEvent::Expose && checkAfterMap_ && window->isExposed()) {
      checkAfterMap_ = false;
      SkipTaskbarAndPager(w_, true);
    }
    return false;
  }

 private:
  QWidget *w_;
  bool checkAfterMap_ = false;
};

// The main form's window, when there is one other than `dialog`.
QWidget *OwnerFor(QWidget *dialog) {
  TForm *main = Application->MainForm();
  QWidget *owner = main ? main->Widget() : nullptr;
  return owner && owner != dialog && owner->windowHandle() ? owner : nullptr;
}

// Makes the dialog's window a transient window of the main form's; `mapped`: the dialog is on
// screen, so its WM_TRANSIENT_FOR is written now (the platform writes it only when it maps).
void MakeTransient(QWidget *dialog, bool mapped) {
  QWidget *owner = OwnerFor(dialog);
  QWindow *window = dialog->windowHandle();
  if (!owner || !window) return;
  window->setTransientParent(owner->windowHandle());
  if (!mapped) return;
  xcb_connection_t *c = X11Shape::Connection();
  const auto win = xcb_window_t(X11Shape::NativeWindowId(dialog));
  const auto ownerWin = xcb_window_t(X11Shape::NativeWindowId(owner));
  if (!c || win == XCB_WINDOW_NONE || ownerWin == XCB_WINDOW_NONE) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                      1, &ownerWin);
  xcb_flush(c);
}

class TOwnerWatcher : public QObject {
 public:
  explicit TOwnerWatcher(QWidget *dialog) : QObject(dialog), dialog_(dialog) {
    dialog_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (o == dialog_ && e->type() == QEvent::Show) MakeTransient(dialog_, false);
    return false;
  }

 private:
  QWidget *dialog_;
};

template <class TWatcher>
bool Watched(QObject *w) {
  for (QObject *child : w->children())
    if (dynamic_cast<TWatcher *>(child)) return true;
  return false;
}

}  // namespace

namespace WindowManager {

void KeepOffTaskbarAndPager(QWidget *window) {
  if (!window) return;
  window->winId();  // the native window, which the watcher follows
  QWindow *native = window->windowHandle();
  if (!native || Watched<TSkipTaskbarWatcher>(native)) return;
  new TSkipTaskbarWatcher(window, native);
  if (window->isVisible()) SkipTaskbarAndPager(window, true);
}

void StandAboveMainForm(QWidget *dialog) {
  if (!dialog || dialog->parentWidget()) return;
  if (!Watched<TOwnerWatcher>(dialog)) new TOwnerWatcher(dialog);
  if (dialog->isVisible()) MakeTransient(dialog, true);
}

void RaiseTransientsOf(QWidget *owner) {
  QWindow *window = owner ? owner->windowHandle() : nullptr;
  if (!window) return;
  for (QWindow *w : QGuiApplication::topLevelWindows())
    if (w != window && w->isVisible() && w->transientParent() == window) w->raise();
}

void CenterOnPrimaryMonitor(QWidget *window) {
  if (window) window->move(CenteredOnPrimary(window->size()));
}

}  // namespace WindowManager
