// A plain window of one colour for the real-window tests: what lies below a tool.
//   plain_window RRGGBB LOG
// covers the desktop with an opaque window ("olv-e2e-plain") of the colour RRGGBB (hexadecimal) and
// writes "press X Y" (screen pixels) to LOG for every left or right press it gets, and "ready" once
// it has painted.
#include <QColor>
#include <QFile>
#include <QPainter>
#include <QRegion>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/os/Monitors.h"

int main(int argc, char **argv) {
  TApplicationHost host(argc, argv);
  return host.Main([] {
    const QColor colour("#" + Application->ParamStr(1));
    if (!colour.isValid()) throw std::runtime_error("usage: plain_window RRGGBB LOG");
    QFile log(Application->ParamStr(2));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) throw std::runtime_error("cannot open the log");
    auto say = [&log](const QString &line) {
      log.write((line + '\n').toUtf8());
      log.flush();
    };

    TForm window;
    window.SetBorderStyle(TBorderStyle::bsNone);
    window.SetCaption("olv-e2e-plain");
    window.SetBounds(DesktopRect());
    bool painted = false;
    window.SetPaintHandler([&](QPainter &p, const QRegion &r) {
      for (const QRect &rect : r) p.fillRect(rect, colour);
      if (!painted) say("ready");
      painted = true;
    });
    window.OnMouseDown = [&](TForm *form, TMouseButton b, TShiftState, int x, int y) {
      if (b == mbLeft || b == mbRight) say(QString("press %1 %2").arg(form->Left() + x).arg(form->Top() + y));
    };
    window.Show();
    Application->Run();
  });
}
