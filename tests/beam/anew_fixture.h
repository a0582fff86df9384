#pragma once
// Frames drawn step by step against frames drawn anew, for the two beam tools on their shipped
// program folders (default skins) on one 1920 x 1080 monitor.
//
// `form` redraws as the program does: each frame composes, fades and hands over only what
// changed, from pictures and layers kept since the last frames. `anew` is a second window of the
// tool that, before each comparison, is given the same state, makes all its layers again and is
// drawn; its layers are then composed from nothing, every one over the whole desktop, and faded
// whole. The picture `form` presented must be exactly that one, pixel for pixel, and nothing may
// be drawn beyond its bounds (but for the faint filtered edge a pixel beyond the layers' rounded
// corners).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <random>
#include <string>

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
          // The bounds are the layers' corners rounded: a filtered edge may reach one pixel
          // beyond them (faintly), never more.
          beyond += (want >> 24) != 0 && !got.bounds.adjusted(-1, -1, 1, 1).contains(x, y);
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
  // `steps` random changes of `form`, each checked (CheckFrame): what every beam tool does (a
  // turn, an angle near the sticky ones, an opening changed a little or set anywhere, a move
  // anywhere on the desktop and over its edges, the quality, the transparency, the foreground),
  // and now and then what `own` does (it makes a change of the tool's own and names it).
  void RandomSteps(int steps, uint32_t seed, const std::function<std::string(std::mt19937 &)> &own) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    CheckFrame("start");
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      std::string what = "step " + std::to_string(step) + ": ";
      switch (pick(0, 9)) {
        case 0: case 1:
          form->Angle = form->Angle + float(real(-3, 3));
          what += "turn";
          break;
        case 2:
          form->Angle = float(pick(-2, 9) * 45 + real(-0.6, 0.6));
          what += "angle";
          break;
        case 3: case 4:
          form->Measurement = std::max(0.0f, form->Measurement + float(pick(-30, 30)));
          what += "open";
          break;
        case 5:
          form->Measurement = float(pick(0, 3) == 0 ? pick(0, form->MaxLength) : pick(0, 900));
          what += "opening";
          break;
        case 6:
          form->OriginX = pick(-300, 1950);
          form->OriginY = pick(-200, 1100);
          what += "move";
          break;
        case 7:
          what += own(rng);
          break;
        case 8:
          if (pick(0, 1)) {
            (form->Options->Quality ? form->mnuLow : form->mnuHigh)->Click();
            what += "quality";
          } else {
            what += own(rng);
          }
          break;
        default:
          if (pick(0, 1)) {
            form->Options->Transparency = pick(0, 2) * 30;
            what += "transparency";
          } else {
            presenters.made[0]->foreground = !presenters.made[0]->foreground;
            what += "foreground";
          }
          break;
      }
      form->NeedsRender = true;
      CheckFrame(what + " at " + std::to_string(form->OriginX) + "," + std::to_string(form->OriginY) +
                 " angle " + std::to_string(form->Angle) + " opening " + std::to_string(form->Measurement));
    }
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
