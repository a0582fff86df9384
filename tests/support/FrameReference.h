#pragma once
// Frame references: the pictures a tool hands to its window in a scripted sequence of frames,
// pinned to a file recorded from the program before its drawing or presenting changed.
//
// Each line of a reference is a frame's name, the box of its visible pixels on the window and a
// digest of the pixels in that box (so that what is compared is what the window shows, however
// far the frame reaches beyond the visible pixels). When the picture is meant to change (new skin
// art, a changed drawing rule), write a new reference with OLV_WRITE_FRAME_REFERENCE=<file> and
// look at the frames it leaves beside it (<file>-<name>.png) before replacing the reference.
//
// TFrameReferenceTest<TfrmMain> runs a tool on a copy of its shipped program folder (its default
// skin) on one 1920 x 1080 monitor with the desktop fakes; Take collects the frames presented
// since the last Take, Check compares them all with the reference at the end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "bench/ShippedFolder.h"  // the shipped program folder, as the benchmarks copy it
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"
#include "support/fakes_fixture.h"

namespace FrameDigest {

// The box of the visible pixels (alpha above 0) of a picture.
inline QRect VisibleBox(const QImage &pixels) {
  QRect box;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(pixels.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
  return box;
}

// FNV-1a over the pixels of `box`, row by row.
inline QString Digest(const QImage &pixels, const QRect &box) {
  uint64_t h = 1469598103934665603ull;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const auto *row = reinterpret_cast<const uchar *>(pixels.constScanLine(y)) + box.left() * 4;
    for (int i = 0; i < box.width() * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return QString::number(h, 16).rightJustified(16, '0');
}

}  // namespace FrameDigest

template <class TForm>
class TFrameReferenceTest : public ::testing::Test, protected TWindowFakes {
 protected:
  void TearDown() override {
    form.reset();
    Application->OnIdle = nullptr;
  }
  // The tool's shipped folder (the program `program`, its options file `iniName` holding a quiet
  // start with the tool's origin at (200, 150) and `options`), and its window made on it.
  void StartTool(const QString &program, const QString &iniName, const QString &options = {}) {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080, true)});
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(Bench::CopyShippedFolder(program, dir.path())) << "build the data first";
    QDir().mkpath(folder + "skins");
    TMemIniFile ini(folder + iniName);
    ini.SetText("[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n" +
                options.toUtf8());
    ini.UpdateFile();
    form = std::make_unique<TForm>();
    form->SetProgramFolder(folder);
    form->CtrlDown = [] { return false; };
    form->FormCreate();
    ASSERT_TRUE(form->Options);
  }
  // One idle turn of the window, as the event loop gives it.
  void Idle() {
    bool done = false;
    form->AppIdle(done);
  }
  // A full redraw asked for and given.
  void Redraw() {
    form->NeedsRender = true;
    Idle();
  }
  // The frames presented since the last call, named `name`, `name`.1, ...
  void Take(const QString &name) {
    TRecordingPresenter *p = presenters.Last();
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->shown.empty()) << name.toStdString() << ": nothing was presented";
    for (size_t i = 0; i < p->shown.size(); ++i) {
      const QString n = i == 0 ? name : name + "." + QString::number(i);
      const auto &s = p->shown[i];
      const QRect box = FrameDigest::VisibleBox(s.pixels);
      const QRect onWindow = box.translated(s.bounds.topLeft());
      frames << QString("%1 %2 %3 %4 %5 %6")
                    .arg(n)
                    .arg(onWindow.left())
                    .arg(onWindow.top())
                    .arg(onWindow.width())
                    .arg(onWindow.height())
                    .arg(FrameDigest::Digest(s.pixels, box));
      images << s.pixels;
    }
    p->shown.clear();
  }
  // Forgets the frames presented since the last Take.
  void Skip() { presenters.Last()->shown.clear(); }
  void Press(QPoint p) {
    input->buttons = ssLeft;
    form->DispatchMouseDown(mbLeft, ssLeft, p.x(), p.y());
  }
  void Move(QPoint p) { form->DispatchMouseMove(input->buttons, p.x(), p.y()); }
  void Release(QPoint p) {
    input->buttons = {};
    form->DispatchMouseUp(mbLeft, {}, p.x(), p.y());
  }
  // The hover and pressed looks of the control whose normal look is `control`, then (the pointer
  // taken to `away` without a release on it) the picture dimmed behind another window and half
  // transparent in front: frames "hover", "pressed", "inactive" and "half". The transparency is
  // set back after.
  void LooksAndFades(TRotLayer *control, QPoint away) {
    const TRect r = control->GetTransformedBounds();
    const QPoint on((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Move(on);
    Idle();
    Take("hover");
    Press(on);
    Idle();
    Take("pressed");
    input->buttons = {};
    form->DispatchMouseMove({}, away.x(), away.y());
    Idle();
    Idle();
    Skip();
    presenters.Last()->foreground = false;
    Idle();
    Idle();
    Take("inactive");
    presenters.Last()->foreground = true;
    form->Options->Transparency = 50;
    Redraw();
    Idle();
    Take("half");
    form->Options->Transparency = 0;
    Redraw();
    Idle();
    Skip();
  }
  // The whole tool dragged from `from` by (-150, 40) and (-330, 55) in all (over the desktop's
  // left edge from where the tools start) and released: the frames "base-drag", ...
  void DragOverTheLeftEdge(QPoint from) {
    Press(from);
    Idle();
    Move(from + QPoint(-150, 40));
    Idle();
    Move(from + QPoint(-330, 55));
    Idle();
    Release(from + QPoint(-330, 55));
    Idle();
    Take("base-drag");
  }
  // The frames taken must be those of `reference` (a path below the source folder), or are
  // written to $OLV_WRITE_FRAME_REFERENCE (with a PNG of each beside it) when that is set.
  void Check(const QString &reference) {
    const QString written = qEnvironmentVariable("OLV_WRITE_FRAME_REFERENCE");
    if (!written.isEmpty()) {
      ASSERT_TRUE(TestEnv::writeFile(written, (frames.join('\n') + '\n').toUtf8()));
      for (int i = 0; i < frames.size(); ++i)
        images[i].save(written + "-" + frames[i].section(' ', 0, 0) + ".png");
      GTEST_SKIP() << "wrote " << written.toStdString();
    }
    QFile ref(QStringLiteral(OLV_SOURCE_DIR "/") + reference);
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << reference.toStdString();
    const QStringList expected = QString::fromUtf8(ref.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(frames.size(), expected.size()) << frames.join('\n').toStdString();
    for (int i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(expected[i].toStdString());
      EXPECT_EQ(frames[i], expected[i]);
    }
  }

  QTemporaryDir dir;
  std::unique_ptr<TForm> form;
  QStringList frames;
  QList<QImage> images;
};
