#pragma once
// TfrmTransparency: the "Change Transparency" dialog. A track bar sets the tool's opacity with a
// live preview on the tool; Ok keeps and saves the new value, Cancel (and Esc) goes back to the
// value the dialog was opened with. It works on the option Transparency of the main window's
// options, a percentage whose complement (100 - Transparency) is the opacity the tool is drawn
// with; the track's position is that opacity (10..100).
//
// One instance per program run: created at the first opening, hidden (not freed) when closed.
// Closing with the close box keeps the last previewed value in the options in memory.

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;
class TDialogCursors;

class TfrmTransparency : public QDialog {
 public:
  explicit TfrmTransparency(QWidget *parent = nullptr);
  ~TfrmTransparency() override;

  QLabel *Label1 = nullptr;
  QLabel *lblTrans = nullptr;
  QSlider *trkTransparency = nullptr;
  QPushButton *cmdOk = nullptr;
  QPushButton *cmdCancel = nullptr;

  // The option's value when the dialog was last opened.
  static int32_t SavedTransparency;

  // The main window's Transparency command: creates the dialog the first time, then, unless it is
  // already visible, prepares it (OpenDialog) and shows it modally.
  static void mnuTransparencyClick();
  // The instance (nullptr before the first opening).
  static TfrmTransparency *Instance();

  // What every opening does: remembers the option and moves the track to 100 - Transparency
  // (held within 10..100); the label, the option and the redraw flag then follow the track.
  void OpenDialog();
  void trkTransparencyChange();
  void cmdOkClick();
  void cmdCancelClick();

 protected:
  void reject() override;  // Esc: Cancel
  void closeEvent(QCloseEvent *event) override;  // the close box only hides
  void hideEvent(QHideEvent *event) override;

 private:
  TDialogCursors *cursors_ = nullptr;
};

// The instance, kept for the whole run.
extern QPointer<TfrmTransparency> frmTransparency;

// Cancels the dialog when it is open (used when the main window closes).
void CloseTransparencyDialog();
