// The compass's main window against fakes of the desktop: its creation, the reading in the
// window, the figure on its layer, the Shape submenu and its commands, the stacking of the
// measure-type controls, and options, units and skins that would break it.
#include <gtest/gtest.h>

#include <QDir>
#include <cfloat>

#include "compass/window_fixture.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Layers.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"

namespace {

class CompassWindow : public TCompassWindowTest {
 protected:
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Compass.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
  TMenuItem *ShapeItem(const QString &caption) {
    for (int i = 0; i < form->mnuShape->Count(); ++i) {
      TMenuItem *item = form->mnuShape->Items(i);
      if (item->Caption() == caption) return item;
      for (int j = 0; j < item->Count(); ++j)
        if (item->Items(j)->Caption() == caption) return item->Items(j);
    }
    return nullptr;
  }
  // The captions of every checked item of the Shape submenu and its submenus.
  QStringList CheckedShapeItems() {
    QStringList out;
    for (int i = 0; i < form->mnuShape->Count(); ++i) {
      TMenuItem *item = form->mnuShape->Items(i);
      if (item->Checked()) out << item->Caption();
      for (int j = 0; j < item->Count(); ++j)
        if (item->Items(j)->Checked()) out << item->Items(j)->Caption();
    }
    return out;
  }
  // The figure's square on the window (where it takes a hit, what it adds to the tool's bounds).
  TRect FigureSquare() const { return form->ShapeLayer->GetTransformedBounds(); }
  // The figure's picture at the window pixel (x, y).
  TColor32 FigurePixel(int x, int y) const {
    const TRotLayer *shape = form->ShapeLayer;
    return shape->Bitmap()->Pixel(x - int(shape->Position.X), y - int(shape->Position.Y));
  }
  // The measure-type controls' layers from the bottom, one letter each (R, C, A).
  QString MeasureTypeStack() {
    QString out;
    for (int i = 0; i < form->Src->Layers.Count(); ++i)
      for (int c = ccRadius; c <= ccArea; ++c) {
        const TButtonLayers &b = form->ButtonLayers[size_t(c)];
        for (TRotLayer *l : {b.Normal, b.Down, b.Over})
          if (l == form->Src->Layers[i]) out += "RCA"[c - ccRadius];
      }
    return out;
  }
};

TEST_F(CompassWindow, FirstStartPlacesTheCompassOnMonitorZeroAndWritesItsKeys) {
  PrimaryRightOfTheCorner();
  Start();
  EXPECT_EQ(form->OriginX, 1920 + 200);
  EXPECT_EQ(form->OriginY, 150);
  EXPECT_EQ(form->ExternalZoom, 1.0f);
  ExpectEveryOptionKeyWritten(TProgramKind::Compass, "Compass.ini");
  EXPECT_EQ(Ini("FirstTime"), "0");
  // The figure's layer is the topmost and takes a hit on its whole picture.
  ASSERT_NE(form->ShapeLayer, nullptr);
  EXPECT_EQ(form->ShapeLayer->Index(), form->Src->Layers.Count() - 1);
  EXPECT_FALSE(form->ShapeLayer->AlphaHit);
  // The compass's items in the menu: Shape after Skins, the locks after Sticky Angles, then the
  // measure types before Exit.
  EXPECT_EQ(Captions(form->PopupMenu1.Items()),
            QStringList({"Units", "Skins", "Shape", "Options", "-", "Sticky Angles", "Lock Angle",
                         "Lock Measurement", "-", "Radius", "Circumference", "Area", "-", "Exit",
                         "Show Compass"}));
  EXPECT_TRUE(form->mnuRadius->Checked());
}

TEST_F(CompassWindow, TheReadingFollowsTheUnitTheMeasureTypeAndTheZoom) {
  Start("Measurement=96\nShape=4\n");
  form->Units->SetSelectedUnit(1);  // inches: 96 px, two decimals
  struct Row {
    int type;
    float zoom;
    const char *text;
  };
  const Row rows[] = {{0, 1, "1"}, {1, 1, "8"}, {2, 1, "4"}, {0, 2, "2"}, {2, 0.5f, "1"}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    form->Options->MeasureType = r.type;
    form->ExternalZoom = r.zoom;
    Draw();
    EXPECT_EQ(form->ShownText, r.text);
    EXPECT_EQ(form->ShownValue, QString(r.text).toFloat());
    EXPECT_EQ(form->Caption(), QStringLiteral("Compass %1 Inches").arg(r.text));
    EXPECT_EQ(tray->Last()->toolTip, form->Caption());
  }
  // While a number is typed, the readout, the title and the notification area's hint keep it;
  // the value follows the opening.
  form->Options->MeasureType = 0;
  form->ExternalZoom = 1;
  form->Typing = true;
  form->ShownText = "12";
  form->Measurement = 192;
  Draw();
  EXPECT_EQ(form->ShownText, "12");
  EXPECT_EQ(form->Caption(), "Compass 1 Inches");
  EXPECT_EQ(tray->Last()->toolTip, "Compass 1 Inches");
  EXPECT_EQ(form->ShownValue, 2);
}

TEST_F(CompassWindow, AUnitThatCannotConvertReadsEmptyAndKeepsTheOpening) {
  Start("Measurement=100\n");
  // A unit an automation client added by its name only has no calibration.
  ASSERT_TRUE(form->Units->SetUnitName(2, "Grown"));
  form->Units->SetSelectedUnit(2);
  Draw();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form->ShownText, "");
  EXPECT_EQ(form->ShownValue, 0);
  EXPECT_EQ(form->Caption(), "Compass  Grown");
  // A new figure has no shown circumference to keep: the opening stays.
  form->Options->MeasureType = 1;
  form->NeedsRender = false;
  EXPECT_NO_THROW(form->SetShape(4));
  EXPECT_EQ(form->Measurement, 100);
  EXPECT_EQ(form->Options->Shape, 4);
  EXPECT_TRUE(form->NeedsRender);
}

TEST_F(CompassWindow, TheShapeMenuFollowsTheOptionsAndItsCommands) {
  Start("Shape=25\nScribe=1\nMeasurement=100\n");
  EXPECT_EQ(Captions(*form->mnuShape),
            QStringList({"Circle", "-", "Triangle - 3", "Square - 4", "Pentagon - 5", "Hexagon - 6",
                         "Heptagon - 7", "Octagon - 8", "Enneagon - 9", "10s", "20s", "30s", "-",
                         "Outscribe Polygons", "Inscribe Polygons"}));
  TMenuItem *icosi = form->mnuShape->Items(10)->Items(5);
  EXPECT_EQ(icosi->Caption(), "Icosikaipentagon - 25");
  EXPECT_EQ(icosi->Tag, 25);
  EXPECT_EQ(icosi->GroupIndex(), 7);
  EXPECT_EQ(form->mnuShape->Items(11)->Items(9)->Caption(), "Triacontakaienneagon - 39");
  EXPECT_EQ(CheckedShapeItems(), QStringList({"Icosikaipentagon - 25", "Inscribe Polygons"}));

  // The menu: the figure changes around the opening (the radius is shown), the item is checked
  // and the choice saved.
  ShapeItem("Hexagon - 6")->Click();
  EXPECT_EQ(form->Measurement, 100);
  EXPECT_EQ(CheckedShapeItems(), QStringList({"Hexagon - 6", "Inscribe Polygons"}));
  EXPECT_EQ(Ini("Shape"), "6");
  ShapeItem("Outscribe Polygons")->Click();
  EXPECT_EQ(Ini("Scribe"), "0");
  EXPECT_EQ(CheckedShapeItems(), QStringList({"Hexagon - 6", "Outscribe Polygons"}));

  // Automation: no shape item is left checked, and the scribe items keep their marks.
  form->SetShape(25);
  EXPECT_TRUE(CheckedShapeItems() == QStringList({"Outscribe Polygons"}));
  form->SetInscribe(true);
  EXPECT_EQ(Ini("Scribe"), "1");
  EXPECT_TRUE(CheckedShapeItems() == QStringList({"Outscribe Polygons"}));
}

TEST_F(CompassWindow, ANewFigureKeepsTheShownCircumferenceOrArea) {
  struct Row {
    const char *name;
    int type;
    bool inscribe;  // SetInscribe(true) instead of SetShape
    int shape;
    const char *before;
    float opening;
  };
  // A circle of 100 px in pixels: circumference 628, area 31416.
  const Row rows[] = {
      {"circumference, hexagon around", 1, false, 6, "628", 91},
      {"area, square around", 2, false, 4, "31416", 89},
      {"area, the same circle inscribed", 2, true, 0, "31416", 100},
      {"radius: the opening stays", 0, false, 3, "100", 100},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Start(QStringLiteral("Measurement=100\nMeasureType=%1\n").arg(r.type));
    Draw();
    EXPECT_EQ(form->ShownText, r.before);
    form->Typing = true;
    if (r.inscribe)
      form->SetInscribe(true);
    else
      form->SetShape(r.shape);
    EXPECT_EQ(form->Measurement, r.opening);
    EXPECT_EQ(form->Typing, r.type == 0);  // the re-fit ends typing
    EXPECT_TRUE(form->NeedsRender);
  }
}

TEST_F(CompassWindow, TheCurrentMeasureTypesControlLiesAboveTheOtherTwo) {
  Start();
  // Made in the order Radius, Circumference, Area; the build puts the radius on top.
  EXPECT_EQ(MeasureTypeStack(), "CCCAAARRR");
  struct Row {
    int type;
    const char *stack;
    TMenuItem *TfrmMain::*item;
  };
  const Row rows[] = {
      {1, "AAARRRCCC", &TfrmMain::mnuCircumference},
      {2, "RRRCCCAAA", &TfrmMain::mnuArea},
      {0, "CCCAAARRR", &TfrmMain::mnuRadius},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.type);
    form->Options->MeasureType = r.type;
    form->ApplyMeasureType();
    EXPECT_EQ(MeasureTypeStack(), r.stack);
    const TButtonLayers &top = form->ButtonLayers[size_t(ccRadius + r.type)];
    EXPECT_EQ(top.Down->Index(), top.Over->Index() - 1);
    EXPECT_EQ(top.Normal->Index(), top.Over->Index() - 2);
    EXPECT_TRUE((form.get()->*r.item)->Checked());
    EXPECT_EQ(form->ShapeLayer->Index(), form->Src->Layers.Count() - 1);
  }
  EXPECT_FALSE(form->mnuArea->Checked());
  EXPECT_EQ(Ini("MeasureType"), "0");  // the type is not saved by these
}

TEST_F(CompassWindow, EditedFigureOptionsAreReadInTheirRanges) {
  struct Row {
    const char *ini;
    int32_t shape, scribe, type;
    int32_t side;       // of the figure's picture, wholly on the window
    const char *text;   // the reading
  };
  // The opening 10 at (400, 300): the needle at (402, 335).
  const Row rows[] = {
      {"Shape=2\n", 0, 0, 0, 24, "10"},
      {"Shape=-3\nMeasureType=1\n", 0, 0, 1, 24, "63"},
      {"Shape=40\n", 0, 0, 0, 24, "10"},
      // Drawn and read as a square around the circle, both.
      {"Shape=4\nScribe=2\nMeasureType=1\n", 4, 0, 1, 32, "80"},
      {"MeasureType=7\n", 0, 0, 0, 24, "10"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.ini);
    Start(QStringLiteral("X=400\nY=300\nMeasurement=10\n") + r.ini);
    Draw();
    EXPECT_EQ(form->Options->Shape, r.shape);
    EXPECT_EQ(form->Options->Scribe, r.scribe);
    EXPECT_EQ(form->Options->MeasureType, r.type);
    EXPECT_EQ(FigureSquare().Width(), r.side);
    EXPECT_EQ(FigureSquare().Height(), r.side);
    EXPECT_EQ(form->ShownText, r.text);
    if (r.shape == 0) {
      EXPECT_TRUE(ShapeItem("Circle")->Checked());
    }
  }
}

TEST_F(CompassWindow, TheFigureIsDrawnAroundTheNeedleInTheBaseColour) {
  Start("X=400\nY=300\nMeasurement=100\nSelectedBaseColor=1\nQuality=0\n");
  Draw();
  TRotLayer *shape = form->ShapeLayer;
  // The needle at (402, 335) is the square's pixel (101, 101).
  EXPECT_EQ(FigureSquare(), (TRect{301, 234, 505, 438}));
  EXPECT_EQ(shape->Angle, 0);
  EXPECT_EQ(FigurePixel(302, 335), 0xFF00FF00u);  // the skin's second base colour, plain
  EXPECT_EQ(FigurePixel(502, 335), 0xFF00FF00u);  // the pencil point's side
  EXPECT_EQ(FigurePixel(402, 335), 0x0000FF00u);  // clear inside, in the colour
  // The whole square takes a hit, the transparent inside too.
  EXPECT_TRUE(TToolMainForm::Hit(shape, 402, 335));
  // On the composed picture: the outline, and after a smaller opening nothing left of it there.
  EXPECT_EQ(Composed(302, 335), 0xFF00FF00u);
  form->Measurement = 80;
  Draw();
  EXPECT_EQ(Composed(302, 335) >> 24, 0u);
  EXPECT_EQ(Composed(322, 335), 0xFF00FF00u);
  // A square around the circle, turned by 45 degrees at the same size: its right side at
  // x 482 is cleared away, its corner drawn at 402 + 113.
  form->Options->Shape = 4;
  Draw();
  EXPECT_EQ(Composed(482, 335), 0xFF00FF00u);
  const TRect square = FigureSquare();
  const TColor32 *picture = shape->Bitmap()->Bits();
  form->Angle = 45;
  Draw();
  EXPECT_EQ(FigureSquare(), square);
  EXPECT_EQ(shape->Bitmap()->Bits(), picture);  // the same picture, drawn again
  EXPECT_EQ(Composed(482, 335) >> 24, 0u);
  EXPECT_EQ(Composed(515, 335), 0xFF00FF00u);

  // Off the window, the figure has no picture and no part in the tool's bounds.
  form->Measurement = 10;
  form->OriginX = -500;
  form->OriginY = 300;
  Draw();
  EXPECT_FALSE(shape->Visible());
}

TEST_F(CompassWindow, TheNextBaseColourFollowsTheShownOneAfterTheMenuReadANewSkinList) {
  Start("Measurement=100\nSelectedBaseColor=1\nQuality=0\n");
  Draw();
  ASSERT_EQ(form->ShapeLayer->Bitmap()->Pixel(1, 101), 0xFF00FF00u);  // the second colour
  // A skin added while the compass runs: the menu reads the skins anew, and with them the
  // current skin, which knows nothing of the colour the figure shows.
  const QString added = folder + "skins/Added/";
  QDir().mkpath(added);
  TestEnv::writeFile(added + "added.ini", TestEnv::readFile(folder + "default/default.ini"));
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_EQ(form->Skins->Paths.count(), 2);
  Key('C');
  EXPECT_EQ(form->Options->SelectedBaseColor, 2);
  Draw();
  EXPECT_EQ(form->ShapeLayer->Bitmap()->Pixel(1, 101), 0xFF0000FFu);  // the third
}

TEST_F(CompassWindow, TheLargestFigureOnAWideDesktopKeepsItsPictureWithinTheWindow) {
  struct Row {
    int width, height;
    const char *ini;
  };
  const Row rows[] = {
      {3840, 2160, "Shape=3\n"},                     // drawn radius 9212: a square of 18428 px
      {11520, 2160, "Shape=3\n"},                    // beyond the 16.16 range
      {11520, 2160, "Shape=0\n"},
      {1920, 1080, "Shape=3\nMaxLength=2000000000\n"},  // an edited MaxLength
      {1920, 1080, "Shape=0\nMaxLength=2000000000\n"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(r.width).arg(r.height).arg(r.ini).toStdString());
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, r.width, r.height, true)});
    Start(QStringLiteral("Measurement=2000000000\n") + r.ini);
    updates = 0;
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(form->Measurement, form->MaxLength);
    const TBitmap32 &bm = *form->ShapeLayer->Bitmap();
    EXPECT_LE(bm.Width(), r.width);
    EXPECT_LE(bm.Height(), r.height);
    // Turning it draws again (a degree per frame).
    form->Angle = 1;
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(updates, 2);
  }
}

// The pictures follow what is shown now: the figure's picture, the composed picture and its
// faded copy grow with a figure across the desktop and shrink again with it.
TEST_F(CompassWindow, ThePicturesShrinkAgainWithTheFigure) {
  Start("X=400\nY=300\nMeasurement=100\nShape=3\n");
  Draw();
  auto pixels = [](const TBitmap32 &b) { return int64_t(b.Width()) * b.Height(); };
  const int64_t figure = pixels(*form->ShapeLayer->Bitmap()), picture = pixels(form->Src->Buffer);
  form->Measurement = 360;
  form->OriginX = 960;
  form->OriginY = 540;
  Draw();
  EXPECT_GT(pixels(*form->ShapeLayer->Bitmap()), 1000000);
  EXPECT_GT(pixels(form->Src->Buffer), 1000000);
  form->Measurement = 100;
  form->OriginX = 400;
  form->OriginY = 300;
  Draw();
  EXPECT_LE(pixels(*form->ShapeLayer->Bitmap()), 2 * figure);
  EXPECT_LE(pixels(form->Src->Buffer), 2 * picture);
}

TEST_F(CompassWindow, AnAbsurdZoomKeepsTheReadingFinite) {
  Start("Measurement=100\nMeasureType=2\n");
  form->ExternalZoom = 3e38f;
  Draw();
  EXPECT_EQ(form->ShownValue, FLT_MAX);
  EXPECT_FALSE(form->ShownText.isEmpty());
}

TEST_F(CompassWindow, ASkinWhoseImageCannotBeReadKeepsThePicture) {
  Start("Measurement=100\n");
  Draw();
  // A bitmap reports itself (and would end the program: here it only reports); a PNG is
  // reported by the skin list.
  struct KeepRunning {
    std::function<void()> saved = TCaliperSkin::UnrecoverableImageHandler();
    KeepRunning() { TCaliperSkin::UnrecoverableImageHandler() = nullptr; }
    ~KeepRunning() { TCaliperSkin::UnrecoverableImageHandler() = saved; }
  } keepRunning;
  const QString defaultIni = QString::fromUtf8(TestEnv::readFile(folder + "default/default.ini"));
  for (const char *image : {"broken.bmp", "broken.png"}) {
    SCOPED_TRACE(image);
    const QString broken = folder + "skins/Broken/";
    QDir().mkpath(broken);
    QString ini = defaultIni;
    ini.replace("Image=skin.png", QString("Image=") + image);
    TestEnv::writeFile(broken + "broken.ini", ini.toUtf8());
    TestEnv::writeFile(broken + image, "BMnot really a picture");
    form->PopupMenu1Popup(&form->PopupMenu1);
    ASSERT_EQ(form->Skins->Paths.count(), 2);
    prompts->messages.clear();
    TRotLayer *shape = form->ShapeLayer, *base = form->BaseLayer;
    EXPECT_FALSE(form->SelectSkin(1));
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(form->Skins->Index, 0);
    EXPECT_EQ(form->ShapeLayer, shape);
    EXPECT_EQ(form->BaseLayer, base);
    updates = 0;
    Draw();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(FigureSquare().Width(), 204);
    EXPECT_GT(form->BaseLayer->Bitmap()->Width(), 0);
    QDir(broken).removeRecursively();
    form->PopupMenu1Popup(&form->PopupMenu1);
  }
}

}  // namespace
