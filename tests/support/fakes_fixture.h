#pragma once
// The desktop as the main-window tests see it: fake monitors, presenter, tray, timers, input,
// prompts, menus, clipboard and shell, installed for a fixture's lifetime (derive from it before
// other members).
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"
#include "platform/os/Shell.h"

struct TWindowFakes {
  TFakeMonitorsGuard monitors;
  TRecordingPresenterGuard presenters;
  TFakeTrayGuard tray;
  TManualTimersGuard timers;
  TFakeInputGuard input;
  TPromptRecorderGuard prompts;
  TMenuRecorderGuard menus;
  TFakeClipboardGuard clipboard;
  TShellRecorderGuard shell;
};
