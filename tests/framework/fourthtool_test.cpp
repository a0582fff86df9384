// A tool that is none of the three: its skin and options come from its own layout and key list,
// and nothing of another tool's (keys, controls, version key, attach rules) is read or written
// for it. The files below hold the other tools' keys as well, with values that would show.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string_view>

#include <QImage>

#include "framework/ProgramIdentity.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestEnv.h"

namespace {

// A gauge: a needle on a dial, with a close, a tilt and a menu control.
constexpr std::array<std::string_view, 3> kGaugeControls = {"Close", "Tilt", "Menu"};
const TSkinLayout kGaugeSkin{"Gauge", "GaugeVersion", {"BaseColors", "BaseCenter"},
                             kGaugeControls,
                             {TAttachCodes::Sides, TLookFallback::FirstNonEmpty}};
const QStringList kGaugeOptionKeys = {"Angle", "LockAngle", "Shape"};

QString GaugeSkin() {
  const QString dir = TestEnv::newFolder("gauge");
  QImage image(200, 100, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 255));
  EXPECT_TRUE(image.save(dir + "/gauge.png", "PNG"));
  TestEnv::writeFile(dir + "/gauge.ini",
                     "[General]\nName=Dial\nGaugeVersion=5\nProtractorVersion=9\nCaliperVersion=9\n"
                     "[Main]\nBaseColors=112233, 445566\nSlideAColors=abcdef\nSlideColors=abcdef\n"
                     "OuterSlideEdge=1\n"
                     "[Horizontal]\nImage=gauge.png\nSlideRect=0, 0, 50, 10\nSlideBRect=0, 20, 50, 10\n"
                     "CurveEdge=30\nBaseCenter=40, 50\nSlideCenter=5, 5\nBasePadsRects=1, 2, 3, 4\n"
                     "BasePanelRect=0, 0, 10, 10\n"
                     "CloseRect=10, 10, 8, 8, 3\nTiltRect=30, 10, 8, 8, 2\nFlipARect=50, 10, 8, 8, 1\n"
                     "[HorizontalControls]\nTiltRect=60, 60, 8, 8\n");
  return dir + "/gauge.ini";
}

TEST(FourthTool, ItsSkinReadsItsOwnLayoutAndNothingOfTheOtherTools) {
  TPromptRecorderGuard prompts;
  TCaliperSkin s(GaugeSkin(), kGaugeSkin);
  EXPECT_FALSE(s.Kind.has_value());

  // Its version key, and the message names it (once: the others' keys are not read).
  ASSERT_EQ(prompts->messages.size(), 1);
  EXPECT_TRUE(prompts->messages[0].startsWith(
      "The skin \"Dial\" is made for version 5 of the Gauge.\r\n\r\n"))
      << prompts->messages[0].toStdString();
  EXPECT_EQ(s.ProtractorVersion, 4);
  EXPECT_EQ(s.CaliperVersion, 4);

  // Its own keys.
  EXPECT_EQ(s.BaseColors, (QStringList{"112233", "445566"}));
  EXPECT_EQ(s.BaseCenter, (TPoint{40, 50}));
  EXPECT_EQ(s.SlideRect, (TRect{0, 0, 50, 10}));  // a key every skin has
  // None of the protractor's, nor of the beam tools'.
  EXPECT_TRUE(s.SlideAColors.isEmpty());
  EXPECT_TRUE(s.SlideBRect.IsZero());
  EXPECT_EQ(s.CurveEdge, 12);
  EXPECT_EQ(s.SlideCenter, (TPoint{0, 0}));
  EXPECT_TRUE(s.SlideColors.isEmpty());
  EXPECT_FALSE(s.OuterSlideEdge);
  EXPECT_EQ(s.BasePadCount, 0);
  EXPECT_TRUE(s.BasePanelRect.IsZero());

  // Its controls in its order, one without a field of its own; another tool's control is not one.
  EXPECT_EQ(s.ControlNames(), (QStringList{"Close", "Tilt", "Menu"}));
  ASSERT_EQ(s.Controls().size(), 3u);
  EXPECT_EQ(s.Controls()[0], s.CloseRect);
  TRectPlus *tilt = s.Control("Tilt");
  ASSERT_NE(tilt, nullptr);
  EXPECT_EQ(s.Controls()[1], tilt);
  EXPECT_EQ(s.Control("FlipA"), nullptr);
  EXPECT_TRUE(s.FlipARect->Rects[0].IsZero());
  // The attach codes and the look fallback of its rules, not the arms' of the protractor.
  EXPECT_FALSE(s.CloseRect->OnBase);
  EXPECT_TRUE(s.CloseRect->OnPanel);
  EXPECT_FALSE(s.CloseRect->AttachA || s.CloseRect->AttachB || s.CloseRect->AttachBase);
  EXPECT_TRUE(tilt->OnBase && tilt->OnPanel);
  EXPECT_EQ(tilt->GetRect(1), (TRect{60, 60, 68, 68}));  // pressed -> hover -> normal
  EXPECT_TRUE(tilt->Rects[1].IsZero());                   // nothing stored
}

TEST(FourthTool, ItsOptionsReadAndWriteItsOwnKeySetOnly) {
  TDecimalSeparatorGuard sep{'.'};
  EXPECT_EQ(TCaliperOptions::KeySet(kGaugeOptionKeys).size(), 18u);  // 15 every tool has, 3 own

  const QString path = TestEnv::newFolder("gauge") + "/Gauge.ini";
  TestEnv::writeFile(path,
                     "[Options]\nAngleA=33\nLinkAngles=1\nMeasurement=250\nAngle=12\nLockAngle=1\n"
                     "Shape=2\nStayOnTop=0\n");
  TCaliperOptions o(path, kGaugeOptionKeys);
  EXPECT_FALSE(o.Kind().has_value());
  EXPECT_EQ(o.Angle, 12.0f);
  EXPECT_TRUE(o.LockAngle);
  EXPECT_FALSE(o.StayOnTop);
  EXPECT_EQ(o.Shape, 0);  // the key's sound range holds in any key set
  EXPECT_EQ(o.AngleA, 0.0f);
  EXPECT_FALSE(o.LinkAngles);
  EXPECT_EQ(o.Measurement, 100.0f);

  // Save writes its set in the one order after the keys the file held (the others' untouched).
  o.AngleA = 77;
  o.Measurement = 77;
  o.Angle = 45;
  o.Save();
  ASSERT_TRUE(o.LastSaveOk());
  TMemIniFile back(path);
  EXPECT_EQ(back.ReadSection("Options"),
            (QString("AngleA LinkAngles Measurement Angle LockAngle Shape StayOnTop FirstTime "
                     "RunAtStart skinPath HideSplash Quality Transparency StickyAngle "
                     "SystemTrayIcon RightClickMenu Tooltips ShowMinimizeBalloon X Y")
                 .split(' ')));
  EXPECT_EQ(back.ReadString("Options", "AngleA", ""), "33");
  EXPECT_EQ(back.ReadString("Options", "Measurement", ""), "250");
  EXPECT_EQ(back.ReadString("Options", "Angle", ""), "45");
  EXPECT_EQ(back.ReadString("Options", "Shape", ""), "0");
}

TEST(FourthTool, AKeyOrKindNobodyHoldsIsAnErrorNotAnotherToolsDefault) {
  TPromptRecorderGuard prompts;
  EXPECT_THROW(TCaliperOptions::KeySet(QStringList{"Zoom"}), std::invalid_argument);
  EXPECT_THROW(TCaliperOptions::KeySet(QStringList{"StayOnTop"}), std::invalid_argument);
  TSkinLayout typo = kGaugeSkin;
  typo.OwnKeys << "SlideDRect";
  EXPECT_THROW(TCaliperSkin(GaugeSkin(), typo), std::invalid_argument);
  const auto unknown = static_cast<TProgramKind>(3);
  EXPECT_THROW(ProgramIdentity(unknown), std::logic_error);
  EXPECT_THROW(TCaliperSkin(GaugeSkin(), unknown), std::logic_error);
}

}  // namespace
