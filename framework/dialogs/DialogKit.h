#pragma once
// The kit every framework dialog is built with: the three cursor handlers (the screen cursor shows
// slot 3 over a button, link or check box, slot 4 while one is pressed, the arrow elsewhere), the
// window set-up that keeps a dialog above the stay-on-top tool, the dialog font, the drawn panel
// pictures, the panel header of the units and skin dialogs and the link label.

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QRect;
class QWidget;

// The three cursor handlers of the framework's dialogs, and the hooking of controls to them.
class TDialogCursors : public QObject {
 public:
  // What a mouse move over a control does, and whether pressing it shows the "down" cursor.
  enum TMoveRole { NoMove, Over, Normal };

  explicit TDialogCursors(QObject *parent = nullptr) : QObject(parent) {}

  // Screen cursor := slot 3 (the "over" cursor).
  static void CursorOverMouseMove();
  // Screen cursor := slot 4 (the "down" cursor).
  static void CursorDownMouseDown();
  // Screen cursor := the arrow.
  static void CursorNormalMouseMove();

  // Hooks `widget`: mouse moves run the handler of `move`, presses run CursorDownMouseDown when
  // `down` is set. Turns on mouse tracking (also of a scroll area's viewport).
  void Hook(QWidget *widget, TMoveRole move, bool down);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TRole {
    TMoveRole move;
    bool down;
  };
  QHash<QObject *, TRole> roles_;
};

// Window flags and font of a framework dialog: a dialog with a title bar and close box only,
// above every window (the tools stay on top) and a transient window of the main window (which
// window managers keep above it), with the dialog font (pixel size 11 of `face`).
void PrepareFrameworkDialog(QWidget *dialog, const QString &face, bool fixedSize);
// The dialog font: `face` at `pixelSize`, falling back to faces of similar width where it is not
// installed (the dialogs were laid out for narrow faces).
QFont DialogFont(const QString &face, int pixelSize);
// Centres a window on the primary monitor's work area.
void CenterWindowOnScreen(QWidget *window);
// Gives the screen cursor back to the windows (dialogs do this when they close).
void RestoreScreenCursor();
// A decorative picture for the dialogs' panels (drawn, no file needed): 0 a ruler and set
// square, 1 a thin band of colour.
QPixmap DialogPicture(int which, int width, int height);

// The white sunken panel with the picture, the title and the rule under it that the units and
// skin dialogs open with. The widgets belong to `dialog`.
struct TDialogHeader {
  QFrame *Panel1;
  QLabel *Image1;
  QLabel *Image4;
  QLabel *ProductName;
};
TDialogHeader BuildDialogHeader(QWidget *dialog, const QRect &panel, const QString &title,
                                int titleWidth, int ruleWidth);

// A label that acts as a link: blue, underlined, pointing-hand cursor. `onPress` runs for a press
// of any mouse button when `anyButton`, else for a left click (press and release on the label).
QLabel *MakeLinkLabel(const QString &text, QWidget *parent, std::function<void()> onActivate,
                      bool anyButton);
