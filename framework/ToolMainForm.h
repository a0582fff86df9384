#pragma once
// The main-window mechanics that the three tools share: the layered desktop window, the options,
// units and skin list it owns, the creation skeleton, the close / tray paths, the start timer, the
// idle redraw cycle and the fading. Each program's TfrmMain derives from TToolMainForm, gives it a
// table of its names (TToolIdentity) and implements the hooks that differ per program.

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/CaliperOptions.h"
#include "framework/Measurements.h"
#include "framework/ToolMainBase.h"
#include "platform/gui/Forms.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"

// The names and texts that differ between the programs.
struct TToolIdentity {
  TProgramKind Kind = TProgramKind::Protractor;
  TUnitsKind UnitsKind = TUnitsKind::Angles;
  QString AppTitle;          // the application's title and the tray icon's first hint
  QString Caption;           // the main window's caption
  QString OpenCaption;       // the menu item that shows a hidden tool
  QString PackageExtension;  // skin packages on the command line
  QString RegistryKey;       // under HKEY_LOCAL_MACHINE, holds "InstalPath"
  QString BalloonTitle, BalloonText;
  QStringList CursorFiles;   // slot 1, 2, ... relative to the program folder
};

// The blend description handed over with every picture: source-over, no flags, constant alpha 255,
// per-pixel source alpha.
struct TBlendFunction {
  uint8_t BlendOp = 0;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 1;
};

// A rectangle of four signed 32-bit numbers (right and bottom exclusive).
struct TToolRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TToolRect &) const = default;
};

class TToolMainForm : public TForm, public TToolMainBase {
 public:
  explicit TToolMainForm(const TToolIdentity &identity);
  ~TToolMainForm() override;

  const TToolIdentity &Identity() const { return identity_; }
  // The program folder, ending in '/' (the folder of the running program unless set).
  QString ProgramFolder() const { return programFolder_; }
  void SetProgramFolder(const QString &folder);

  // ---- shared state (the programs' field tables hold these under the same names)
  intptr_t LayeredDC = 0;  // not used on this platform: the picture goes through the presenter
  TBlendFunction BlendFunction;
  bool ButtonVisualsChanged = false;
  bool DrawnInactive = false;
  bool CloseExits = true;
  TToolRect ToolBounds;  // union of the visible layers' bounds; right and bottom size the picture

  // ---- components
  TLayeredWindow Layered{*this};
  TPopupMenu PopupMenu1;
  TImageList ImageList1;
  TTimer timStart{1, true};
  TTimer timMover{10, false};
  TTrayIcon CoolTrayIcon1;
  TMenuItem *mnuOpen = nullptr;   // "Show <tool>", hidden while the tool is shown
  TMenuItem *mnuExit = nullptr;

  // ---- the global alpha of the picture (0..255)
  int MasterAlpha = 255;
  void SetMasterAlpha(int Value);

  // ---- lifecycle
  // What closing the window does: exit (save, OnQuit, Action caFree) while CloseExits is set,
  // otherwise hide into the notification area (Action caNone).
  void FormClose(TCloseAction &Action);
  void mnuExitClick(TMenuItem *Sender);
  void mnuOpenClick(TMenuItem *Sender);
  void CoolTrayIcon1DblClick(TTrayIcon *Sender) { mnuOpenClick(nullptr); }
  void CoolTrayIcon1MinimizeToTray(TTrayIcon *Sender);
  void timStartTimer(TTimer *Sender);
  void HideToTray();
  void ShowFromTray() { mnuOpenClick(nullptr); }
  // True when hiding into the notification area leaves the tool reachable: the icon can be seen
  // and used, and its menu is there.
  bool TrayUsable() const;

  // The reading as the window lists show it: the main window's title := `title`. (The
  // application's title stays the program's name, and no other window carries the reading.)
  void SetReadingTitle(const QString &title);

  // ---- the idle cycle
  void AppIdle(bool &Done);
  // Fades the composed picture by the opacity (dimmed behind another window) and shows it.
  void ApplyAlpha();
  bool IsForeground();
  // A render (or the update event it raises) is running: the idle handler starts no other.
  bool Rendering() const { return rendering_; }

  // Hooks for automation: raised after every complete redraw and when the program really quits.
  std::function<void()> OnUpdateEvent;
  std::function<void()> OnQuitEvent;

  // ---- hooks the programs implement
  virtual void Render() = 0;
  virtual bool LayersEmpty() const = 0;
  // Composes the layers again into the paint buffer.
  virtual void RepaintSrc() = 0;
  // Scales the composed picture's alpha by MasterAlpha into the picture handed to the window,
  // over the tool's bounds (and what the last picture covered) only, and presents it.
  virtual void FadeAndPresent() = 0;
  // The options' transparency percent (the picture's opacity is 100 minus it).
  virtual int TransparencyPercent() const { return Options ? Options->Transparency : 0; }
  // Called when the tool is shown again from the notification area (reset control looks).
  virtual void ResetAfterShow() {}

 protected:
  // The creation steps every program shares, with hooks for the program's own steps.
  void CreateWindowCommon();
  void LoadCursors();
  void DoClose(TCloseAction &action) override { FormClose(action); }
  // The options' stay-on-top applied to the window (the splash, while it is up, stays above).
  void ApplyStayOnTopCommon(bool on);
  // The unit's file and the options are saved at exit.
  virtual void SaveAtExit();
  bool rendering_ = false;

 private:
  TToolIdentity identity_;
  QString programFolder_;
  bool closing_ = false;
};
