// The beam tools' core (TBeamToolForm) on a tool of its own and a small skin (beam_fixture.h):
// the layer stack, where every layer goes for an opening and an angle, the base bitmap with its
// bar tiles, the re-centring and the one-axis drag; and skins whose numbers no bitmap can hold.
#include <QDir>

#include "framework/beam/BeamGeometry.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/RectPlus.h"
#include "framework/model/SkinList.h"
#include "platform/rtl/IniFiles.h"
#include "beam/beam_fixture.h"

namespace {

constexpr int kClose = 0, kMenu = 2, kFlip = 3, kAngle = 5;

TEST_F(BeamWindow, LayersStackInTheBeamOrderWithTheToolsLayersBetween) {
  Start();
  ASSERT_NE(form->BaseLayer, nullptr);
  EXPECT_EQ(form->calls, QStringList({"AfterBase", "AfterSlide", "AfterControls"}));
  const TButtonLayers &close = form->ButtonLayers[kClose], &menu = form->ButtonLayers[kMenu],
                      &angle = form->ButtonLayers[kAngle], &flip = form->ButtonLayers[kFlip];
  const std::vector<std::pair<const char *, const TRotLayer *>> stack = {
      {"base", form->BaseLayer},          {"after base", form->AfterBase},
      {"Close", close.Normal},            {"Close down", close.Down},
      {"Close over", close.Over},         {"slide", form->SlideLayer},
      {"after slide", form->AfterSlide},  {"base panel", form->BasePanelLayer},
      {"Menu", menu.Normal},              {"Menu over", menu.Over},
      {"slide panel", form->SlidePanelLayer}, {"Angle", angle.Normal},
      {"readout", form->TextLayer},       {"Flip", flip.Normal},
      {"Flip over", flip.Over},           {"after controls", form->AfterControls},
  };
  const std::vector<int> at = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 15, 16, 18, 19};
  for (size_t i = 0; i < stack.size(); ++i) {
    SCOPED_TRACE(stack[i].first);
    EXPECT_EQ(At(stack[i].second), at[i]);
  }
  EXPECT_EQ(form->Src->Layers.Count(), 20);
  // The pivot: BaseEdge, and the middle of the bar (its odd height 7 halved toward zero).
  EXPECT_EQ(form->BaseLayer->Pivot, (TFloatPoint{10, 35}));
  ASSERT_TRUE(form->Options->Quality);
  EXPECT_EQ(form->SlideLayer->Bitmap()->ResamplerClassName(), "TDraftResampler");
}

TEST_F(BeamWindow, EveryLayerGoesWhereTheOpeningAndTheAngleSay) {
  Start();
  form->OriginX = 300;
  form->OriginY = 200;
  form->Measurement = 50;
  struct Row {
    float angle;
    TFloatPoint basePanel, slidePanel, menu, angleControl;
  };
  // The base panel's anchor lies 10 px above the pivot line: at angle 0 the panel's centre lies
  // 10 px below it (235 + 10); the slide panel's offset turns as it is.
  const Row rows[] = {
      {0, {330, 235}, {396, 232}, {362, 222}, {438, 202}},
      {90, {290, 255}, {293, 321}, {322, 242}, {335, 291}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.angle);
    form->Angle = r.angle;
    Draw();
    EXPECT_EQ(form->SlideLayer->Position, (TFloatPoint{356, 230}));
    EXPECT_EQ(form->SlideLayer->Pivot, (TFloatPoint{-46, 5}));
    EXPECT_EQ(form->SlideLayer->Angle, -r.angle);
    EXPECT_EQ(form->BaseLayer->Angle, -r.angle);
    EXPECT_EQ(form->BasePanelLayer->Position, r.basePanel);
    EXPECT_EQ(form->SlidePanelLayer->Position, r.slidePanel);
    EXPECT_EQ(form->BasePanelLayer->Angle, 0);
    // Controls on the base and the slide turn about the pivot; those on a panel stay upright.
    const TButtonLayers &close = form->ButtonLayers[kClose], &flip = form->ButtonLayers[kFlip];
    EXPECT_EQ(close.Normal->Position, (TFloatPoint{348, 200}));
    EXPECT_EQ(close.Normal->Pivot, (TFloatPoint{-38, 35}));
    EXPECT_EQ(flip.Normal->Position, (TFloatPoint{416, 200}));
    EXPECT_EQ(flip.Normal->Pivot, (TFloatPoint{-106, 35}));
    EXPECT_EQ(flip.Over->Angle, -r.angle);
    EXPECT_EQ(form->ButtonLayers[kMenu].Normal->Position, r.menu);
    EXPECT_EQ(form->ButtonLayers[kAngle].Down->Position, r.angleControl);
    EXPECT_EQ(form->ButtonLayers[kAngle].Normal->Angle, 0);
    // The readout rides on the slide.
    EXPECT_EQ(form->TextLayer->Position, (TFloatPoint{358, 202}));
    EXPECT_EQ(form->TextLayer->Pivot, (TFloatPoint{-48, 33}));
    EXPECT_EQ(form->TextLayer->Angle, -r.angle);
  }
  EXPECT_EQ(form->calls.count("PlaceBeamLayers"), 2);
  EXPECT_EQ(form->ShownText, "50");
  EXPECT_EQ(form->Caption(), "Compass 50 Pixels");
}

TEST_F(BeamWindow, TheBaseBitmapCarriesTheBarTilesAsFarAsTheOpening) {
  Start();
  form->Measurement = 50;
  Draw();
  const TBitmap32 &bm = *form->BaseLayer->Bitmap();
  // Round(M) + BaseEdge + 2 wide, as tall as the bar reaches; tiles from x 20 every 5 pixels, the
  // ninth cut off at the edge, the base image over them.
  EXPECT_EQ(bm.Width(), 62);
  EXPECT_EQ(bm.Height(), 39);
  EXPECT_EQ(bm.Pixel(61, 35), 0xFF0000C8u);
  EXPECT_EQ(bm.Pixel(20, 35), 0xFF0000C8u);
  EXPECT_EQ(bm.Pixel(19, 35) >> 24, 0u);
  EXPECT_EQ(bm.Pixel(30, 10), 0xFFC80000u);

  // The base image decides the width of a short beam; an opening of 10 reaches the first tile
  // (n = 0), a closed one none.
  form->Measurement = 10;
  Draw();
  EXPECT_EQ(bm.Width(), 60);
  EXPECT_EQ(bm.Pixel(22, 35), 0xFF0000C8u);
  EXPECT_EQ(bm.Pixel(26, 35) >> 24, 0u);
  form->Measurement = 0.6f;  // stored back clamped and rounded
  Draw();
  EXPECT_EQ(form->Measurement, 0);
  EXPECT_EQ(form->Options->Measurement, 0);
  EXPECT_EQ(bm.Pixel(22, 35) >> 24, 0u);
}

TEST_F(BeamWindow, ASkinWithoutABarRendersWithoutTiles) {
  // The skin default "0, 0, 0, 0" gives a tile of no width.
  folder = BeamSkin::Folder({}, {"BarRect"});
  Start();
  form->Measurement = 80;
  Draw();
  const TBitmap32 &bm = *form->BaseLayer->Bitmap();
  EXPECT_EQ(bm.Width(), 92);
  EXPECT_EQ(bm.Pixel(70, 10) >> 24, 0u);
  EXPECT_EQ(form->ShownText, "80");
  EXPECT_EQ(updates, 1);
}

TEST_F(BeamWindow, HostileEdgesAndMaxLengthDoNotBreakTheRedraw) {
  struct Row {
    const char *name;
    QStringList skin;
    int32_t maxLength;
  };
  const Row rows[] = {
      {"huge BaseEdge", {"BaseEdge=2000000000"}, 0},
      {"huge negative SlideEdge", {"SlideEdge=-2000000000"}, 0},
      {"huge MaxLength", {}, 2000000000},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    folder = BeamSkin::Folder(r.skin);
    TestEnv::writeFile(folder + "Compass.ini",
                       QStringLiteral("[Options]\nFirstTime=0\nMaxLength=%1\n").arg(r.maxLength).toUtf8());
    Start();
    form->Measurement = 2e9f;
    updates = 0;
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(updates, 1);
    const TBitmap32 &bm = *form->BaseLayer->Bitmap();
    EXPECT_LE(bm.Width(), MaxBitmapSide);
    EXPECT_LE(int64_t(bm.Width()) * bm.Height(), MaxBitmapPixels);
  }
}

// A skin whose pictures cannot be made (they need more memory than a skin may take) is refused,
// whether it is chosen in the menu or read again (R) after an edit, and the skin in use stays: its
// numbers with its layers (they are placed by them), its menu item, and the options' choice,
// which the next start reads.
TEST_F(BeamWindow, ARefusedSkinLeavesTheSkinInUse) {
  folder = BeamSkin::Folder({"BaseEdge=40"});
  Start();
  Draw();
  // Another skin, but for its base edge, with six controls (without looks of their own) of the
  // largest size a skin can give.
  QStringList huge;
  for (const char *c : {"FlipMinus", "AngleMinus", "Left", "Right", "MoveLeft", "MoveUp"})
    huge << QStringLiteral("%1Rect=-2000000000, -2000000000, 2000000000, 2000000000, 0").arg(c);
  const QString refused = BeamSkin::Ini(huge);
  QDir().mkpath(folder + "skins/Refused");
  TestEnv::writeFile(folder + "skins/Refused/refused.ini", refused.toUtf8());
  QFile::copy(folder + "default/skin.png", folder + "skins/Refused/skin.png");
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_EQ(form->Skins->Paths.count(), 2);
  const TRotLayer *base = form->BaseLayer;
  auto stillInUse = [&] {
    EXPECT_EQ(form->Skins->Index, 0);
    EXPECT_EQ(form->CurrentSkin()->BaseEdge, 40);
    EXPECT_EQ(form->CurrentSkin()->Control("Left")->GetRect(0).Left, 0);
    EXPECT_EQ(form->BaseLayer, base);
    EXPECT_TRUE(form->mnuDefaultSkin->Checked());
    EXPECT_FALSE(form->mnuSkins->Items(3)->Checked());
    EXPECT_TRUE(TMemIniFile(folder + "Compass.ini")
                    .ReadString("Options", "skinPath", "")
                    .endsWith("default/default.ini"));
  };
  EXPECT_THROW(form->mnuSkins->Items(3)->Click(), EGraphicsError);  // "Refused"
  {
    SCOPED_TRACE("chosen in the menu");
    stillInUse();
  }
  const QByteArray kept = TestEnv::readFile(folder + "default/default.ini");
  TestEnv::writeFile(folder + "default/default.ini", refused.toUtf8());
  EXPECT_THROW(Key('R'), EGraphicsError);
  {
    SCOPED_TRACE("read again");
    stillInUse();
  }
  // The next start reads the skin that was in use.
  TestEnv::writeFile(folder + "default/default.ini", kept);
  Start();
  EXPECT_EQ(form->CurrentSkin()->BaseEdge, 40);
  EXPECT_NE(form->BaseLayer, nullptr);
}

TEST_F(BeamWindow, APanelsControlsNeedTheirPanel) {
  folder = BeamSkin::Folder({}, {"BasePanelRect", "SlidePanelRect"});
  Start();
  EXPECT_EQ(form->BasePanelLayer, nullptr);
  EXPECT_EQ(form->SlidePanelLayer, nullptr);
  EXPECT_EQ(form->ButtonLayers[kMenu].Normal, nullptr);
  EXPECT_EQ(form->ButtonLayers[kAngle].Normal, nullptr);
  EXPECT_NE(form->ButtonLayers[kFlip].Normal, nullptr);
  EXPECT_NO_THROW(Draw());
  EXPECT_EQ(updates, 1);
}

// A readout on a panel stays upright, so it keeps its pixels as drawn wherever the turned beam
// puts its panel (the turned parts are filtered with the high quality).
TEST_F(BeamWindow, AReadoutOnAPanelKeepsItsSharpTextAtEveryAngle) {
  folder = BeamSkin::Folder({"SizeRect=2, 2, 40, 12, 2"});
  Start();
  ASSERT_TRUE(form->Options->Quality);
  form->OriginX = 300;
  form->OriginY = 200;
  form->Measurement = 50;
  for (float angle : {0.0f, 30.0f, 100.0f}) {
    SCOPED_TRACE(angle);
    form->Angle = angle;
    Draw();
    ASSERT_NE(form->TextLayer, nullptr);
    EXPECT_EQ(form->TextLayer->Angle, 0);
    // The text's pixels, opaque in the font's colour, each once on the window.
    const TBitmap32 &text = *form->TextLayer->Bitmap();
    int drawn = 0, shown = 0;
    TColor32 ink = 0;
    for (int y = 0; y < text.Height(); ++y)
      for (int x = 0; x < text.Width(); ++x)
        if (text.Pixel(x, y) >> 24 == 255) {
          ++drawn;
          ink = text.Pixel(x, y);
        }
    ASSERT_GT(drawn, 20);
    const TRect r = form->TextLayer->GetTransformedBounds();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Composed(x, y) == ink) ++shown;
    EXPECT_EQ(shown, drawn);
  }
}

TEST_F(BeamWindow, AToolOffTheWindowComesBackAtTheScreenCentre) {
  Start();
  form->OriginX = -5000;
  form->Angle = 30;
  form->Measurement = 20;
  Draw();
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(form->NeedsRender);
  EXPECT_EQ(form->Angle, 0);
  EXPECT_EQ(form->Measurement, 100);
  EXPECT_EQ(form->OriginX + form->PivotX(), 960);
  EXPECT_EQ(form->OriginY + form->PivotY(), 540);
}

TEST_F(BeamWindow, OnTwoMonitorsAToolNoMonitorShowsComesBackToThePrimarysMiddle) {
  // The platform lists a 1280 x 1024 monitor at the desktop's corner first, then the primary of
  // 1600 x 1200 right of it; below the left one lies a strip that no monitor shows.
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1280, 1024),
                         TFakeMonitors::Make(1280, 0, 1600, 1200, true)});
  Start();
  struct Case {
    const char *name;
    int32_t x, y;
    bool recentred;
  } cases[] = {
      {"off the window", -5000, 150, true},
      {"in the strip no monitor shows", 300, 1100, true},
      {"on the left monitor", 300, 500, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    form->OriginX = c.x;
    form->OriginY = c.y;
    form->Angle = 30;
    form->Measurement = 20;
    Draw();
    if (c.recentred) {
      EXPECT_EQ(form->Angle, 0);
      EXPECT_EQ(form->Measurement, 100);
      // The middle of the primary monitor, not its half size counted from the window's corner
      // (which would be on the left monitor, or on no monitor at all).
      EXPECT_EQ(form->OriginX + form->PivotX(), 1280 + 800);
      EXPECT_EQ(form->OriginY + form->PivotY(), 600);
    } else {
      EXPECT_EQ(form->OriginX, c.x);
      EXPECT_EQ(form->Angle, 30);
    }
  }
}

TEST_F(BeamWindow, DraggingTheSlideKeepsWhatTheLocksKeep) {
  struct Row {
    const char *name;
    bool lockAngle, lockMeasurement;
    float angle, measurement;
  };
  // The pivot at (210, 185), the pencil point at (310, 185); the pointer grabs the leg 10 px
  // inside the point and moves to (210 + 80, 185 + 80): 45 degrees, 113.14 px from the pivot, so
  // the point ends 10 px farther out.
  const Row rows[] = {
      {"free", false, false, 45, 123.137085f},
      {"lock angle", true, false, 0, 0},  // 45 degrees off the leg: the opening collapses
      {"lock measurement", false, true, 45, 100},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Start();
    form->OriginX = 200;
    form->OriginY = 150;
    form->Angle = 0;
    form->Measurement = 100;
    form->LastMouseX = 300;
    form->LastMouseY = 185;
    form->DragLeg(290, 265, r.lockAngle, r.lockMeasurement);
    EXPECT_NEAR(form->Angle, r.angle, 1e-4);
    EXPECT_NEAR(form->Measurement, r.measurement, 1e-3);
    EXPECT_TRUE(form->NeedsRender);
  }
}

TEST(BeamGeometry, StickyAnglesSnapWithinFiveDegreesOfEach45) {
  const std::pair<float, float> cases[] = {
      {357, 360}, {-3, 360}, {44, 45}, {40, 40}, {5, 5},   {4.9f, 0},
      {85.5f, 90}, {95, 95}, {405, 45}, {-90, 270}, {200, 200}, {0, 0},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Beam::StickyAngle(in), out) << in;
}

TEST(BeamGeometry, BaseSizeAndTilesHoldEverySkinNumber) {
  const TRect base{0, 0, 60, 30}, bar{20, 32, 25, 39};
  struct Row {
    const char *name;
    int64_t opening;
    int32_t edge;
    TRect bar;
    Beam::TBitmapSize size;
    int64_t first, last;
  };
  const Row rows[] = {
      {"opening decides", 50, 10, bar, {62, 39}, 0, 8},
      {"base image decides", 10, 10, bar, {60, 39}, 0, 0},
      {"opening ends before the bar", 0, -40, bar, {60, 39}, 0, -1},
      {"tile of no width", 50, 10, {20, 32, 20, 39}, {62, 39}, 0, -1},
      {"widest", int64_t(1) << 40, 10, bar, {MaxBitmapSide, 39}, 0, 6549},
      {"tiles far left of the bitmap", 100, 0, {-1000, 32, -995, 39}, {102, 39}, 200, 220},
      {"bar taller than a bitmap may be", 50, 10, {20, -2000000000, 25, 2000000000},
       {62, int32_t(MaxBitmapSide)}, 0, 8},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const Beam::TBitmapSize s = Beam::BaseBitmapSize(r.opening, r.edge, 2, r.bar, base, {60, 30});
    EXPECT_EQ(s, r.size);
    const Beam::TBarTiles t = Beam::BarTiles(r.opening, r.edge, r.bar, base, s.Width);
    EXPECT_EQ(t.First, r.first);
    EXPECT_EQ(t.Last, r.last);
  }
  // The widest bitmap with a tall bar keeps to the pixel limit.
  const Beam::TBitmapSize s =
      Beam::BaseBitmapSize(int64_t(1) << 40, 0, 2, {0, 0, 5, 30000}, base, {60, 30});
  EXPECT_LE(int64_t(s.Width) * s.Height, MaxBitmapPixels);
}

}  // namespace

// A base drawn again for another opening is composed again only where it changed: with every
// other layer hidden (nothing else is composed then), the picture after each opening, turned and
// upright, growing and shrinking by a pixel or across many tiles, turning at the same time now
// and then, is the base drawn anew.
TEST_F(BeamWindow, ABaseDrawnForAnotherOpeningIsComposedAgainWhereItChanged) {
  Start();
  uint32_t seed = 99;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto onlyTheBase = [&] {
    for (int i = 0; i < form->Src->Layers.Count(); ++i)
      if (form->Src->Layers[i] != form->BaseLayer) form->Src->Layers[i]->SetVisible(false);
  };
  onlyTheBase();
  for (float angle : {33.3f, 0.0f, -121.7f}) {
    form->Angle = angle;
    form->Measurement = 60;
    Draw();
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(std::to_string(angle) + " step " + std::to_string(step));
      const int d = rnd(3) == 0 ? int(rnd(300)) - 150 : int(rnd(7)) - 3;
      form->Measurement = std::clamp(form->Measurement + float(d), 0.0f, 700.0f);
      if (rnd(5) == 0) form->Angle += 0.7f;
      Draw();
      onlyTheBase();
      TBitmap32 whole;
      whole.SetSize(form->Src->Width(), form->Src->Height());
      whole.Clear(0);
      form->BaseLayer->Paint(whole, whole.BoundsRect());
      const TRect held = form->Src->Buffer.PictureRect();
      int differ = 0;
      for (int y = held.Top; y < held.Bottom; ++y)
        for (int x = held.Left; x < held.Right; ++x) differ += Composed(x, y) != whole.Pixel(x, y);
      ASSERT_EQ(differ, 0) << "opening " << form->Measurement;
    }
  }
}
