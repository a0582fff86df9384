/*
 * Shows the current skin's data in a modal dialog and opens its contact or web address on request.
 * The constructor lays out the labels with "---" as their text. Each showing then runs FormShow,
 * which copies the skin's fields into the labels and keeps the full contact and site texts. The
 * two link handlers work from those kept texts and pass them through the address filters before
 * anything is opened. The global pointer ties it together: it stops a second dialog from opening
 * and lets other code close the open one.
 */
#include "framework/dialogs/AboutThisSkin.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "framework/ToolMainBase.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/model/SkinList.h"
#include "framework/model/WebLink.h"
#include "platform/rtl/SysUtils.h"

// A QPointer becomes null by itself when the dialog is deleted on closing, so testing it is enough
// to know whether a dialog is open.
QPointer<TfrmAboutThisSkin> frmAboutThisSkin;

namespace {

// Plain text format matters because the values come from a skin: a name such as "<b>x</b>" is
// shown as written instead of being read as rich text.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name, int x, int y, int w) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(x, y, w, 16);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  l->setPalette(pal);
  return l;
}

void openChecked(const QString &address) {
  if (address.isEmpty()) return;  // not an address a skin may open
  OpenAddress(address);
}

}  // namespace

TfrmAboutThisSkin::TfrmAboutThisSkin(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAboutThisSkin"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("About This Skin"));
  resize(384, 216);
  PrepareFrameworkDialog(this, QStringLiteral("MS Sans Serif"), true);
  cursors_ = new TDialogCursors(this);

  const TDialogHeader header = BuildDialogHeader(this, QRect(8, 8, 368, 166),
                                                 QStringLiteral("About This Skin"), 290, 290);
  Panel1 = header.Panel1;
  Image1 = header.Image1;
  Image4 = header.Image4;
  ProductName = header.ProductName;

  const QStringList captions{QStringLiteral("Name:"),    QStringLiteral("Author:"),
                             QStringLiteral("Description:"), QStringLiteral("Contact:"),
                             QStringLiteral("Website:"), QStringLiteral("Version:")};
  // Pointers to the member fields let one loop create all captions. The rows are 19 pixels apart
  // from y = 44, so caption 2 lands at 44 + 2 * 19 = 82, the y given to lblDescription below; a
  // change of the step must be repeated in the value labels.
  QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
  for (int i = 0; i < 6; ++i)
    *labels[i] = plainLabel(captions[i], Panel1, QStringLiteral("Label%1").arg(i + 1), 66,
                            44 + i * 19, 76);
  const int vx = 146, vw = 212;
  lblName = plainLabel(QStringLiteral("---"), Panel1, QStringLiteral("lblName"), vx, 44, vw);
  lblAuthor = plainLabel(QStringLiteral("---"), Panel1, QStringLiteral("lblAuthor"), vx, 63, vw);
  lblDescription =
      plainLabel(QStringLiteral("---"), Panel1, QStringLiteral("lblDescription"), vx, 82, vw);
  lblContact = MakeLinkLabel(QStringLiteral("---"), Panel1, [this] { lblContactMouseDown(); }, true);
  lblContact->setObjectName(QStringLiteral("lblContact"));
  lblContact->setGeometry(vx, 101, vw, 16);
  lblWebSite = MakeLinkLabel(QStringLiteral("---"), Panel1, [this] { lblWebSiteMouseDown(); }, true);
  lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
  lblWebSite->setGeometry(vx, 120, vw, 16);
  lblVersion = plainLabel(QStringLiteral("---"), Panel1, QStringLiteral("lblVersion"), vx, 139, vw);

  cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setGeometry(301, 184, 75, 25);
  cmdOk->setDefault(true);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });

  for (QWidget *w : {static_cast<QWidget *>(cmdOk), static_cast<QWidget *>(lblWebSite),
                     static_cast<QWidget *>(lblContact)})
    cursors_->Hook(w, TDialogCursors::Over, false);
  for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Image1),
                     static_cast<QWidget *>(ProductName), static_cast<QWidget *>(Image4),
                     static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                     static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                     static_cast<QWidget *>(Label5), static_cast<QWidget *>(Label6),
                     static_cast<QWidget *>(lblName), static_cast<QWidget *>(lblAuthor),
                     static_cast<QWidget *>(lblDescription), static_cast<QWidget *>(lblVersion)})
    cursors_->Hook(w, TDialogCursors::Normal, false);
  CenterWindowOnScreen(this);
}

TfrmAboutThisSkin::~TfrmAboutThisSkin() = default;

int TfrmAboutThisSkin::mnuAboutThisSkinClick() {
  // A dialog that is already open is brought to the front; the 0 returned equals
  // QDialog::Rejected.
  if (frmAboutThisSkin) {
    frmAboutThisSkin->raise();
    frmAboutThisSkin->activateWindow();
    return 0;
  }
  // The pointer is set before exec, because the modal loop can deliver a second command while this
  // call is still running.
  frmAboutThisSkin = new TfrmAboutThisSkin();
  return frmAboutThisSkin->exec();
}

// Measures with the label's own font and width, so the label must have its geometry before this is
// called. The tooltip is cleared when the text fits, which also removes one left by an earlier,
// longer text.
void TfrmAboutThisSkin::SetValue(QLabel *label, const QString &text) {
  // Long skin texts are shortened to the label's width; the whole text shows as its tooltip.
  const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
  label->setText(shown);
  label->setToolTip(shown == text ? QString() : text);
}

void TfrmAboutThisSkin::FormShow() {
  const TCaliperSkin *s = (frmMain && frmMain->Skins) ? frmMain->Skins->Current : nullptr;
  if (!s) return;
  SetValue(lblName, s->Name);
  SetValue(lblAuthor, s->Author);
  SetValue(lblDescription, s->Description);
  SetValue(lblContact, s->Contact);
  SetValue(lblWebSite, s->Site);
  SetValue(lblVersion, IntToStr(s->Version));
  // The labels may hold shortened texts ending in an ellipsis, so the links need these complete
  // copies.
  contact_ = s->Contact;
  site_ = s->Site;
}

void TfrmAboutThisSkin::lblContactMouseDown() {
  TDialogCursors::CursorDownMouseDown();
  openChecked(SkinMailAddress(contact_));
}

void TfrmAboutThisSkin::lblWebSiteMouseDown() {
  TDialogCursors::CursorDownMouseDown();
  openChecked(SkinWebAddress(site_));
}

void TfrmAboutThisSkin::cmdOkClick() {
  TDialogCursors::CursorDownMouseDown();
  accept();
}

// Filling on show rather than in the constructor means the skin that is current at that moment is
// displayed.
void TfrmAboutThisSkin::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

// Ok, Escape and CloseAboutThisSkin all end in a hide, so the cursor is restored here for every
// one of them.
void TfrmAboutThisSkin::hideEvent(QHideEvent *event) {
  RestoreScreenCursor();
  QDialog::hideEvent(event);
}

void CloseAboutThisSkin() {
  if (frmAboutThisSkin) frmAboutThisSkin->reject();
}
