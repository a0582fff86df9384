// The pictures the default protractor hands to its window, pinned: a scripted sequence of frames
// (turned arms with filtered and plain resampling, crossing arms, a snapping drag of arm B, a
// control's hover and press looks, the inactive fade, half transparency, a drag of the whole tool
// over the desktop's left edge, thick colour bars) must give exactly the pictures of the reference
// file, which was recorded from the program before its drawing and presenting were made faster.
//
// Each line of the reference is a frame's name, the box of its visible pixels on the window and a
// digest of the pixels in that box (so that what is compared is what the window shows, however
// far the frame reaches beyond the visible pixels). When the picture is meant to change (new skin art, a changed drawing rule), write a new
// reference with OLV_WRITE_FRAME_REFERENCE=<file> and look at the frames it leaves beside it
// (<file>-<name>.png) before replacing tests/protractor/frame_reference.txt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "bench/ShippedFolder.h"  // the shipped program folder, as the benchmarks copy it
#include "framework/model/CaliperOptions.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/rtl/IniFiles.h"
#include "protractor/MainForm.h"
#include "support/fakes_fixture.h"
#include "support/TestEnv.h"

namespace {

// The box of the visible pixels (alpha above 0) of a picture.
QRect VisibleBox(const QImage &pixels) {
  QRect box;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(pixels.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
  return box;
}

// FNV-1a over the pixels of `box`, row by row.
QString Digest(const QImage &pixels, const QRect &box) {
  uint64_t h = 1469598103934665603ull;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const auto *row = reinterpret_cast<const uchar *>(pixels.constScanLine(y)) + box.left() * 4;
    for (int i = 0; i < box.width() * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return QString::number(h, 16).rightJustified(16, '0');
}

class FrameReference : public ::testing::Test, protected TWindowFakes {
 protected:
  void SetUp() override {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080, true)});
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + "/";
    ASSERT_TRUE(Bench::CopyShippedFolder("protractor", dir.path())) << "build the data first";
    QDir().mkpath(folder + "skins");
    TMemIniFile ini(folder + "Protractor.ini");
    ini.SetText("[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n");
    ini.UpdateFile();
  }
  void TearDown() override {
    form.reset();
    Application->OnIdle = nullptr;
  }
  // One idle turn of the window, as the event loop gives it.
  void Idle() {
    bool done = false;
    form->AppIdle(done);
  }
  // The frames presented since the last call, named `name`, `name`.1, ...
  void Take(const QString &name) {
    TRecordingPresenter *p = presenters.Last();
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->shown.empty()) << name.toStdString() << ": nothing was presented";
    for (size_t i = 0; i < p->shown.size(); ++i) {
      const QString n = i == 0 ? name : name + "." + QString::number(i);
      const auto &s = p->shown[i];
      const QRect box = VisibleBox(s.pixels);
      const QRect onWindow = box.translated(s.bounds.topLeft());
      frames << QString("%1 %2 %3 %4 %5 %6")
                    .arg(n)
                    .arg(onWindow.left())
                    .arg(onWindow.top())
                    .arg(onWindow.width())
                    .arg(onWindow.height())
                    .arg(Digest(s.pixels, box));
      images << s.pixels;
    }
    p->shown.clear();
  }
  // A point `d` px from the vertex along `deg` (clockwise on the screen), 3 px to the arm's side.
  QPoint ArmPoint(double deg, double d) const {
    const double r = deg * M_PI / 180;
    const double vx = form->OriginX + form->PivotX(), vy = form->OriginY + form->PivotY();
    return QPoint(int(std::lround(vx + d * std::cos(r) - 3 * std::sin(r))),
                  int(std::lround(vy + d * std::sin(r) + 3 * std::cos(r))));
  }
  void Press(QPoint p) {
    input->buttons = ssLeft;
    form->DispatchMouseDown(mbLeft, ssLeft, p.x(), p.y());
  }
  void Move(QPoint p) { form->DispatchMouseMove(input->buttons, p.x(), p.y()); }
  void Release(QPoint p) {
    input->buttons = {};
    form->DispatchMouseUp(mbLeft, {}, p.x(), p.y());
  }

  QTemporaryDir dir;
  QString folder;
  std::unique_ptr<TfrmMain> form;
  QStringList frames;
  QList<QImage> images;
};

TEST_F(FrameReference, TheDefaultToolPresentsTheRecordedPictures) {
  form = std::make_unique<TfrmMain>();
  form->SetProgramFolder(folder);
  form->CtrlDown = [] { return false; };
  form->FormCreate();
  ASSERT_TRUE(form->Options);
  Idle();
  Take("start");

  // Arm B turned and longer: filtered resampling between pixel centres.
  form->AngleB = 47.3f;
  form->MeasurementB = 257.5f;
  form->NeedsRender = true;
  Idle();
  Take("armB-47.3");

  // The arms cross: their semi-transparent edges merge over each other.
  form->AngleA = 120.7f;
  form->AngleB = 118.2f;
  form->NeedsRender = true;
  Idle();
  Take("crossing");

  // A drag of arm B, snapping to 15-degree steps near them, and its release.
  form->AngleA = 0;
  form->AngleB = 10;
  form->MeasurementB = 200;
  form->NeedsRender = true;
  Idle();
  Take("reset");
  Press(ArmPoint(10, 300));
  Idle();
  for (double deg : {17.0, 29.5, 44.0, 63.2}) {
    Move(ArmPoint(deg, 300));
    Idle();
    Take(QString("drag-%1").arg(deg));
  }
  Release(ArmPoint(63.2, 300));
  Idle();
  Take("released");

  // The pointer over a control on the base shows its hover look; a press its pressed look.
  const TRect close = form->ButtonLayers[pcClose].Normal->GetTransformedBounds();
  const QPoint onClose((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2);
  Move(onClose);
  Idle();
  Take("hover");
  Press(onClose);
  Idle();
  Take("pressed");
  input->buttons = {};
  form->DispatchMouseMove({}, 900, 900);  // away, without releasing on the control
  Idle();
  Idle();
  presenters.Last()->shown.clear();

  // Behind another window the picture is dimmed; then half transparent in front.
  presenters.Last()->foreground = false;
  Idle();
  Idle();
  Take("inactive");
  presenters.Last()->foreground = true;
  form->Options->Transparency = 50;
  form->NeedsRender = true;
  Idle();
  Idle();
  Take("half");
  form->Options->Transparency = 0;
  form->NeedsRender = true;
  Idle();
  Idle();
  presenters.Last()->shown.clear();

  // The whole tool dragged by its base, partly over the desktop's left edge.
  const QPoint onBase(form->OriginX + int(form->PivotX()) - 60, form->OriginY + int(form->PivotY()) + 60);
  Press(onBase);
  Idle();
  Move(onBase + QPoint(-150, 40));
  Idle();
  Move(onBase + QPoint(-330, 55));
  Idle();
  Release(onBase + QPoint(-330, 55));
  Idle();
  Take("base-drag");

  // Plain resampling at an odd angle.
  form->mnuLow->Click();
  form->AngleA = 201.9f;
  form->AngleB = 333.3f;
  form->NeedsRender = true;
  Idle();
  Take("low-quality");

  // Thick colour bars.
  form->mnuHigh->Click();
  form->mnuThinColorBars->Click();
  form->NeedsRender = true;
  Idle();
  Take("thick-bars");

  // No colour bars and no arc: the empty arc layer keeps the window's corner in the tool's bounds.
  form->Options->ThinColorBars = false;
  form->mnuHigh->Click();  // the layers again, without the bars
  form->OriginX = 900;
  form->OriginY = 500;
  form->NeedsRender = true;
  Idle();
  Take("no-bars");

  const QString written = qEnvironmentVariable("OLV_WRITE_FRAME_REFERENCE");
  if (!written.isEmpty()) {
    ASSERT_TRUE(TestEnv::writeFile(written, (frames.join('\n') + '\n').toUtf8()));
    for (int i = 0; i < frames.size(); ++i)
      images[i].save(written + "-" + frames[i].section(' ', 0, 0) + ".png");
    GTEST_SKIP() << "wrote " << written.toStdString();
  }
  QFile ref(OLV_SOURCE_DIR "/tests/protractor/frame_reference.txt");
  ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
  const QStringList expected = QString::fromUtf8(ref.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(frames.size(), expected.size()) << frames.join('\n').toStdString();
  for (int i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(expected[i].toStdString());
    EXPECT_EQ(frames[i], expected[i]);
  }
}

}  // namespace
