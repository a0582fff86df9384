#pragma once
// What the programs ask of the window manager for their windows, and where their dialogs go.
//
// - The tool's window stays out of task bars and pagers (_NET_WM_STATE_SKIP_TASKBAR and
//   _NET_WM_STATE_SKIP_PAGER). The states go into the window's _NET_WM_STATE before every map,
//   and the manager is asked for them again after the map when the window it mapped lacks them
//   (a manager drops the states of a window it withdraws, and the platform may map a new native
//   window in place of the one that had them).
// - A dialog, message box or splash of the program stands above its main form: it is made a
//   transient window of the main form's window, which window managers keep above that window and
//   in its stacking layer (the tool stays on top of everything else). A dialog that is on screen
//   already gets the relation at once. Dialogs that have a parent window are left to it.
// - Dialogs are centred on the primary monitor's work area, so that none straddles two monitors.
//
// Without X11 (or without a main form) the window-manager parts do nothing.

class QWidget;

namespace WindowManager {

// Keeps `window` (a top-level window; its native window is made now) out of task bars and
// pagers, from its next map on.
void KeepOffTaskbarAndPager(QWidget *window);

// Makes the parentless top-level `dialog` a transient window of the application's main form (at
// each show, and at once when it is visible).
void StandAboveMainForm(QWidget *dialog);

// After `owner` was raised: raises the visible windows that stand above it (its transient
// windows) again. Window managers keep them above it; without one nothing else would.
void RaiseTransientsOf(QWidget *owner);

// Moves `window` so that it is centred on the primary monitor's work area.
void CenterOnPrimaryMonitor(QWidget *window);

}  // namespace WindowManager
