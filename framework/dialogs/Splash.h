#pragma once
// TfrmSplash: the start-up picture each program shows while its main window is being created.
// A borderless black window above all others with the picture, a link to the maker's web site and
// the version. It closes itself 2.5 seconds after it was shown, or at once when the picture is
// clicked; a click on the link opens the maker's page and leaves the splash up until its time is
// over. Closing frees it.
//
// The 2.5 seconds are a TTimer, so tests move time with TManualTimers instead of waiting.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "framework/ProgramIdentity.h"

class QLabel;
class TTimer;
class TDialogCursors;

class TfrmSplash : public QWidget {
 public:
  explicit TfrmSplash(TProgramKind kind, QWidget *parent = nullptr);
  ~TfrmSplash() override;

  // Creates the splash into `frmSplash`, shows it above every window, paints it at once and lets
  // the application process its pending events (the program's main block, before the main window
  // is created). Returns the window.
  static TfrmSplash *ShowSplash(TProgramKind kind);

  QLabel *Image1 = nullptr;
  QLabel *lblLink = nullptr;
  QLabel *lblVersion = nullptr;
  std::unique_ptr<TTimer> Timer1;

  // The maker's web address shown by the link.
  static QString LinkText();
  // "Kelmora", "Tuvenna" or "Rombeck".
  static QString CaptionFor(TProgramKind kind);
  // The splash picture of a program (drawn; 494 x 300).
  static QPixmap Picture(TProgramKind kind);

  void FormShow();
  void Timer1Timer();
  void Image1Click();
  void lblLinkClick();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  TProgramKind kind_;
  TDialogCursors *cursors_ = nullptr;
  bool imagePressed_ = false;
};

// The splash while it is open (nullptr afterwards).
extern QPointer<TfrmSplash> frmSplash;

// Whether the splash is on screen (the main window leaves the stacking to it meanwhile).
bool SplashVisible();
// Raises the splash above every window again (call after the main window was shown, which as the
// newer stay-on-top window would otherwise cover it).
void RaiseSplash();
