#pragma once
// Frames drawn step by step against frames drawn anew, for the two beam tools on their shipped
// program folders (default skins) on one 1920 x 1080 monitor.
//
// `form` redraws as the program does: each frame composes, fades and hands over only what
// changed, from pictures and layers kept since the last frames. `anew` is a second window of the
// tool that, before each comparison, is given the same state, makes all its layers again and is
// drawn; its layers are then composed from nothing, every one over the whole desktop, and faded
// whole. The picture `form` presented must be exactly that one, pixel for pixel (and show
// nothing beyond its bounds).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "bench/ShippedFolder.h"
#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/rtl/IniFiles.h"
#include "support/fakes_fixture.h"

template <class TForm>
class TAnewTest : public ::testing::Test, protected TWindowFakes {
 protected:
  void TearDown() override {
    form.reset();
    anew.reset();
    Application->OnIdle = nullptr;
  }
  // Both windows of `program` (options file `iniName`, the tool's origin at (200, 150)).
  void StartTools(const QString &program, const QString &iniName) {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080, true)});
    form = Make(program, iniName, dirs[0]);
    anew = Make(program, iniName, dirs[1]);
    ASSERT_TRUE(form && anew);
    ASSERT_EQ(presenters.made.size(), 2u);
  }
  // The state that makes a beam tool's picture, copied from `form` to `anew` (a tool adds its
  // own with CopyMore).
  void CopyState() {
    anew->Angle = form->Angle;
    anew->Measurement = form->Measurement;
    anew->OriginX = form->OriginX;
    anew->OriginY = form->OriginY;
    anew->ExternalZoom = form->ExternalZoom;
    TCaliperOptions &a = *anew->Options, &f = *form->Options;
    a.Quality = f.Quality;
    a.Transparency = f.Transparency;
    a.Shape = f.Shape;
    a.Scribe = f.Scribe;
    a.MeasureType = f.MeasureType;
    a.ColorBars = f.ColorBars;
    a.SelectedBaseColor = f.SelectedBaseColor;
    a.SelectedSlideColor = f.SelectedSlideColor;
    presenters.made[1]->foreground = presenters.made[0]->foreground;
    if (CopyMore) CopyMore();
  }
  std::function<void()> CopyMore;

  // Redraws `form` when asked to (NeedsRender) or when its looks or the foreground changed, as
  // the idle handler does; then draws the same state anew and compares.
  void CheckFrame(const std::string &what) {
    SCOPED_TRACE(what);
    TRecordingPresenter &shown = *presenters.made[0];
    shown.shown.clear();
    // A refresh (a look or the foreground changed) asks for a full redraw at the next idle.
    for (int i = 0; i < 3; ++i) Idle(*form);
    if (shown.shown.empty()) return;  // nothing to show anew
    CopyState();
    anew->BuildLayers();
    anew->NeedsRender = true;
    for (int i = 0; i < 3; ++i) Idle(*anew);
    ASSERT_FALSE(presenters.made[1]->shown.empty());
    const auto &got = shown.shown.back();
    EXPECT_EQ(got.bounds, presenters.made[1]->shown.back().bounds);

    // Every layer of `anew`, bottom to top, over the whole desktop, then faded.
    TImage32 &src = *anew->Src;
    TBitmap32 whole;
    whole.SetSize(src.Width(), src.Height());
    whole.Clear(src.BackgroundColor);
    for (int i = 0; i < src.Layers.Count(); ++i) {
      TCustomLayer *layer = src.Layers[i];
      if (layer->Visible()) layer->Paint(whole, whole.BoundsRect());
    }
    ApplyOpacity(whole, anew->MasterAlpha);

    int differ = 0, beyond = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < whole.Height(); ++y)
      for (int x = 0; x < whole.Width(); ++x) {
        const uint32_t want = whole.Pixel(x, y);
        if (!got.bounds.contains(x, y)) {
          beyond += (want >> 24) != 0;
          continue;
        }
        const uint32_t have = reinterpret_cast<const uint32_t *>(
            got.pixels.constScanLine(y - got.bounds.top()))[x - got.bounds.left()];
        if (have != want && differ++ == 0) first = QPoint(x, y);
      }
    EXPECT_EQ(differ, 0) << "first at " << first.x() << "," << first.y();
    EXPECT_EQ(beyond, 0);
    ++checked;
  }
  static void Idle(TForm &f) {
    bool done = false;
    f.AppIdle(done);
  }

  QTemporaryDir dirs[2];
  std::unique_ptr<TForm> form, anew;
  int checked = 0;

 private:
  std::unique_ptr<TForm> Make(const QString &program, const QString &iniName, QTemporaryDir &dir) {
    if (!dir.isValid() || !Bench::CopyShippedFolder(program, dir.path())) return nullptr;
    const QString folder = dir.path() + "/";
    QDir().mkpath(folder + "skins");
    TMemIniFile ini(folder + iniName);
    ini.SetText("[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n");
    ini.UpdateFile();
    auto f = std::make_unique<TForm>();
    f->SetProgramFolder(folder);
    f->CtrlDown = [] { return false; };
    f->FormCreate();
    if (!f->Options) return nullptr;
    return f;
  }
};
