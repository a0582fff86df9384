/*
 * Gives the framework's dialogs their shared look and pointer behaviour. TDialogCursors keeps a
 * table of hooked widgets and their roles; as an event filter it looks up the widget under the
 * pointer there and sets the screen cursor to match. The free functions set up a dialog's window,
 * draw its pictures and build its header panel out of them. Link labels stand apart from the
 * cursor table: they carry their own cursor shape and run a callback.
 */
#include "framework/dialogs/DialogKit.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/gui/Cursors.h"
#include "platform/gui/WindowManager.h"

void TDialogCursors::CursorOverMouseMove() { Screen().SetCursor(3); }
void TDialogCursors::CursorDownMouseDown() { Screen().SetCursor(4); }
void TDialogCursors::CursorNormalMouseMove() { Screen().SetCursor(crArrow); }

void TDialogCursors::Hook(QWidget *widget, TMoveRole move, bool down) {
  if (!widget) return;
  auto add = [&](QWidget *w) {
    // Hooking a widget again replaces its earlier role, as the table holds one entry per object.
    roles_.insert(w, TRole{move, down});
    w->setMouseTracking(true);
    w->installEventFilter(this);
    // The entry must go with its widget: the key is a bare address, which a later object could
    // reuse and so inherit the role.
    connect(w, &QObject::destroyed, this, [this](QObject *o) { roles_.remove(o); });
  };
  add(widget);
  // A scroll area receives its mouse events on the viewport, so the viewport needs the same role
  // as the area itself.
  if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) add(area->viewport());
}

// Only watches: each path returns false, so the controls still get their events. Releases are not
// handled, so the "down" cursor stays until a later move sets another.
bool TDialogCursors::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress &&
      t != QEvent::MouseButtonDblClick)
    return false;
  auto *w = qobject_cast<QWidget *>(watched);
  if (!w) return false;
  // A move or press that a control does not take travels on to its parents; the handler is
  // chosen by the control under the pointer, so every delivery of one event picks the same one.
  const auto *me = static_cast<QMouseEvent *>(event);
  QWidget *top = w->window();
  QWidget *hit = top->childAt(w->mapTo(top, me->position().toPoint()));
  // childAt gives null over the window's bare surface; the window itself then counts as the widget
  // hit.
  if (!hit) hit = top;
  // Climbs from the widget hit to the nearest hooked one, which alone decides. A NoMove entry also
  // ends the climb, so it shields its area from the role of a hooked parent.
  for (QWidget *p = hit; p; p = p->parentWidget()) {
    auto it = roles_.constFind(p);
    if (it == roles_.constEnd()) {
      if (p == top) break;
      continue;
    }
    if (t == QEvent::MouseMove) {
      if (it->move == Over) CursorOverMouseMove();
      else if (it->move == Normal) CursorNormalMouseMove();
    } else if (it->down) {
      CursorDownMouseDown();
    }
    break;
  }
  return false;
}

// Call before the dialog is shown, since setWindowFlags hides a visible widget. With `fixedSize`
// the dialog must already have its final size, because the current size is what gets locked.
void PrepareFrameworkDialog(QWidget *dialog, const QString &face, bool fixedSize) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
  dialog->setFont(DialogFont(face, 11));
  if (fixedSize) dialog->setFixedSize(dialog->size());
  WindowManager::StandAboveMainForm(dialog);
}

QFont DialogFont(const QString &face, int pixelSize) {
  QFont font(face);
  font.setFamilies({face, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("DejaVu Sans Condensed")});
  font.setPixelSize(pixelSize);
  return font;
}

void CenterWindowOnScreen(QWidget *window) { WindowManager::CenterOnPrimaryMonitor(window); }

void RestoreScreenCursor() { Screen().SetCursor(crDefault); }

QPixmap DialogPicture(int which, int width, int height) {
  // At least 1 by 1, because a painter cannot draw on a null pixmap.
  QPixmap pm(std::max(1, width), std::max(1, height));
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (which == 1) {
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0xff, 0xff, 0xff, 0));
    p.fillRect(pm.rect(), g);
    return pm;
  }
  // A set square over a ruler.
  const qreal w = width, h = height;
  QPainterPath tri;
  tri.moveTo(w * 0.12, h * 0.10);
  tri.lineTo(w * 0.12, h * 0.78);
  tri.lineTo(w * 0.80, h * 0.78);
  tri.closeSubpath();
  p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.5));
  p.setBrush(QColor(0x9c, 0xc3, 0xf0, 200));
  p.drawPath(tri);
  const QRectF ruler(w * 0.04, h * 0.80, w * 0.92, h * 0.16);
  p.setBrush(QColor(0xf2, 0xc9, 0x4c));
  p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
  p.drawRect(ruler);
  for (int i = 1; i < 10; ++i) {
    const qreal x = ruler.left() + ruler.width() * i / 10;
    // The middle tick (i = 5) spans 0.7 of the ruler's height, the others 0.4. In a 48 by 48
    // picture the ruler starts at 1.92 and is 44.16 wide, so that tick stands at x = 24.
    p.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + ruler.height() * (i % 5 ? 0.4 : 0.7)));
  }
  return pm;
}

TDialogHeader BuildDialogHeader(QWidget *dialog, const QRect &panel, const QString &title,
                                int titleWidth, int ruleWidth) {
  TDialogHeader h{};
  h.Panel1 = new QFrame(dialog);
  h.Panel1->setObjectName(QStringLiteral("Panel1"));
  h.Panel1->setGeometry(panel);
  h.Panel1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  h.Panel1->setAutoFillBackground(true);
  QPalette white = h.Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  h.Panel1->setPalette(white);

  h.Image1 = new QLabel(h.Panel1);
  h.Image1->setObjectName(QStringLiteral("Image1"));
  h.Image1->setGeometry(10, 8, 48, 48);
  h.Image1->setPixmap(DialogPicture(0, 48, 48));

  h.Image4 = new QLabel(h.Panel1);
  h.Image4->setObjectName(QStringLiteral("Image4"));
  h.Image4->setGeometry(66, 32, ruleWidth, 3);
  h.Image4->setPixmap(DialogPicture(1, ruleWidth, 3));

  h.ProductName = new QLabel(title, h.Panel1);
  h.ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont big(QStringLiteral("Verdana"));
  big.setPixelSize(16);
  big.setBold(true);
  h.ProductName->setFont(big);
  h.ProductName->setGeometry(66, 8, titleWidth, 22);
  return h;
}

namespace {

class TLinkLabel : public QLabel {
 public:
  TLinkLabel(const QString &text, QWidget *parent, std::function<void()> onActivate,
             bool anyButton)
      : QLabel(text, parent), onActivate_(std::move(onActivate)), anyButton_(anyButton) {
    // Plain text keeps any markup in the text from being interpreted; it shows as typed.
    setTextFormat(Qt::PlainText);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent *e) override {
    e->accept();  // a press on the link never reaches what lies below it
    pressed_ = true;
    if (anyButton_ && onActivate_) onActivate_();
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    e->accept();
    // Dragging off the label before letting go cancels the click.
    const bool click = pressed_ && !anyButton_ && e->button() == Qt::LeftButton &&
                       rect().contains(e->position().toPoint());
    // Cleared before the callback, which may run a dialog of its own and should find no press
    // pending.
    pressed_ = false;
    if (click && onActivate_) onActivate_();
  }
 private:
  std::function<void()> onActivate_;
  bool anyButton_;
  bool pressed_ = false;
};

}  // namespace

QLabel *MakeLinkLabel(const QString &text, QWidget *parent, std::function<void()> onActivate,
                      bool anyButton) {
  return new TLinkLabel(text, parent, std::move(onActivate), anyButton);
}

