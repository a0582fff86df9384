#pragma once
// TfrmAboutThisSkin: the "About This Skin" dialog. It shows the general data of the current skin
// (name, author, description, contact, web site, version) and lets the user write to the skin's
// author or open the author's web site with one click of any mouse button. It changes nothing.
//
// The contact and web address come from a skin, which anyone may have made: the contact opens
// only as a plain mail address ("mailto:" + the address, nothing that adds mail fields), the web
// site only as an http or https address; anything else opens nothing (SkinMailAddress and
// SkinWebAddress in WebLink.h).

#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class TDialogCursors;

class TfrmAboutThisSkin : public QDialog {
 public:
  explicit TfrmAboutThisSkin(QWidget *parent = nullptr);
  ~TfrmAboutThisSkin() override;

  // The main window's About This Skin command: a new dialog, shown modally; it frees itself.
  static int mnuAboutThisSkinClick();

  QPushButton *cmdOk = nullptr;
  QFrame *Panel1 = nullptr;
  QLabel *Image1 = nullptr;
  QLabel *Image4 = nullptr;
  QLabel *ProductName = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr;
  QLabel *lblName = nullptr;
  QLabel *lblAuthor = nullptr;
  QLabel *lblDescription = nullptr;
  QLabel *lblContact = nullptr;
  QLabel *lblWebSite = nullptr;
  QLabel *lblVersion = nullptr;

  // Fills the labels from the current skin of the main window's skin list ("---" stays when
  // there is none).
  void FormShow();
  void lblContactMouseDown();
  void lblWebSiteMouseDown();
  void cmdOkClick();

  // The texts shown (kept, so that the links still work when the skin changes meanwhile).
  QString Contact() const { return contact_; }
  QString Site() const { return site_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void SetValue(QLabel *label, const QString &text);
  TDialogCursors *cursors_ = nullptr;
  QString contact_, site_;
};

// The open dialog (nullptr when none is open).
extern QPointer<TfrmAboutThisSkin> frmAboutThisSkin;

// Closes the dialog when it is open.
void CloseAboutThisSkin();
