#include "framework/dialogs/Splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <cmath>

#include "framework/ToolMainBase.h"
#include "framework/dialogs/DialogKit.h"
#include "framework/model/WebLink.h"
#include "platform/gui/Timers.h"
#include "platform/gui/WindowManager.h"

QPointer<TfrmSplash> frmSplash;

QString TfrmSplash::LinkText() { return QStringLiteral("www.olvaren.example"); }

QString TfrmSplash::CaptionFor(TProgramKind kind) { return ProgramIdentity(kind).AppTitle; }

QPixmap TfrmSplash::Picture(TProgramKind kind) {
  QPixmap pm(494, 300);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, 300);
  bg.setColorAt(0, QColor(0x16, 0x2c, 0x52));
  bg.setColorAt(1, QColor(0x05, 0x0b, 0x18));
  p.fillRect(pm.rect(), bg);
  // A faint measuring grid.
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  for (int x = 0; x < 494; x += 19) p.drawLine(x, 0, x, 300);
  for (int y = 0; y < 300; y += 19) p.drawLine(0, y, 494, y);
  // The instrument.
  const QPointF c(360, 150);
  p.setPen(QPen(QColor(0xf2, 0xc9, 0x4c), 3));
  p.setBrush(Qt::NoBrush);
  const TSplashLayout &layout = ProgramIdentity(kind).Splash;
  switch (layout.Sketch) {
    case TSplashSketch::HalfCircleScale:
      p.drawArc(QRectF(c.x() - 100, c.y() - 100 + 40, 200, 200), 0, 180 * 16);
      p.drawLine(QPointF(c.x() - 100, c.y() + 40), QPointF(c.x() + 100, c.y() + 40));
      for (int a = 0; a <= 180; a += 10) {
        const double r = a * M_PI / 180;
        const double in = (a % 30) ? 90 : 80;
        p.drawLine(QPointF(c.x() + std::cos(r) * in, c.y() + 40 - std::sin(r) * in),
                   QPointF(c.x() + std::cos(r) * 100, c.y() + 40 - std::sin(r) * 100));
      }
      break;
    case TSplashSketch::OpenLegs: {
      const QPointF top(c.x(), c.y() - 90);
      p.drawEllipse(top, 10, 10);
      p.drawLine(top, QPointF(c.x() - 60, c.y() + 90));
      p.drawLine(top, QPointF(c.x() + 60, c.y() + 90));
      p.setPen(QPen(QColor(0xf2, 0xc9, 0x4c, 120), 2, Qt::DashLine));
      p.drawArc(QRectF(c.x() - 120, c.y() - 30, 240, 240), 200 * 16, 140 * 16);
      break;
    }
    case TSplashSketch::SlidingJaws:
      p.drawRect(QRectF(c.x() - 110, c.y() - 70, 220, 24));
      p.drawRect(QRectF(c.x() - 110, c.y() - 46, 20, 110));
      p.drawRect(QRectF(c.x() + 10, c.y() - 46, 20, 110));
      for (int i = 0; i <= 20; ++i)
        p.drawLine(QPointF(c.x() - 100 + i * 10, c.y() - 70),
                   QPointF(c.x() - 100 + i * 10, c.y() - 70 + ((i % 5) ? 6 : 12)));
      break;
  }
  QFont title(QStringLiteral("Verdana"));
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(30, 60, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, CaptionFor(kind));
  QFont sub(QStringLiteral("Verdana"));
  sub.setPixelSize(14);
  p.setFont(sub);
  p.setPen(QColor(0xc8, 0xd6, 0xee));
  p.drawText(QRect(32, 118, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, layout.Tagline);
  return pm;
}

TfrmSplash::TfrmSplash(TProgramKind kind, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      kind_(kind) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(CaptionFor(kind));
  setFixedSize(498, 304);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  setFont(DialogFont(QStringLiteral("MS Sans Serif"), 11));
  cursors_ = new TDialogCursors(this);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(2, 2, 494, 300);
  Image1->setPixmap(Picture(kind));
  Image1->installEventFilter(this);

  const TSplashLayout &layout = ProgramIdentity(kind).Splash;
  lblLink = MakeLinkLabel(LinkText(), this, [this] { lblLinkClick(); }, false);
  lblLink->setObjectName(QStringLiteral("lblLink"));
  QPalette linkPal = lblLink->palette();
  linkPal.setColor(QPalette::WindowText, QColor(0x5a, 0x9c, 0xff));  // blue that reads on black
  lblLink->setPalette(linkPal);
  lblLink->setGeometry(layout.LinkX, 278, 120, 16);

  lblVersion = new QLabel(
      QStringLiteral("Version %1.%2").arg(ProgramMajorVersion).arg(ProgramMinorVersion), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette verPal = lblVersion->palette();
  verPal.setColor(QPalette::WindowText, QColor(0xc8, 0xd6, 0xee));
  lblVersion->setPalette(verPal);
  lblVersion->setGeometry(layout.VersionX, 278, 80, 16);

  Timer1 = std::make_unique<TTimer>(2500, false);
  Timer1->OnTimer = [this](TTimer *) { Timer1Timer(); };

  cursors_->Hook(lblLink, TDialogCursors::Over, true);
  cursors_->Hook(this, TDialogCursors::Normal, false);
  cursors_->Hook(Image1, TDialogCursors::Normal, false);
  CenterWindowOnScreen(this);
  SetRunningProgram(kind);
}

TfrmSplash::~TfrmSplash() = default;

TfrmSplash *TfrmSplash::ShowSplash(TProgramKind kind) {
  auto *splash = new TfrmSplash(kind);
  frmSplash = splash;
  // Handling events below can close and delete the splash, for example after a click, so the raw
  // pointer must not be used once the loop has started. The result can be null for the same
  // reason.
  QPointer<TfrmSplash> guard(splash);
  splash->show();
  splash->raise();
  splash->repaint();
  // Give the window system a moment to map the window, so that the picture is on screen before
  // the start-up goes on.
  QElapsedTimer waited;
  waited.start();
  // Ends as soon as the window is exposed, or after about 300 ms, so a window system that never
  // reports it cannot block the start-up.
  while (guard && guard->windowHandle() && !guard->windowHandle()->isExposed() &&
         waited.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // One more pass handles the paint events that exposing the window has queued.
  if (guard) QCoreApplication::processEvents();
  return guard.data();
}

void TfrmSplash::FormShow() { Timer1->SetEnabled(true); }

void TfrmSplash::Timer1Timer() {
  // Deletion after close is deferred, so a timer left running could fire again on the closed
  // window.
  Timer1->SetEnabled(false);
  close();
}

void TfrmSplash::Image1Click() {
  Timer1->SetEnabled(false);
  close();
}

void TfrmSplash::lblLinkClick() { OpenWebLink(QString(), kind_); }

void TfrmSplash::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void TfrmSplash::hideEvent(QHideEvent *event) {
  RestoreScreenCursor();
  QWidget::hideEvent(event);
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Image1) {
    if (event->type() == QEvent::MouseButtonPress) {
      // Records whether the press was with the left button; the release alone could belong to a
      // press made elsewhere.
      imagePressed_ = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto *me = static_cast<QMouseEvent *>(event);
      // Releasing outside the picture cancels the click, as with a button.
      const bool click = imagePressed_ && me->button() == Qt::LeftButton &&
                         Image1->rect().contains(me->position().toPoint());
      // Cleared before the click is acted on, so the next release needs a new press.
      imagePressed_ = false;
      if (click) {
        Image1Click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The null test comes first, since the splash may already have deleted itself.
bool SplashVisible() { return frmSplash && frmSplash->isVisible(); }

void RaiseSplash() {
  if (!SplashVisible()) return;
  // Shown before the main window existed; from now on the window manager keeps it above it.
  WindowManager::StandAboveMainForm(frmSplash);
  frmSplash->raise();
}
