#pragma once
// TAboutBox: the help window. A non-modal window that shows one of the two local help pages of
// the program, chosen by two tabs, Quick Start ("help/quickStart.html") and Full Instructions
// ("help/help.html") in the program folder. Each Help command opens a new window; each window
// frees itself when closed.
//
// The page view runs no scripts and fetches nothing from the network: it loads only files inside
// the program's help folder (pages, style sheets, images). A link to another page of that folder
// opens in the window; an http, https or mailto link is handed to the desktop; any other link is
// ignored. A missing page shows "Help page not found: <path>".

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include "framework/ProgramIdentity.h"

class QPushButton;
class QTabBar;
class TDialogCursors;

// The page view.
class THelpBrowser : public QTextBrowser {
 public:
  // `helpFolder`: the only folder (with its sub-folders) that pages and images may come from.
  THelpBrowser(const QString &helpFolder, QWidget *parent);

  // Shows the page at `path` (a local file); a missing page shows a one-line note.
  void Navigate(const QString &path);
  // The page last navigated to.
  QString CurrentPage() const { return page_; }
  // Whether `url` names a file inside the help folder (links resolved against the open page).
  bool IsHelpFile(const QUrl &url) const;
  // What a click on a link does (see above).
  void FollowLink(const QUrl &url);

  QVariant loadResource(int type, const QUrl &name) override;

 private:
  QString root_;  // the help folder, canonical, with a trailing '/'
  QString page_;
};

class TAboutBox : public QDialog {
 public:
  // `programFolder` ends in '/'; the caption names the program (just "Help" without one).
  TAboutBox(const QString &programFolder, std::optional<TProgramKind> kind,
            QWidget *parent = nullptr);
  ~TAboutBox() override;

  // The main window's ShowHelp: a new help window, shown without waiting and brought to the
  // front. Windows opened earlier stay open. At most MaxHelpWindows are open at once: a request
  // beyond that brings the newest one to the front instead.
  static TAboutBox *ShowHelp();
  static constexpr int MaxHelpWindows = 16;
  // The help windows now open.
  static int OpenCount();

  THelpBrowser *HelpView1 = nullptr;
  QTabBar *TabSet1 = nullptr;
  QPushButton *OKButton = nullptr;

  QString QuickStartPage() const { return programFolder_ + QStringLiteral("help/quickStart.html"); }
  QString FullInstructionsPage() const { return programFolder_ + QStringLiteral("help/help.html"); }

  void FormCreate();
  // Runs when the tab strip moves from `leaving` to another tab: leaving tab 1 shows the Quick
  // Start page, leaving any other the Full Instructions page.
  void TabSet1Change(int leaving);
  void OKButtonClick();

  // "Kelmora Help", "Tuvenna Help" or "Rombeck Help".
  static QString CaptionFor(TProgramKind kind);

 private:
  QString programFolder_;
  int shownTab_ = 0;
  TDialogCursors *cursors_ = nullptr;
};

// The newest help window (nullptr when none is open).
extern QPointer<TAboutBox> AboutBox;

// Closes every open help window.
void CloseHelpWindows();
