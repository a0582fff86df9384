/*
 * Shows local help pages in windows that are tracked in one list, so they can be counted, limited
 * and closed together. A tab change or a new window calls Navigate, a click on a link goes through
 * FollowLink, and both test the target with IsHelpFile before setting the source. The browser then
 * fetches pages, images and style sheets through loadResource, which repeats the test. AboutBox
 * and the list hold QPointers, which turn null when a closed window deletes itself.
 */
#include "framework/dialogs/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QUrl>
#include <QList>

#include "framework/ToolMainBase.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/WebLink.h"

QPointer<TAboutBox> AboutBox;

namespace {

// Null entries of deleted windows are removed at each call, so no window has to sign itself off.
// Deletion on close is deferred to the event loop, so a window closed a moment ago can still be in
// the list.
QList<QPointer<TAboutBox>> &openWindows() {
  static QList<QPointer<TAboutBox>> windows;
  windows.removeAll(QPointer<TAboutBox>());
  return windows;
}

// 16 MiB; loadResource returns nothing for a larger file, which keeps it from being read into
// memory.
constexpr qint64 MaxHelpResource = 16 * 1024 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------

THelpBrowser::THelpBrowser(const QString &helpFolder, QWidget *parent) : QTextBrowser(parent) {
  // A folder that does not exist has an empty canonical path; root_ then stays empty and
  // IsHelpFile refuses everything. The trailing slash makes the prefix test stop at the folder's
  // name: with "/app/help/", a file in "/app/help2/" does not match.
  const QString canonical = QFileInfo(helpFolder).canonicalFilePath();
  root_ = canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
  // Turns off QTextBrowser's own link handling, so that a click just emits anchorClicked and
  // FollowLink decides.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { FollowLink(url); });
}

// Links are resolved against the open page first, and the canonical path then removes ".." and
// symbolic links before the comparison. From "/app/help/help.html", "../notes.txt" becomes
// "/app/notes.txt" and is refused. Folders and files that do not exist are refused too.
bool THelpBrowser::IsHelpFile(const QUrl &url) const {
  if (root_.isEmpty()) return false;
  const QUrl resolved = source().isValid() ? source().resolved(url) : url;
  if (!resolved.isLocalFile() && !resolved.scheme().isEmpty()) return false;
  const QString path = resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path();
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  const QString canonical = info.canonicalFilePath();
  return canonical.startsWith(root_);
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name) {
  if (!IsHelpFile(name)) return QVariant();
  const QUrl resolved = source().isValid() ? source().resolved(name) : name;
  const QString path = resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path();
  if (QFileInfo(path).size() > MaxHelpResource) return QVariant();
  // Hands the base class the canonical path that was checked, so it does not look the original
  // name up again by its own search rules.
  return QTextBrowser::loadResource(type, QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}

void THelpBrowser::Navigate(const QString &path) {
  // Set before the check, so CurrentPage also names a page that could not be shown.
  page_ = path;
  const QUrl url = QUrl::fromLocalFile(path);
  if (IsHelpFile(url)) {
    setSource(url);
    return;
  }
  // Not there (or outside the help folder): say so instead of showing an empty page.
  setSource(QUrl());
  // Plain text, so characters in the path are not read as markup.
  setPlainText(QStringLiteral("Help page not found: ") + path);
}

void THelpBrowser::FollowLink(const QUrl &url) {
  // A bare "#section" link scrolls within the open page without loading it again.
  if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
    scrollToAnchor(url.fragment());
    return;
  }
  const QUrl resolved = source().isValid() ? source().resolved(url) : url;
  const QString scheme = resolved.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("mailto")) {
    // toEncoded yields percent-encoded ASCII, so the Latin-1 conversion loses nothing.
    OpenAddress(QString::fromLatin1(resolved.toEncoded()));
    return;
  }
  if (resolved.isLocalFile() && IsHelpFile(resolved)) {
    // page_ takes the file path without a fragment, while setSource gets the full URL and so still
    // scrolls to the anchor. An ignored link changes neither.
    page_ = resolved.toLocalFile();
    setSource(resolved);
  }
  // Anything else is ignored.
}

// ---------------------------------------------------------------------------------------------

QString TAboutBox::CaptionFor(TProgramKind kind) { return ProgramIdentity(kind).HelpCaption; }

TAboutBox::TAboutBox(const QString &programFolder, std::optional<TProgramKind> kind,
                     QWidget *parent)
    : QDialog(parent), programFolder_(programFolder) {
  // The page paths are made by plain concatenation and need the slash.
  if (!programFolder_.isEmpty() && !programFolder_.endsWith(QLatin1Char('/')))
    programFolder_ += QLatin1Char('/');
  setObjectName(QStringLiteral("AboutBox"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(kind ? CaptionFor(*kind) : QStringLiteral("Help"));
  resize(576, 446);
  PrepareFrameworkDialog(this, QStringLiteral("MS Sans Serif"), true);
  cursors_ = new TDialogCursors(this);

  HelpView1 = new THelpBrowser(programFolder_ + QStringLiteral("help"), this);
  HelpView1->setObjectName(QStringLiteral("HelpView1"));
  HelpView1->setGeometry(7, 4, 561, 394);

  TabSet1 = new QTabBar(this);
  TabSet1->setObjectName(QStringLiteral("TabSet1"));
  TabSet1->setShape(QTabBar::RoundedSouth);
  TabSet1->setExpanding(false);
  TabSet1->setDrawBase(false);
  TabSet1->addTab(QStringLiteral("   Quick Start   "));
  TabSet1->addTab(QStringLiteral("   Full Instructions   "));
  TabSet1->setCurrentIndex(0);
  TabSet1->setGeometry(7, 398, 400, 24);
  // Connected after the tabs are added and selected, so the set-up does not trigger a page change;
  // FormCreate loads the first page. shownTab_ remembers the tab being left, which Qt's signal
  // does not pass.
  connect(TabSet1, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0 || index == shownTab_) return;
    const int leaving = shownTab_;
    shownTab_ = index;
    TabSet1Change(leaving);
  });

  OKButton = new QPushButton(QStringLiteral("&Ok"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(493, 414, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

  cursors_->Hook(OKButton, TDialogCursors::Over, true);
  cursors_->Hook(TabSet1, TDialogCursors::Normal, true);
  cursors_->Hook(this, TDialogCursors::Normal, false);
  CenterWindowOnScreen(this);
  FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate() { HelpView1->Navigate(QuickStartPage()); }

// Works for two tabs, where leaving one means arriving at the other; a third tab would need the
// new index as well.
void TAboutBox::TabSet1Change(int leaving) {
  HelpView1->Navigate(leaving == 1 ? QuickStartPage() : FullInstructionsPage());
}

void TAboutBox::OKButtonClick() { close(); }

int TAboutBox::OpenCount() { return int(openWindows().size()); }

TAboutBox *TAboutBox::ShowHelp() {
  auto &windows = openWindows();
  if (windows.size() >= MaxHelpWindows && AboutBox) {
    AboutBox->raise();
    AboutBox->activateWindow();
    return AboutBox;
  }
  // Without a main window, the folder of the executable stands in, so help can also open before
  // that window exists.
  const QString folder = frmMain ? frmMain->ProgramFolder()
                                 : QCoreApplication::applicationDirPath() + QLatin1Char('/');
  const std::optional<TProgramKind> kind =
      (frmMain && frmMain->Options) ? frmMain->Options->Kind() : RunningProgram();
  // The window has no parent, so nothing else frees it with the main window; CloseHelpWindows has
  // to close it at exit.
  auto *box = new TAboutBox(folder, kind);
  AboutBox = box;
  windows.append(box);
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}

void CloseHelpWindows() {
  // Iterates over a copy, because code run by a close may call openWindows and prune the shared
  // list during the loop.
  const auto windows = openWindows();
  for (const QPointer<TAboutBox> &w : windows)
    if (w) w->close();
}
