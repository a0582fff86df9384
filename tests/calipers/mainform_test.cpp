// The calipers' main window against fakes of the desktop: its creation and identity, the colour
// bars over the jaws, the reading from the zero point, the beam's outer end, the re-centring, the
// slide drag, and skins and units that would break it.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "calipers/window_fixture.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Layers.h"
#include "platform/rtl/IniFiles.h"

namespace {

using namespace CalipersSkin;

class CalipersWindow : public TCalipersWindowTest {
 protected:
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Caliper.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
};

TEST_F(CalipersWindow, FirstStartPlacesTheCalipersOnMonitorZeroAndWritesTheirKeys) {
  PrimaryRightOfTheCorner();
  Start();
  EXPECT_EQ(form->OriginX, 1920 + 200);
  EXPECT_EQ(form->OriginY, 150);
  ExpectEveryOptionKeyWritten(TProgramKind::Calipers, "Caliper.ini");
  EXPECT_EQ(Ini("FirstTime"), "0");
  EXPECT_EQ(Ini("ColorBars"), "1");
  // The calipers' items in the menu tree.
  EXPECT_EQ(Captions(form->PopupMenu1.Items()),
            QStringList({"Units", "Skins", "Options", "-", "Sticky Angles", "Lock Angle",
                         "Lock Measurement", "-", "Exit", "Show Calipers"}));
  EXPECT_EQ(Captions(*form->mnuOptions),
            QStringList({"Stay On Top", "Show Color Bars", "Show Tooltips", "Run at StartUp",
                         "Hide Splash Screen", "-", "Transparency", "Set Angle", "Magnifier",
                         "Center On Screen", "-", "Help", "Visit Website"}));
  EXPECT_EQ(Captions(*form->mnuUnits),
            QStringList({"Calibrate Units", "Set Zero Point", "-", "Pixels", "Inches"}));
  EXPECT_TRUE(form->mnuColorBars->Checked());
  Draw();
  EXPECT_EQ(form->Caption(), "Calipers 100 Pixels");
}

TEST_F(CalipersWindow, TheStartTakesTheOptionsButNeitherAZeroPointNorASavedState) {
  Start("X=300\nY=200\nAngle=30\nMeasurement=80\nColorBars=0\nLockAngle=1\n");
  EXPECT_EQ(form->OriginX, 300);
  EXPECT_EQ(form->OriginY, 200);
  EXPECT_EQ(form->Angle, 30);
  EXPECT_EQ(form->Measurement, 80);
  EXPECT_EQ(form->ZeroOffset, 0);
  EXPECT_EQ(form->ExternalZoom, 1.0f);
  for (float saved : {form->SavedAngle, form->SavedMeasurement, form->SavedZeroOffset,
                      float(form->SavedOriginX), float(form->SavedOriginY)})
    EXPECT_EQ(saved, 0);
  EXPECT_FALSE(form->mnuColorBars->Checked());
  EXPECT_TRUE(form->mnuLockAngle->Checked());
  EXPECT_FALSE(form->mnuLockMeasurement->Checked());
  // The zero point and the saved state are no options: an exit writes the opening only.
  form->ZeroOffset = 25;
  form->SavedAngle = 90;
  form->SavedMeasurement = 7;
  Draw();
  TCloseAction action = caNone;
  form->FormClose(action);
  EXPECT_EQ(Ini("Measurement"), "80");
  const QStringList keys = TMemIniFile(folder + "Caliper.ini").ReadSection("Options");
  EXPECT_EQ(keys.filter("Zero").size() + keys.filter("Saved").size(), 0) << keys.join(',').toStdString();
}

TEST_F(CalipersWindow, TheColourBarsLieAboveTheirJawsOnlyWhileShown) {
  struct Row {
    const char *ini;
    bool bars;
  };
  for (const Row &r : {Row{"ColorBars=1\nSelectedBaseColor=1\n", true},
                       Row{"ColorBars=0\nSelectedBaseColor=1\n", false}}) {
    SCOPED_TRACE(r.ini);
    Start(r.ini);
    const TButtonLayers &close = form->ButtonLayers[kcClose], &flip = form->ButtonLayers[kcFlip];
    // Bottom to top; the bars right above their jaws.
    std::vector<const TRotLayer *> expected = {form->BaseLayer, close.Normal, close.Down,
                                               close.Over, form->SlideLayer, form->TextLayer,
                                               flip.Normal, flip.Down, flip.Over};
    if (r.bars) {
      expected.insert(expected.begin() + 5, form->SlideColorLayer);
      expected.insert(expected.begin() + 1, form->BaseColorLayer);
    } else {
      EXPECT_EQ(form->BaseColorLayer, nullptr);
      EXPECT_EQ(form->SlideColorLayer, nullptr);
    }
    ASSERT_EQ(form->Src->Layers.Count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(expected[i], nullptr);
      EXPECT_EQ(At(expected[i]), int(i));
    }
    // Without the bars the skin's colour is not taken from the options.
    EXPECT_EQ(form->CurrentSkin()->BaseColorIndex, r.bars ? 1 : 0);
    if (!r.bars) continue;
    for (const TRotLayer *bar : {form->BaseColorLayer, form->SlideColorLayer}) {
      EXPECT_FALSE(bar->AlphaHit);
      EXPECT_EQ(bar->Bitmap()->ResamplerClassName(), "TDraftResampler");
    }
  }
}

TEST_F(CalipersWindow, AColourBarCoversThePadsWhereItsJawIsVisible) {
  constexpr TColor32 kClearGreen = kGreen & 0x00FFFFFF, kClearYellow = kYellow & 0x00FFFFFF;
  struct Pixel {
    const char *name;
    int x, y;
    TColor32 quality1, quality0;
  };
  // The base pad is (6, 12)..(35, 16) of the jaw, which has a hole at (16, 14), a faint pixel at
  // (18, 14) and a transparent right column (x 59).
  const Pixel base[] = {
      {"pad's first pixel", 6, 12, kGreen, kGreen},
      {"pad's last pixel", 35, 16, kGreen, kGreen},
      {"right of the pad", 36, 12, kClearGreen, 0},
      {"above the pad", 6, 11, kClearGreen, 0},
      {"hole under the pad", 16, 14, kClearGreen, kClearGreen},
      {"faint jaw pixel under the pad", 18, 14, kGreen, kGreen},
      {"transparent column", 59, 0, kClearGreen, kClearGreen},
  };
  const Pixel slide[] = {
      {"slide pad", 30, 2, kYellow, kYellow},
      {"slide pad's last pixel", 49, 5, kYellow, kYellow},
      {"beside the slide pad", 50, 2, kClearYellow, 0},
  };
  for (int quality : {1, 0}) {
    SCOPED_TRACE(quality);
    Start(QStringLiteral("Quality=%1\nSelectedBaseColor=1\nSelectedSlideColor=1\n").arg(quality));
    const TBitmap32 &b = *form->BaseColorLayer->Bitmap();
    const TBitmap32 &s = *form->SlideColorLayer->Bitmap();
    // Each bar has its jaw's size.
    EXPECT_EQ(b.Width(), 60);
    EXPECT_EQ(b.Height(), 30);
    EXPECT_EQ(s.Width(), form->SlideLayer->Bitmap()->Width());
    EXPECT_EQ(s.Height(), form->SlideLayer->Bitmap()->Height());
    for (const Pixel &p : base) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(b.Pixel(p.x, p.y), quality ? p.quality1 : p.quality0);
    }
    for (const Pixel &p : slide) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(s.Pixel(p.x, p.y), quality ? p.quality1 : p.quality0);
    }
    EXPECT_EQ(b.ResamplerClassName(), quality ? "TDraftResampler" : "TNearestResampler");
  }
}

TEST_F(CalipersWindow, TheColourBarsTurnAndOpenWithTheirJaws) {
  Start("X=300\nY=200\nSelectedBaseColor=1\nSelectedSlideColor=1\n");
  TRotLayer *base = form->BaseColorLayer, *slide = form->SlideColorLayer;
  const TBitmap32 *picture = slide->Bitmap();
  const TColor32 before = picture->Pixel(30, 2);
  struct Row {
    float angle, opening;
  };
  for (const Row &r : {Row{0, 50}, Row{30, 50}, Row{30, 120}, Row{-135, 7}}) {
    SCOPED_TRACE(QStringLiteral("%1 deg, %2 px").arg(r.angle).arg(r.opening).toStdString());
    form->Angle = r.angle;
    form->Measurement = r.opening;
    Draw();
    EXPECT_EQ(base->Position, form->BaseLayer->Position);
    EXPECT_EQ(base->Pivot, form->BaseLayer->Pivot);
    EXPECT_EQ(base->Angle, -r.angle);
    EXPECT_EQ(slide->Position, form->SlideLayer->Position);
    EXPECT_EQ(slide->Pivot, form->SlideLayer->Pivot);
    EXPECT_EQ(slide->Angle, -r.angle);
  }
  // Only moved and turned, never drawn again.
  EXPECT_EQ(slide->Bitmap(), picture);
  EXPECT_EQ(picture->Pixel(30, 2), before);
  // On the screen at angle 0: the base pad's corner at the origin plus (6, 12); the sliding jaw
  // at the origin plus (M - 5, 32), its pad 30 px along.
  form->Angle = 0;
  form->Measurement = 50;
  Draw();
  EXPECT_EQ(Composed(306, 212), kGreen);
  EXPECT_EQ(Composed(300 + 45 + 30, 232 + 2), kYellow);
  EXPECT_EQ(Composed(300 + 45 + 29, 232 + 2), kJawBlue);
}

TEST_F(CalipersWindow, TheReadingCountsFromTheZeroPointInTheUnitAndTheZoom) {
  Start("Measurement=10\n");
  struct Row {
    const char *name;
    long double pixelNum, unitNum;
    int decimals;
    float opening, zero, zoom;
    const char *text;
    float value;
  };
  const Row rows[] = {
      {"plain", 1, 1, 2, 10, 0, 1, "10", 10},
      {"zero point", 1, 1, 2, 10, 4, 1, "6", 6},
      {"zero point beyond the opening", 1, 1, 2, 10, 12, 1, "-2", -2},
      {"zoom after the zero point", 1, 1, 2, 10, 4, 2, "12", 12},
      {"rounded to the unit's places", 3, 1, 2, 10, 0, 1, "3.33", 3.33f},
      {"a fractional zero point", 1, 1, 2, 10, 0.25f, 1, "9.75", 9.75f},
      {"the opening is whole first", 1, 1, 1, 10.4f, 0.5f, 1, "9.5", 9.5f},
      {"no decimal places", 2, 1, 0, 11, 0, 1, "6", 6},  // 5.5: halves to even
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    form->Units->SetPixelNum(1, r.pixelNum);
    form->Units->SetUnitNum(1, r.unitNum);
    form->Units->SetDecimals(1, r.decimals);
    form->Units->SetSelectedUnit(1);
    form->Measurement = r.opening;
    form->ZeroOffset = r.zero;
    form->ExternalZoom = r.zoom;
    Draw();
    EXPECT_EQ(form->ShownText, r.text);
    EXPECT_FLOAT_EQ(form->ShownValue, r.value);
    EXPECT_EQ(form->Caption(), QStringLiteral("Calipers %1 Inches").arg(r.text));
    EXPECT_EQ(tray->Last()->toolTip, form->Caption());
    // The options keep the opening, never the reading.
    EXPECT_EQ(form->Options->Measurement, form->Measurement);
  }
  // A calibration of 0 (as an automation client may leave a unit) has no reading: the tool goes
  // on drawing with an empty readout.
  form->Units->SetPixelNum(1, 0);
  form->ZeroOffset = 0;
  updates = 0;
  EXPECT_NO_THROW(Draw());
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form->ShownText, "");
  EXPECT_EQ(form->ShownValue, 0);
  EXPECT_EQ(form->Caption(), "Calipers  Inches");
}

TEST_F(CalipersWindow, AnOuterSlideEdgeEndsTheBeamOnePixelSooner) {
  struct Row {
    const char *name;
    const char *outer;
    float opening;
    int width;
  };
  // Round(M) + BaseEdge + 2, or + 1 with the outer edge, unless the base image (60 wide) is wider.
  const Row rows[] = {
      {"opening decides", "OuterSlideEdge=0", 100, 104},
      {"opening decides, outer edge", "OuterSlideEdge=1", 100, 103},
      {"base image decides", "OuterSlideEdge=0", 20, 60},
      {"base image decides, outer edge", "OuterSlideEdge=1", 20, 60},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    folder = Folder({r.outer});
    Start(QStringLiteral("Measurement=%1\n").arg(r.opening));
    Draw();
    EXPECT_EQ(form->BaseLayer->Bitmap()->Width(), r.width);
  }
}

TEST_F(CalipersWindow, ReCentringKeepsTheZeroPoint) {
  Start("X=-5000\nY=200\nAngle=30\nMeasurement=20\n");
  form->ZeroOffset = 30;
  Draw();
  // Off the window: back at the primary monitor's centre, angle 0, opening 100, no event.
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(form->Angle, 0);
  EXPECT_EQ(form->Measurement, 100);
  EXPECT_EQ(form->OriginX + form->PivotX(), 960);
  EXPECT_EQ(form->OriginY + form->PivotY(), 540);
  EXPECT_EQ(form->ZeroOffset, 30);
  Draw();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form->ShownText, "70");
  // The menu command does the same.
  form->ZeroOffset = 40;
  form->mnuCenterOnScreenClick(nullptr);
  Draw();
  EXPECT_EQ(form->ShownText, "60");
}

TEST_F(CalipersWindow, TheSlideDragLowersAnAngleOfAFullTurnOnceFirst) {
  Start("X=200\nY=150\nMeasurement=100\n");
  Draw();
  // The jaw pivot at (202, 165). The pointer grabs the beam 90 px out at 20 degrees and moves to
  // 110 px at 25 degrees: the drag's geometry compares the stored angle with the pointer's, so
  // it depends on the angle being below 360.
  auto drag = [&](float angle, bool slide, bool lockAngle) {
    form->Angle = angle;
    form->Measurement = 100;
    form->LastMouseX = 202 + 85;
    form->LastMouseY = 165 + 31;
    if (slide)
      form->DragSlide(202 + 100, 165 + 46, lockAngle, false);
    else
      form->DragLeg(202 + 100, 165 + 46, lockAngle, false);
    return std::pair<float, float>{form->Angle, form->Measurement};
  };
  struct Row {
    float angle, kept;
  };
  // With the angle locked the drag keeps whatever angle it starts from.
  for (const Row &r : {Row{370, 10}, Row{725, 365}, Row{360, 0}, Row{720, 360}, Row{359.5f, 359.5f},
                       Row{-10, -10}, Row{0, 0}}) {
    SCOPED_TRACE(r.angle);
    EXPECT_EQ(drag(r.angle, true, true).first, r.kept);
    EXPECT_TRUE(form->NeedsRender);
  }
  // A free drag from 370 is the drag from 10, which the one from 370 itself is not.
  const auto from10 = drag(10, false, false);
  EXPECT_EQ(drag(370, true, false), from10);
  EXPECT_NE(drag(370, false, false), from10);
  EXPECT_EQ(drag(725, true, false), drag(365, false, false));
}

TEST_F(CalipersWindow, HostileSkinsKeepTheCalipersRunningAndDrawing) {
  struct Row {
    const char *name;
    QStringList replace, drop;
    std::function<void(TfrmMain &)> check;
    int imageWidth = 128;
  };
  const Row rows[] = {
      {"no bar", {}, {"BarRect"}, [](TfrmMain &f) {
         // No tiles along the beam: only the base image's pixels.
         EXPECT_EQ(f.BaseLayer->Bitmap()->Pixel(80, 15) >> 24, 0u);
       }},
      {"a jaw wider than a picture may be cut",
       {"BaseRect=4, 8, 9000, 30"},
       {},
       [](TfrmMain &f) {
         // The bar has its jaw's picture's size (8192 wide), and its pad.
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Width(), f.BaseImage->Width());
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Height(), f.BaseImage->Height());
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(6, 12), kRed);
       },
       9100},
      {"a jaw of negative size", {"BaseRect=4, 8, -60, 30", "SlideRect=0, 40, 100, -10"}, {},
       [](TfrmMain &f) {
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Width(), f.BaseImage->Width());
         EXPECT_EQ(f.SlideColorLayer->Bitmap()->Height(), f.SlideLayer->Bitmap()->Height());
       }},
      {"pads at the ends of the 32-bit range",
       {"BasePadsRects=-2147483648, -2147483648, 2147483647, 2147483647, "
        "2147483647, 2147483647, 2147483647, 2147483647",
        "SlidePadsRects=-2147483648, 42, -2147483648, 4"},
       {},
       [](TfrmMain &f) {
         // The first pad reaches from far above-left to (-1, -1): nothing of it on the jaw.
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(0, 0), kRed & 0x00FFFFFF);
         EXPECT_EQ(f.SlideColorLayer->Bitmap()->Pixel(0, 2), kBlue & 0x00FFFFFF);
       }},
      {"a pad over the whole jaw and beyond", {"BasePadsRects=-100, -100, 1000, 1000"}, {},
       [](TfrmMain &f) {
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(0, 0), kRed);
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(58, 29), kRed);
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(59, 29), kRed & 0x00FFFFFF);
       }},
      {"empty pad lists", {"BasePadsRects=", "SlidePadsRects=x, y"}, {}, [](TfrmMain &f) {
         EXPECT_EQ(f.CurrentSkin()->BasePadCount, 0);
         EXPECT_EQ(f.BaseColorLayer->Bitmap()->Pixel(6, 12), kRed & 0x00FFFFFF);
       }},
      {"huge edges", {"BaseEdge=2000000000", "SlideEdge=-2000000000"}, {}, nullptr},
      {"a base panel's control without a panel", {"MenuRect=10, 10, 10, 10, 2"}, {},
       [](TfrmMain &f) { EXPECT_EQ(f.ButtonLayers[kcMenu].Normal, nullptr); }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    folder = Folder(r.replace, r.drop, r.imageWidth);
    prompts->messages.clear();
    CatchErrors();
    Start("X=300\nY=200\nMeasurement=100\n");
    ASSERT_NE(form->BaseColorLayer, nullptr);
    ASSERT_NE(form->SlideColorLayer, nullptr);
    updates = 0;
    EXPECT_NO_THROW(Draw());
    // Turned and opened: drawn again (after a re-centring when that took it off the window).
    form->Angle = 33;
    form->Measurement = 500;
    EXPECT_NO_THROW(Draw());
    if (form->NeedsRender) {
      EXPECT_NO_THROW(Draw());
    }
    EXPECT_EQ(updates, 2);
    // No message, not even from inside the half-built layers.
    EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    if (r.check) r.check(*form);
  }
}

TEST_F(CalipersWindow, ASkinWhoseImageCannotBeReadKeepsTheJawsAndTheirBars) {
  Start("Measurement=100\n");
  Draw();
  // A bitmap reports itself (and would end the program: here it only reports); a PNG is
  // reported by the skin list.
  struct KeepRunning {
    std::function<void()> saved = TCaliperSkin::UnrecoverableImageHandler();
    KeepRunning() { TCaliperSkin::UnrecoverableImageHandler() = nullptr; }
    ~KeepRunning() { TCaliperSkin::UnrecoverableImageHandler() = saved; }
  } keepRunning;
  for (const char *image : {"broken.bmp", "broken.png"}) {
    SCOPED_TRACE(image);
    const QString broken = folder + "skins/Broken/";
    QDir().mkpath(broken);
    TestEnv::writeFile(broken + "broken.ini", Ini({QString("Image=") + image}).toUtf8());
    TestEnv::writeFile(broken + image, "BMnot really a picture");
    form->PopupMenu1Popup(&form->PopupMenu1);
    ASSERT_EQ(form->Skins->Paths.count(), 2);
    prompts->messages.clear();
    TRotLayer *base = form->BaseLayer, *bar = form->BaseColorLayer, *slideBar = form->SlideColorLayer;
    EXPECT_FALSE(form->SelectSkin(1));
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(form->Skins->Index, 0);
    EXPECT_EQ(form->BaseLayer, base);
    EXPECT_EQ(form->BaseColorLayer, bar);
    EXPECT_EQ(form->SlideColorLayer, slideBar);
    updates = 0;
    Draw();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(bar->Bitmap()->Pixel(6, 12), kRed);
    QDir(broken).removeRecursively();
    form->PopupMenu1Popup(&form->PopupMenu1);
  }
}

}  // namespace
