// A layered window over a plain background window, for tests/e2e/layered_window.sh.
//
// The background ("olv-e2e-background") is opaque blue and covers the screen. The layered window
// ("olv-e2e-layered") covers the desktop and shows a red square at alpha 128 (100,100)-(299,299)
// an opaque green square (350,100)-(449,199) and a yellow disc about (520,350) whose alpha falls
// to 0 at radius 80; everything else is fully transparent.
// Each window writes "<bg|layer> X Y" to the log for every left press, and "ready" once both have
// painted. A right click on the layered window shows it again with stay-on-top changed ("reshown").
// A middle press on it moves the green square 150 pixels down while the button is held ("moved");
// the release brings no new picture.
#include <QFile>
#include <QPainter>
#include <QRegion>
#include <QTextStream>
#include <cmath>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/os/Monitors.h"

namespace {

QFile logFile;

void Log(const QString &line) {
  logFile.write((line + '\n').toUtf8());
  logFile.flush();
}

void Fill(std::vector<uint32_t> &px, int stride, const QRect &r, uint32_t v) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) px[size_t(y) * size_t(stride) + size_t(x)] = v;
}

}  // namespace

int main(int argc, char **argv) {
  TApplicationHost host(argc, argv);
  return host.Main([] {
    const QString logPath = Application->ParamStr(1);
    logFile.setFileName(logPath.isEmpty() ? QStringLiteral("/dev/stdout") : logPath);
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append))
      throw std::runtime_error("cannot open the log");

    const QRect desk = DesktopRect();
    bool bgPainted = false, layerPainted = false, readyLogged = false;
    auto maybeReady = [&] {
      if (bgPainted && layerPainted && !readyLogged) {
        readyLogged = true;
        Log("ready");
      }
    };

    TForm background;
    background.SetBorderStyle(TBorderStyle::bsNone);
    background.SetCaption("olv-e2e-background");
    background.SetBounds(desk);
    background.SetPaintHandler([&](QPainter &p, const QRegion &r) {
      for (const QRect &rect : r) p.fillRect(rect, QColor(0, 0, 255));
      bgPainted = true;
      maybeReady();
    });
    background.OnMouseDown = [](TForm *, TMouseButton b, TShiftState, int x, int y) {
      if (b == mbLeft) Log(QString("bg %1 %2").arg(x).arg(y));
    };

    TForm layer;
    layer.SetCaption("olv-e2e-layered");
    TLayeredWindow layered(layer);
    layered.SetStayOnTop(true);
    if (!layered.MakeLayered()) Log("Error in setting transparency");
    layered.CoverDesktop();
    std::vector<uint32_t> px(size_t(desk.width()) * size_t(desk.height()), 0);
    Fill(px, desk.width(), QRect(100, 100, 200, 200), 0x80800000u);  // red, alpha 128
    Fill(px, desk.width(), QRect(350, 100, 100, 100), 0xFF00FF00u);  // green, opaque
    // A yellow disc whose alpha falls from 255 at the centre to 0 at radius 80.
    for (int y = 270; y <= 430; ++y)
      for (int x = 440; x <= 600; ++x) {
        const double d = std::hypot(x - 520.0, y - 350.0);
        if (d >= 80) continue;
        const uint32_t a = uint32_t(std::lround(255.0 * (1.0 - d / 80.0)));
        px[size_t(y) * size_t(desk.width()) + size_t(x)] = (a << 24) | (a << 16) | (a << 8);
      }
    TLayeredFrame frame{px.data(), desk.width(), desk.height(), 0, QRect(100, 100, 501, 331), {}, {}};
    // A right click turns stay-on-top off, hides the window and shows it again without a new
    // picture: the window system's window is then made anew, and must get the input shape
    // without waiting for the next picture.
    layer.OnMouseDown = [&](TForm *, TMouseButton b, TShiftState, int x, int y) {
      if (b == mbLeft) Log(QString("layer %1 %2").arg(x).arg(y));
      if (b == mbMiddle) {
        Fill(px, desk.width(), QRect(350, 100, 100, 100), 0);
        Fill(px, desk.width(), QRect(350, 250, 100, 100), 0xFF00FF00u);
        frame.Changed = QRect(350, 100, 100, 250);
        if (!layered.UpdateLayered(frame)) throw std::runtime_error("UpdateLayered failed");
        Log("moved");
      }
      if (b != mbRight) return;
      layered.SetStayOnTop(!layered.StayOnTop());
      layer.Hide();
      layer.Show();
      Log("reshown");
    };

    background.Show();
    layer.Show();
    layer.BringToFront();
    if (!layered.UpdateLayered(frame)) throw std::runtime_error("UpdateLayered failed");
    layerPainted = true;  // the presenter painted synchronously
    maybeReady();
    Application->Run();
  });
}
