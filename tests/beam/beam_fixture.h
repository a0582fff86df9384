#pragma once
// A minimal beam tool on TBeamToolForm for the tests of the beam core, on a small skin of its own
// (the shared test image, 120 x 80: a red base at (0, 0, 60, 30), a blue slide at (0, 30, 100, 10),
// the control looks at (0, 50)):
//
//   BaseRect 0, 0, 60, 30 and BaseEdge 10: the pivot x is 10;
//   BarRect 20, 32, 5, 7: a blue tile 5 wide and 7 high (odd) at top 32, so the pivot y is 35;
//   SlideRect 0, 30, 100, 10 and SlideEdge 4;
//   a base panel whose anchor lies 10 px above the pivot line, and a slide panel;
//   one control per attach code: Close on the base, Flip on the slide, Menu on the base panel,
//   Angle on the slide panel; the readout on the slide.
//
// The tool's own hooks record when the beam calls them and add a marker layer each, so that a
// test sees where in the stack they run.
#include <gtest/gtest.h>

#include <QRect>
#include <QStringList>

#include "framework/beam/BeamToolForm.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperSkin.h"
#include "platform/gfx/Layers.h"
#include "support/SkinIni.h"
#include "support/TestEnv.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

class TBeamTool : public TBeamToolForm {
 public:
  TBeamTool() : TBeamToolForm(TProgramKind::Compass) {
    table.assign(18, TControlInfo{{}, paRelease, 0, 0, false, nullptr});
    table[0] = {{}, paClose, 0, 0, false, nullptr};
  }

  std::vector<TControlInfo> table;
  QStringList calls;
  TRotLayer *AfterBase = nullptr, *AfterSlide = nullptr, *AfterControls = nullptr;
  int32_t extra = 2;

 protected:
  void ApplyToolChecks() override {}
  std::span<const TControlInfo> ControlTable() const override { return table; }
  void ZeroItemClick(TMenuItem *) override {}
  void SyncSkinColors() override {}
  void ForgetBeamLayers() override { AfterBase = AfterSlide = AfterControls = nullptr; }
  void BuildAfterBase(TCaliperSkin &, const TBitmap32 &) override {
    calls << "AfterBase";
    AfterBase = Marker();
  }
  void BuildAfterSlide(TCaliperSkin &, const TBitmap32 &) override {
    calls << "AfterSlide";
    AfterSlide = Marker();
  }
  void BuildAfterControls(TCaliperSkin &) override {
    calls << "AfterControls";
    AfterControls = Marker();
  }
  void CountBeamLayers(TLayerBudget &, const TCaliperSkin &) const override {}
  int32_t BaseWidthExtra(const TCaliperSkin &) const override { return extra; }
  void PlaceBeamLayers() override { calls << "PlaceBeamLayers"; }
  QString ReadingText() const override { return QString::number(Measurement); }
  bool HitsBaseExtra(int X, int Y) const override { return extraPart.contains(X, Y); }
  void DragSlidePart(int32_t X, int32_t Y, bool LockAngle, bool LockMeasurement) override {
    calls << QStringLiteral("DragSlide %1 %2").arg(LockAngle).arg(LockMeasurement);
    DragLeg(X, Y, LockAngle, LockMeasurement);
  }
  void ToolControlReleased(int c) override { calls << QStringLiteral("Released %1").arg(c); }
  void ToolLetterKey(uint16_t Key, TShiftState) override {
    calls << QStringLiteral("Letter %1").arg(QChar(Key));
  }
  float ZeroOffsetTerm() const override { return zeroOffset; }
  bool ColumnEnter(int Op, const QString &Number) override {
    if (!column) return false;
    calls << QStringLiteral("Column %1 %2").arg(Op).arg(Number);
    return true;
  }
  void BeforeLeftPress() override { calls << "BeforeLeftPress"; }
  void BeforeEnter() override { calls << "BeforeEnter"; }

 public:
  // What the tool's own hooks answer: a window rectangle that counts as base, the zero offset,
  // whether typed values go to a column of the tool's own.
  QRect extraPart;
  float zeroOffset = 0;
  bool column = false;

 private:
  // An empty layer, hidden so that it takes no part in the tool's bounds.
  TRotLayer *Marker() {
    TRotLayer *l = NewLayer(true);
    l->SetVisible(false);
    return l;
  }
};

namespace BeamSkin {
// The skin described above; `replace` gives other values for some of its keys ("Key=value"
// lines of the Horizontal section), `drop` leaves keys out.
inline QString Ini(const QStringList &replace = {}, const QStringList &drop = {}) {
  QStringList keys = {
      "Image=skin.png",
      "BaseRect=0, 0, 60, 30",
      "BaseEdge=10",
      "SlideRect=0, 30, 100, 10",
      "SlideEdge=4",
      "BarRect=20, 32, 5, 7",
      "BasePanelRect=60, 0, 20, 20",
      "BasePanelCenter=70, 10",
      "BasePanelAnchor=40, 25",
      "SlidePanelRect=80, 0, 20, 20",
      "SlidePanelCenter=90, 10",
      "SlidePanelAnchor=50, 42",
      "SizeRect=2, 2, 40, 12, 1",
      "CloseRect=48, 0, 10, 10, 0",
      "FlipRect=60, 0, 10, 10, 1",
      "MenuRect=62, 2, 8, 8, 2",
      "AngleRect=82, 2, 8, 8, 3",
  };
  for (const QString &r : replace) SkinIni::Set(keys, r);
  for (const QString &d : drop) SkinIni::Drop(keys, d);
  const QString looks =
      SkinIni::ControlLooks({"Close", "Flip", "Menu", "Angle", "ColorBase", "In", "Out"}, 50);
  return QStringLiteral("[General]\nName=Beam\n[Main]\nFontFace=DejaVu Sans\nFontSize=12\n"
                        "[Horizontal]\n") +
         keys.join('\n') + "\n" + looks;
}

// A program folder with that skin as its default skin.
inline QString Folder(const QStringList &replace = {}, const QStringList &drop = {}) {
  const QString f = ProgFolder::MakeFor(TProgramKind::Compass);
  TestEnv::writeFile(f + "default/default.ini", Ini(replace, drop).toUtf8());
  return f;
}
inline QString DefaultFolder() { return Folder(); }
}  // namespace BeamSkin

class BeamWindow : public TToolWindowTest<TBeamTool, BeamSkin::DefaultFolder> {
 protected:
  // A window made on `folder` (set it first), created.
  TBeamTool &Start() { return StartCounted(); }
};
