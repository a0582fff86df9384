// The compass's own interaction against fakes of the desktop: the measure-type controls lying on
// one spot (only the current type's takes the press and the hover), the figure counting as the
// base where a drag starts, the typed calculator in every column, the paste of a radius, the key
// map and the menu tree with its measure-type items.
#include <gtest/gtest.h>

#include "compass/window_fixture.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "platform/os/Clipboard.h"
#include "platform/rtl/IniFiles.h"

namespace {

class CompassInteraction : public TCompassWindowTest {
 protected:
  // The compass at (300, 200), opening 100, angle 0, with the options' lines `ini`, drawn.
  TfrmMain &Open(const QString &ini = QString()) {
    Start(ini + "X=300\nY=200\nAngle=0\nMeasurement=100\n");  // the first of a key counts
    form->CtrlDown = [this] { return input->modifiers.Contains(ssCtrl); };
    form->OnCloseQuery = [this](TForm *, bool &CanClose) {
      closes << (form->CloseExits ? "exit" : "hide");
      CanClose = false;
    };
    form->OpenHelpWindow = [this] { closes << "help"; };
    CatchErrors();
    Draw();
    return *form;
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Compass.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
  // A still click: press and release at one point, with a redraw after it as the idle gives.
  void Click(QPoint p) {
    Press(p);
    Release(p);
    Draw();
  }
  QStringList closes;
};

TEST_F(CompassInteraction, AStillClickOnTheMeasureTypeButtonCyclesFromEveryTypeAndAfterARebuild) {
  for (int start : {0, 1, 2}) {
    SCOPED_TRACE(start);
    Open(QStringLiteral("MeasureType=%1\n").arg(start));
    const QPoint spot = ControlAt(ccRadius);
    ASSERT_EQ(spot, ControlAt(ccArea));  // the three lie on one spot
    int type = start;
    for (int i = 0; i < 4; ++i) {
      if (i == 2) {
        Key('C');  // a rebuild of the layers keeps the current type on top
        Draw();
      }
      Click(spot);
      type = (type + 1) % 3;
      EXPECT_EQ(form->Options->MeasureType, type);
      // Only the current type's control shows a look beyond its normal one.
      for (int c = ccRadius; c <= ccArea; ++c)
        if (c != ccRadius + type) {
          EXPECT_FALSE(form->ButtonLayers[size_t(c)].Down->Visible()) << c;
          EXPECT_FALSE(form->ButtonLayers[size_t(c)].Over->Visible()) << c;
        }
    }
    EXPECT_TRUE((type == 0 ? form->mnuRadius : type == 1 ? form->mnuCircumference : form->mnuArea)
                    ->Checked());
    EXPECT_EQ(Ini("MeasureType"), QString::number(start));  // never saved by the click
  }
}

TEST_F(CompassInteraction, TheHoverOffersOnlyTheCurrentMeasureTypeAndItsTip) {
  Open("MeasureType=1\n");
  const QPoint spot = ControlAt(ccRadius);
  MoveTo(spot);
  EXPECT_TRUE(form->ButtonLayers[ccCircumference].Over->Visible());
  EXPECT_FALSE(form->ButtonLayers[ccRadius].Over->Visible());
  EXPECT_EQ(form->SrcHint, "Circumference Measured - click to change");
  EXPECT_EQ(form->SrcCursor, 3);
  MoveTo(spot, ssShift);
  EXPECT_EQ(form->SrcCursor, 13);  // the control's modifier shape
  // A press after the hover (its look drawn) and the release cycle as a still click does.
  Draw();
  Press(spot);
  MoveTo(spot);
  Release(spot);
  EXPECT_EQ(form->Options->MeasureType, 2);
}

TEST_F(CompassInteraction, TheFigureCountsAsTheBaseWhereADragStartsButNotForThePointer) {
  Open("Shape=4\nMeasurement=300\n");
  // A point of the figure's square far from the legs (left of the needle point).
  const QPoint p(int(form->OriginX + form->PivotX()) - 250, int(form->OriginY + form->PivotY()));
  ASSERT_TRUE(TToolMainForm::Hit(form->ShapeLayer, p.x(), p.y()));
  ASSERT_FALSE(TToolMainForm::Hit(form->BaseLayer, p.x(), p.y()));
  form->SetSrcCursor(1);
  MoveTo(p, ssShift);
  EXPECT_EQ(form->SrcCursor, 1);  // not a base part for the pointer
  Draw();
  Press(p);
  EXPECT_EQ(form->DragPart, 0);
  MoveTo(p + QPoint(15, -5));
  Release(p + QPoint(15, -5));
  EXPECT_EQ(QPoint(form->OriginX, form->OriginY), QPoint(315, 195));
}

TEST_F(CompassInteraction, TypedValuesAreReadInTheCurrentMeasureType) {
  struct Row {
    const char *name;
    QString ini;  // beside an opening of 100 px in pixels and a circle
    float zoom;
    const char *typed;
    float opening;
    bool typing;  // still typing afterwards (an error)
  };
  const QString circumference = "MeasureType=1\n", area = "MeasureType=2\n";
  const Row rows[] = {
      {"circumference set: 628 / 2 pi", circumference, 1, "628", 100, false},
      {"circumference add", circumference, 1, "+62.83", 110, false},
      {"circumference subtract", circumference, 1, "-62.83", 90, false},
      {"circumference multiply", circumference, 1, "*2", 200, false},
      {"circumference divide", circumference, 1, "/4", 25, false},
      {"circumference divide by 0", circumference, 1, "/0", 100, false},
      {"circumference multiply by 0", circumference, 1, "*0", 0, false},
      // A new opening of half a pixel goes to the even neighbour.
      {"circumference multiply to 2.5 px", circumference + "Measurement=5\n", 1, "*0.5", 2, false},
      {"circumference multiply to 3.5 px", circumference + "Measurement=7\n", 1, "*0.5", 4, false},
      {"circumference of a square around", circumference + "Shape=4\n", 1, "800", 100, false},
      {"circumference at zoom 0.5", circumference, 0.5f, "314.16", 100, false},
      {"circumference beyond a whole number of pixels", circumference, 1,
       "*1000000000000000000000000000000", 100, false},
      {"circumference not a number", circumference, 1, ".", 100, true},
      {"area set", area, 1, "31416", 100, false},
      {"area add", area, 1, "+31416", 141, false},
      {"area subtract below 0", area, 1, "-40000", 100, false},
      {"area multiply", area, 1, "*4", 200, false},
      {"area divide", area, 1, "/4", 50, false},
      {"area divide by 0", area, 1, "/0", 100, false},
      {"area multiply by 0", area, 1, "*0", 0, false},
      {"area multiply to 2.5 px", area + "Measurement=5\n", 1, "*0.25", 2, false},
      {"area multiply to 3.5 px", area + "Measurement=7\n", 1, "*0.25", 4, false},
      // h = 54772 px: its square is beyond 32 bits.
      {"area add a large value", area, 1, "+3000000000", 30902, false},
      {"area beyond a whole number of pixels", area, 1, "*1000000000000000000000000000000", 100,
       false},
      {"area of an inscribed hexagon", area + "Shape=6\nScribe=1\n", 1, "25981", 100, false},
      {"radius", QString(), 1, "/4", 25, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Open(r.ini);
    form->ExternalZoom = r.zoom;
    Draw();
    errors.clear();
    Type(r.typed);
    Enter();
    EXPECT_EQ(form->Measurement, r.opening);
    EXPECT_EQ(form->Typing, r.typing);
    EXPECT_EQ(!errors.isEmpty(), r.typing);
    EXPECT_TRUE(form->NeedsRender);
  }
}

TEST_F(CompassInteraction, AZoomOrACalibrationOf0KeepsTheOpening) {
  struct Row {
    const char *name;
    QString ini;
    bool grownUnit;  // a unit an automation client added: no calibration
    float zoom;
    const char *typed;
    bool error;  // the radius row reports it; the figure's columns end typing silently
  };
  const Row rows[] = {
      {"radius, zoom 0", QString(), false, 0, "50", true},
      {"radius, no calibration", QString(), true, 1, "50", true},
      {"circumference, zoom 0", "MeasureType=1\n", false, 0, "628", false},
      {"area, no calibration", "MeasureType=2\n", true, 1, "+100", false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Open(r.ini);
    if (r.grownUnit) {
      ASSERT_TRUE(form->Units->SetUnitName(5, "Grown"));
      form->Units->SetSelectedUnit(5);
    }
    form->ExternalZoom = r.zoom;
    errors.clear();
    Type(r.typed);
    Enter();
    EXPECT_EQ(form->Measurement, 100);
    EXPECT_EQ(!errors.isEmpty(), r.error);
    EXPECT_EQ(form->Typing, r.error);
    clipboard->text = "25";
    form->Typing = false;
    Key('V', ssCtrl);
    EXPECT_EQ(form->Measurement, 100);
  }
}

TEST_F(CompassInteraction, TheLastMoveOfAPencilDragIsKeptWhenTheReleaseComesFirst) {
  Open("StickyAngle=0\n");
  // The pencil leg 40 px beyond the needle point (past the base), dragged down in two moves; the
  // second one and the release come before any redraw.
  const QPoint p(int(form->OriginX + form->PivotX()) + 140, int(form->OriginY + form->PivotY()));
  ASSERT_TRUE(TToolMainForm::Hit(form->SlideLayer, p.x(), p.y()));
  Press(p);
  MoveTo(p + QPoint(0, 30));
  Draw();
  const float drawn = form->Angle;
  MoveTo(p + QPoint(0, 60));
  Release(p + QPoint(0, 60));
  EXPECT_GT(form->Angle, drawn);
  EXPECT_EQ(form->ShownAngle, form->Angle);
  Draw();
  EXPECT_EQ(form->Options->Angle, form->Angle);  // what the next save writes
}

TEST_F(CompassInteraction, APasteIsARadiusWhateverTheMeasureType) {
  Open("MeasureType=2\n");
  clipboard->text = "25";
  Key('V', ssCtrl);
  EXPECT_EQ(form->Measurement, 25);
  Draw();
  EXPECT_EQ(form->ShownText, "1963");  // the area of that circle
  Key('C', ssCtrl);
  EXPECT_EQ(clipboard->text, "1963");
}

TEST_F(CompassInteraction, TheKeyMap) {
  struct Row {
    const char *name;
    uint16_t key;
    TShiftState shift;
    float angle, opening;
    QPoint origin;
  };
  // From angle 30, opening 100 at (300, 200).
  const Row rows[] = {
      {"Shift+Right widens at 30 degrees", VK_RIGHT, ssShift, 30, 101, {300, 200}},
      {"Shift+Left narrows", VK_LEFT, ssShift, 30, 99, {300, 200}},
      {"Alt chooses no other part", VK_RIGHT, ssShift | ssAlt, 30, 101, {300, 200}},
      {"Ctrl makes 10", VK_RIGHT, ssShift | ssCtrl, 30, 110, {300, 200}},
      {"Shift+period turns", VK_OEM_PERIOD, ssShift, 31, 100, {300, 200}},
      {"Shift+comma turns back 10", VK_OEM_COMMA, ssShift | ssCtrl, 20, 100, {300, 200}},
      {"Up moves", VK_UP, {}, 30, 100, {300, 199}},
      {"Ctrl+Right moves 10", VK_RIGHT, ssCtrl, 30, 100, {310, 200}},
      {"F flips up", 'F', {}, 45, 100, {300, 200}},
      {"L flips down", 'L', {}, 0, 100, {300, 200}},
      {"I is not a key of the compass", 'I', {}, 30, 100, {300, 200}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Open("Angle=30\n");
    Key(r.key, r.shift);
    EXPECT_EQ(form->Angle, r.angle);
    EXPECT_EQ(form->Measurement, r.opening);
    EXPECT_EQ(QPoint(form->OriginX, form->OriginY), r.origin);
    EXPECT_TRUE(form->NeedsRender);
  }
  Open();
  Key('S');
  EXPECT_EQ(Ini("StickyAngle"), "0");
  Key('A');
  EXPECT_EQ(Ini("LockAngle"), "1");
  Key(VK_F1);
  Key('Q');
  EXPECT_EQ(closes, QStringList({"help", "exit"}));
}

TEST_F(CompassInteraction, TheMenuTreeAndTheMeasureTypeItems) {
  Open();
  EXPECT_EQ(Captions(form->PopupMenu1.Items()),
            QStringList({"Units", "Skins", "Shape", "Options", "-", "Sticky Angles", "Lock Angle",
                         "Lock Measurement", "-", "Radius", "Circumference", "Area", "-", "Exit",
                         "Show Compass"}));
  EXPECT_EQ(Captions(*form->mnuUnits), QStringList({"Calibrate Units", "-", "Pixels", "Inches"}));
  EXPECT_EQ(Captions(*form->mnuOptions),
            QStringList({"Stay On Top", "Show Tooltips", "Run at StartUp", "Hide Splash Screen",
                         "-", "Transparency", "Magnifier", "Center On Screen", "-", "Help",
                         "Visit Website"}));

  form->mnuArea->Click();
  EXPECT_EQ(form->Options->MeasureType, 2);
  EXPECT_TRUE(form->mnuArea->Checked());
  EXPECT_FALSE(form->mnuRadius->Checked());
  EXPECT_GT(form->ButtonLayers[ccArea].Normal->Index(), form->ButtonLayers[ccRadius].Over->Index());
  Draw();
  EXPECT_EQ(form->ShownText, "31416");
  form->mnuCircumference->Click();
  Draw();
  EXPECT_EQ(form->ShownText, "628");
  EXPECT_EQ(Ini("MeasureType"), "<missing>");  // not saved
}

}  // namespace
